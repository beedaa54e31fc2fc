// A combo box: one line showing the chosen entry of a list that opens below it.
#ifndef VELM_PLATFORM_KIT_COMBO_BOX_H
#define VELM_PLATFORM_KIT_COMBO_BOX_H

#include "platform/kit/list.h"

namespace kit {

// Up and Down step through the entries; F4, Alt+Down, Space or a click open the list
// below it, where arrows move, Enter, Space or a click choose (KIT_SELECT) and Esc
// closes it again. Entries are those of a VerticalList.
class ComboBox : public VerticalList {
  public:
    ComboBox();
    static constexpr int kRows = 8; // entries the open list shows at once
    bool IsOpen() const { return open_; }
    void Draw(const Painter &painter) const override;
    void DrawOverlay(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    void Leave() override { open_ = false; }

  private:
    int Width() const { return place.width > 0 ? place.width : 20; }
    int HandleOpen(Event &event);
    void Pick(int index, Event &cause);
    bool open_ = false;
    int pick_ = 0;
    int first_ = 0; // first entry shown in the open list
};

} // namespace kit

#endif
