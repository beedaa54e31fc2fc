// The gauge: a bar that fills from the left as work gets done, with its percentage at
// the right ("█████░░░░░  50 %"). It only shows; it never becomes the current object.
#ifndef VELM_PLATFORM_KIT_GAUGE_H
#define VELM_PLATFORM_KIT_GAUGE_H

#include "platform/kit/object.h"

#include <cstdint>

namespace kit {

class Gauge : public Object {
  public:
    Gauge() : Object(ObjectClass::Gauge) { flags |= OF_NON_SELECTABLE; }

    // `done` of `total` (0 of 0 is 0 %; more than total is 100 %).
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // 0 to 100, rounded down: 100 only when all is done.
    int Percent() const { return percent_; }
    void Draw(const Painter &painter) const override;

  private:
    double share_ = 0; // 0 to 1
    int percent_ = 0;
};

} // namespace kit

#endif
