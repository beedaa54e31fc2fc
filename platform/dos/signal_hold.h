// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT while a file operation runs, so that an interrupt
// cannot leave a half-done replace or a temporary file behind. A signal that arrives
// meanwhile is delivered when the hold ends; holds nest, and only the outermost one
// lets it through.
#ifndef VELM_PLATFORM_DOS_SIGNAL_HOLD_H
#define VELM_PLATFORM_DOS_SIGNAL_HOLD_H

#include <signal.h>

namespace dos {

class SignalHold {
  public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

  private:
    sigset_t previous_;
};

} // namespace dos

#endif
