// SORVANE against nettle's DES on random requests: every mode, both directions, in
// place and out of place, block counts from 1 to the largest run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "softcipher/sorvane.h"
#include "tests/softcipher/des_harness.h"
#include "tests/softcipher/nettle_reference.h"

namespace {

using sorvtest::Bytes;
using sorvtest::NettleBlockByBlock;
using sorvtest::NettleDes;
using sorvtest::RandomBytes;
using sorvtest::ToHex;

constexpr std::uint16_t kModes[] = {CP_ENCRYPT | CP_ECB, CP_DECRYPT | CP_ECB, CP_ENCRYPT | CP_CBC,
                                    CP_DECRYPT | CP_CBC};

// Guard bytes around the output show a write outside the request.
constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;

using AgreementParam = std::tuple<std::uint16_t /*mode*/, int /*blocks*/, bool /*inPlace*/>;

class NettleAgreement : public ::testing::TestWithParam<AgreementParam> {};

TEST_P(NettleAgreement, SameBytesAsNettle) {
    const auto [mode, blocks, inPlace] = GetParam();
    const std::uint64_t seed = mode * 100003u + static_cast<unsigned>(blocks);
    const Bytes key = RandomBytes(8, seed), input = RandomBytes(8 * blocks, seed + 1);
    const Bytes iv = RandomBytes(8, seed + 2);

    Bytes expectedIv = iv;
    const Bytes expected = NettleDes(mode, key, expectedIv, input);

    const std::size_t n = input.size();
    Bytes buffer(kGuard + n + (inPlace ? 0 : kGuard + n) + kGuard, kGuardByte);
    std::uint8_t *in = buffer.data() + kGuard;
    std::uint8_t *out = inPlace ? in : in + n + kGuard;
    std::memcpy(in, input.data(), input.size());

    EXPECT_EQ(sorvtest::Call(SORVANE, mode, in, out, static_cast<std::uint16_t>(blocks), key.data(),
                             iv.data()),
              0);
    EXPECT_EQ(ToHex(Bytes(out, out + input.size())), ToHex(expected));
    if (!inPlace) {
        EXPECT_EQ(ToHex(Bytes(in, in + n)), ToHex(input)) << "input changed";
    }
    for (std::size_t i = 0; i < kGuard; ++i) {
        ASSERT_EQ(buffer[i], kGuardByte) << "write before the buffers";
        ASSERT_EQ(buffer[buffer.size() - 1 - i], kGuardByte) << "write after the buffers";
        if (!inPlace) {
            ASSERT_EQ(in[n + i], kGuardByte) << "write between the buffers";
        }
    }

    // In CBC mode the next call without iv must chain from where nettle's iv ended.
    if ((mode & 0x0F00) == CP_CBC) {
        const Bytes more = RandomBytes(16, seed + 3);
        const Bytes expectedMore = NettleDes(mode, key, expectedIv, more);
        Bytes got(16);
        sorvtest::Call(SORVANE, mode, more.data(), got.data(), 2, nullptr, nullptr);
        EXPECT_EQ(ToHex(got), ToHex(expectedMore)) << "chaining register after the run";
    }
}

std::string CaseName(const ::testing::TestParamInfo<AgreementParam> &info) {
    const auto [mode, blocks, inPlace] = info.param;
    std::string name = (mode & 0x0F00) == CP_CBC ? "Cbc" : "Ecb";
    name += (mode & 0x000F) != 0 ? "Decrypt" : "Encrypt";
    return name + std::to_string(blocks) + (inPlace ? "InPlace" : "OutOfPlace");
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, NettleAgreement,
    ::testing::Combine(::testing::ValuesIn(kModes),
                       ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 4096, 8191), ::testing::Bool()),
    CaseName);

// Output overlapping input at a block offset: each block is read before its own
// result is written, so the result is that of processing the blocks one by one in
// order, each from the bytes its input position holds by then.
TEST(OverlappingBuffers, BehaveAsBlockByBlock) {
    constexpr int kBlocks = 12, kSpace = kBlocks + 6;
    const Bytes key = RandomBytes(8, 20), iv = RandomBytes(8, 21);
    const Bytes initial = RandomBytes(8 * kSpace, 22);
    for (std::uint16_t mode : kModes)
        for (int shift : {-3, -1, 1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " shift " << shift);
            const int inBlock = 3, outBlock = inBlock + shift;
            const Bytes expected =
                NettleBlockByBlock(mode, key, iv, initial, inBlock, outBlock, kBlocks);
            Bytes buffer = initial;
            sorvtest::Call(SORVANE, mode, buffer.data() + 8 * inBlock, buffer.data() + 8 * outBlock,
                           kBlocks, key.data(), iv.data());
            EXPECT_EQ(ToHex(buffer), ToHex(expected));
        }
}

