// The two states of the cipher board a test program runs in: none answering, or the
// emulated board plugged in at 0x300. The board library reads its setting once, before
// its first request, so a test program uses one of them for all its tests.
#ifndef VELM_TESTS_SUPPORT_BOARD_STATES_H
#define VELM_TESTS_SUPPORT_BOARD_STATES_H

#include <gtest/gtest.h>

#include <cstdlib>

#include "boardlib/quadrel.h"

class NoBoard : public testing::Test {
  protected:
    void SetUp() override { unsetenv("QUADWIN_BOARD"); }
};

class EmulatedBoard : public testing::Test {
  protected:
    void SetUp() override {
        setenv("QUADWIN_BOARD", "0x300", 1);
        ASSERT_EQ(INITQUADREL(0x300), 0);
    }
};

#endif
