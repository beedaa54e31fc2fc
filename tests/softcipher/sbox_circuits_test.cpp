// The S-box circuits of the bitsliced path, evaluated on 64-bit words that hold all 64
// inputs at once: each gives its S-box of fips46.h, complements as declared.
#include <gtest/gtest.h>

#include <cstdint>

#include "softcipher/des_sbox_circuits.h"
#include "softcipher/fips46.h"

namespace {

using Word = std::uint64_t;

// Bit x of input word i is input bit i (0 = the first) of the 6-bit value x.
Word InputWord(int i) {
    Word w = 0;
    for (unsigned x = 0; x < 64; ++x)
        if (x >> (5 - i) & 1)
            w |= Word{1} << x;
    return w;
}

template <int Box> void CheckBox() {
    SCOPED_TRACE(::testing::Message() << "S-box " << Box + 1);
    Word x[6], y[4];
    for (int i = 0; i < 6; ++i)
        x[i] = (sorv::circuits::kInputFlip[Box] >> (5 - i) & 1) ? ~InputWord(i) : InputWord(i);
    sorv::circuits::Sbox<Box>(x, y);
    for (unsigned in = 0; in < 64; ++in) {
        const unsigned row = (in >> 4 & 2) | (in & 1), column = in >> 1 & 15;
        unsigned out = 0;
        for (int o = 0; o < 4; ++o)
            out |= static_cast<unsigned>(y[o] >> in & 1) << (3 - o);
        EXPECT_EQ(out ^ sorv::circuits::kOutputFlip[Box], sorv::fips46::S[Box][row][column])
            << "input " << in;
    }
}

TEST(SboxCircuits, EachComputesItsSbox) {
    CheckBox<0>();
    CheckBox<1>();
    CheckBox<2>();
    CheckBox<3>();
    CheckBox<4>();
    CheckBox<5>();
    CheckBox<6>();
    CheckBox<7>();
}

} // namespace