// A CBC stream cut into two calls at every block boundary, iv passed only on the
// first, gives the bytes of one call over the whole stream.
TEST(CbcStream, SplitAtEveryPointEqualsOneCall) {
    constexpr int kBlocks = 40;
    const Bytes key = RandomBytes(8, 7), iv = RandomBytes(8, 8);
    const Bytes plain = RandomBytes(8 * kBlocks, 9);
    for (std::uint16_t mode : {CP_ENCRYPT | CP_CBC, CP_DECRYPT | CP_CBC}) {
        const Bytes whole = sorvtest::Crypt(SORVANE, mode, plain, &key, &iv);
        for (int cut = 0; cut <= kBlocks; ++cut) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " cut " << cut);
            Bytes split(plain.size());
            sorvtest::Call(SORVANE, mode, plain.data(), split.data(),
                           static_cast<std::uint16_t>(cut), key.data(), iv.data());
            sorvtest::Call(SORVANE, mode, plain.data() + 8 * cut, split.data() + 8 * cut,
                           static_cast<std::uint16_t>(kBlocks - cut), nullptr, nullptr);
            ASSERT_EQ(ToHex(split), ToHex(whole));
        }
    }
}

// Block by block, in place, the stream still comes out the same.
TEST(CbcStream, OneBlockPerCallInPlace) {
    constexpr int kBlocks = 17;
    const Bytes key = RandomBytes(8, 10), iv = RandomBytes(8, 11);
    const Bytes plain = RandomBytes(8 * kBlocks, 12);
    for (std::uint16_t mode : {CP_ENCRYPT | CP_CBC, CP_DECRYPT | CP_CBC}) {
        const Bytes whole = sorvtest::Crypt(SORVANE, mode, plain, &key, &iv);
        Bytes buffer = plain;
        for (int i = 0; i < kBlocks; ++i)
            sorvtest::Call(SORVANE, mode, buffer.data() + 8 * i, buffer.data() + 8 * i, 1,
                           key.data(), i == 0 ? iv.data() : nullptr);
        EXPECT_EQ(ToHex(buffer), ToHex(whole)) << "mode " << mode;
    }
}

// Monte-Carlo loop: 64 keys, each for 1000 chained ECB encryptions whose result is
// folded into the next key; compared with nettle after every key, then run backwards
// by decryption to the starting block and key.
TEST(DesMonteCarlo, ChainAgreesWithNettleAndReverses) {
    const Bytes startKey = sorvtest::FromHex("0123456789ABCDEF");
    const Bytes startBlock = sorvtest::FromHex("4E6F772069732074");
    constexpr int kKeys = 64, kSteps = 1000;
    Bytes key = startKey, x = startBlock, nettleX = startBlock, unused(8);
    for (int outer = 0; outer < kKeys; ++outer) {
        for (int step = 0; step < kSteps; ++step) {
            x = sorvtest::Crypt(SORVANE, CP_ENCRYPT | CP_ECB, x, &key, nullptr);
            nettleX = NettleDes(CP_ENCRYPT | CP_ECB, key, unused, nettleX);
        }
        ASSERT_EQ(ToHex(x), ToHex(nettleX)) << "key " << outer;
        for (int i = 0; i < 8; ++i)
            key[i] ^= x[i];
    }
    for (int outer = kKeys - 1; outer >= 0; --outer) {
        for (int i = 0; i < 8; ++i)
            key[i] ^= x[i];
        for (int step = 0; step < kSteps; ++step)
            x = sorvtest::Crypt(SORVANE, CP_DECRYPT | CP_ECB, x, &key, nullptr);
    }
    EXPECT_EQ(ToHex(x), ToHex(startBlock));
    EXPECT_EQ(ToHex(key), ToHex(startKey));
}

} // namespace
