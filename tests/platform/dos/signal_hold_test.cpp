// Holding signals over a critical step: a signal that comes meanwhile is delivered after.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/dos/signal_hold.h"

namespace {

volatile std::sig_atomic_t gSignals = 0;

TEST(SignalHold, DeliversAHeldSignalWhenTheHoldEnds) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = [](int) { gSignals = gSignals + 1; };
    sigaction(SIGHUP, &sa, &old);
    gSignals = 0;
    {
        dos::SignalHold hold;
        ::raise(SIGHUP);
        EXPECT_EQ(gSignals, 0);
    }
    EXPECT_EQ(gSignals, 1);
    sigaction(SIGHUP, &old, nullptr);
}

} // namespace
