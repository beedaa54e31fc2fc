/*
 * The constructor adds four signals to the blocked mask; the destructor restores the whole mask
 * saved before that.
 */
#include "platform/dos/signal_hold.h"

namespace dos {

SignalHold::SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigaddset(&held, SIGQUIT);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalHold::~SignalHold() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace dos
