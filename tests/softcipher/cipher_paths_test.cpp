// The table-driven rounds and the bitsliced path, through one cipher context each,
// against nettle's DES: every mode, every request length from 1 to 600 blocks, in place
// and apart, overlapping buffers, and CBC chains carried over several requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "softcipher/cipher_context.h"
#include "softcipher/des_bitslice.h"
#include "tests/softcipher/des_harness.h"
#include "tests/softcipher/nettle_reference.h"

namespace {

using sorv::CipherContext;
using sorv::CipherPath;
using sorvtest::Bytes;
using sorvtest::NettleBlockByBlock;
using sorvtest::NettleDes;
using sorvtest::RandomBytes;
using sorvtest::ToHex;

constexpr std::uint16_t kModes[] = {CP_ENCRYPT | CP_ECB, CP_DECRYPT | CP_ECB, CP_ENCRYPT | CP_CBC,
                                    CP_DECRYPT | CP_CBC};

// Compares the whole chaining nibble, bits 8 to 11, so a value that merely shares a bit with
// CP_CBC does not count as CBC.
bool IsCbc(std::uint16_t mode) {
    return (mode & 0x0F00) == CP_CBC;
}

// Sixteen bytes are two DES blocks, so a stray write of one or two blocks just outside a buffer
// lands on guard bytes and shows up.
constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0x5A;

class CipherPaths : public ::testing::TestWithParam<CipherPath> {
  protected:
    // Without AVX2 the second instance would repeat the table tests under the name Bitsliced. A
    // skip raised in SetUp also keeps the test body from running.
    void SetUp() override {
        if (GetParam() == CipherPath::kFastest && !sorv::BitsliceAvailable())
            GTEST_SKIP() << "this processor has no AVX2: the fastest path is the table path";
    }

    // One request through a fresh context with this key and chaining value.
    void Run(std::uint16_t mode, const Bytes &key, const Bytes &iv, const std::uint8_t *in,
             std::uint8_t *out, std::size_t blocks, Bytes *chainAfter = nullptr) {
        // The context is built anew for each request, so nothing carries over from the case
        // before. The path comes from the test parameter, and chainAfter may stay null when the
        // caller has no use for the chaining value.
        CipherContext context(key.data());
        context.SetChain(iv.data());
        context.Process(mode, in, out, blocks, GetParam());
        if (chainAfter != nullptr) {
            chainAfter->resize(8);
            context.GetChain(chainAfter->data());
        }
    }
};

TEST_P(CipherPaths, AgreeWithNettleAtEveryLength) {
    for (std::uint16_t mode : kModes)
        for (int blocks = 1; blocks <= 600; ++blocks)
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " blocks " << blocks << " in place " << inPlace);
                // The seed depends on the case alone, so a failing case can be run again with the
                // same data. Modes cannot share seeds: within one mode the seeds span at most 600
                // * 2 + 1 + 2 = 1203, far less than the factor 1000003.
                const std::uint64_t seed =
                    mode * 1000003u + static_cast<unsigned>(blocks) * 2 + inPlace;
                const Bytes key = RandomBytes(8, seed), iv = RandomBytes(8, seed + 1);
                const Bytes input = RandomBytes(8 * blocks, seed + 2);
                Bytes expectedChain = iv;
                // NettleDes takes the chaining value by reference and advances it, so
                // expectedChain holds the value after the last block from here on.
                const Bytes expected = NettleDes(mode, key, expectedChain, input);

                const std::size_t n = input.size();
                // Layout: guard, input, guard, output, guard. For one block, n = 8, the input
                // starts at 16, the output at 40 and the last guard at 48, 64 bytes in all. In
                // place the output area is left unused and keeps its guard bytes.
                Bytes buffer(kGuard + n + kGuard + n + kGuard, kGuardByte);
                std::uint8_t *in = buffer.data() + kGuard;
                std::uint8_t *out = inPlace ? in : in + n + kGuard;
                std::memcpy(in, input.data(), n);
                Bytes chain;
                Run(mode, key, iv, in, out, blocks, &chain);

                ASSERT_EQ(ToHex(Bytes(out, out + n)), ToHex(expected));
                if (!inPlace) {
                    ASSERT_EQ(ToHex(Bytes(in, in + n)), ToHex(input)) << "input changed";
                }
                // ECB must hand the chaining value back as it was set, so there the comparison is
                // with iv itself.
                ASSERT_EQ(ToHex(chain), ToHex(IsCbc(mode) ? expectedChain : iv));
                // In place, the guard behind the input is also the one behind the output, so the
                // middle check covers both layouts.
                for (std::size_t i = 0; i < kGuard; ++i) {
                    ASSERT_EQ(buffer[i], kGuardByte) << "write before the buffers";
                    ASSERT_EQ(in[n + i], kGuardByte) << "write after the input";
                    ASSERT_EQ(buffer[buffer.size() - 1 - i], kGuardByte)
                        << "write after the output";
                }
            }
}

// Output overlapping input at a block offset gives what processing the blocks one by
// one, in order, gives: each block's input as its position holds it by then.
TEST_P(CipherPaths, OverlappingBuffersBehaveAsBlockByBlock) {
    for (std::uint16_t mode : kModes)
        for (int blocks : {12, 256, 300, 600})
            for (int shift : {-300, -257, -256, -3, -1, 1, 2, 3, 255, 256}) {
                // A shift of at least the request's length leaves input and output disjoint, which
                // is not the case under test. With 12 blocks the shifts -3 to 3 remain; 256 blocks
                // add 255, and 600 blocks use the whole list.
                if (-shift >= blocks || shift >= blocks)
                    continue;
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " blocks " << blocks << " shift " << shift);
                const std::uint64_t seed = mode * 7u + static_cast<unsigned>(blocks + shift);
                const Bytes key = RandomBytes(8, seed), iv = RandomBytes(8, seed + 1);
                // The lower of the two ranges starts at block 0. Shift -3 gives inBlock 3 and
                // outBlock 0, shift 2 gives 0 and 2, and blocks + |shift| blocks hold both ranges
                // exactly.
                const int inBlock = std::max(0, -shift), outBlock = inBlock + shift;
                const Bytes initial = RandomBytes(8 * (blocks + std::abs(shift)), seed + 2);

                // A positive shift feeds output back as input. With shift 1, output block 0
                // overwrites input block 1 before it is read, so each later block works on the
                // result of the one before. Reading several blocks ahead would give other bytes.
                const Bytes expected =
                    NettleBlockByBlock(mode, key, iv, initial, inBlock, outBlock, blocks);
                Bytes buffer = initial;
                Run(mode, key, iv, buffer.data() + 8 * inBlock, buffer.data() + 8 * outBlock,
                    blocks);
                // The whole buffer is compared, so the input blocks that lie outside the output
                // range must also be unchanged.
                ASSERT_EQ(ToHex(buffer), ToHex(expected));
            }
}

// A stream cut into requests of many lengths, the chaining value left to the context,
// gives the bytes of one request over the whole stream; ECB as well.
TEST_P(CipherPaths, ChainCarriesOverRequests) {
    // The lengths lie just below, at and just above 256 as well as far from it, and add up to 3147
    // blocks, or 25176 bytes. Short requests between long ones make the chaining value pass
    // between requests of very different size.
    constexpr int kCuts[] = {1, 255, 256, 257, 7, 512, 600, 3, 256, 1000};
    int total = 0;
    for (int c : kCuts)
        total += c;
    for (std::uint16_t mode : kModes)
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " in place " << inPlace);
            const Bytes key = RandomBytes(8, mode + 40u), iv = RandomBytes(8, mode + 41u);
            const Bytes input = RandomBytes(8 * static_cast<std::size_t>(total), mode + 42u);
            Bytes expectedChain = iv;
            const Bytes expected = NettleDes(mode, key, expectedChain, input);

            Bytes buffer = input, output(input.size());
            std::uint8_t *out = inPlace ? buffer.data() : output.data();
            CipherContext context(key.data());
            // The chaining value is set once, before the first request. Setting it again inside
            // the loop would hide a context that fails to carry it.
            context.SetChain(iv.data());
            std::size_t at = 0;
            for (int c : kCuts) {
                context.Process(mode, buffer.data() + at, out + at, c, GetParam());
                // Process counts in blocks while the offset counts in bytes, hence the factor 8.
                at += 8 * static_cast<std::size_t>(c);
            }
            EXPECT_EQ(ToHex(Bytes(out, out + input.size())), ToHex(expected));
            Bytes chain(8);
            context.GetChain(chain.data());
            EXPECT_EQ(ToHex(chain), ToHex(IsCbc(mode) ? expectedChain : iv));
        }
}

// The variable-plaintext answers of the NIST tables, four times over in one request
// of 256 blocks: known answers for the bitsliced path too, without another reference.
TEST_P(CipherPaths, KnownAnswersInOneRequest) {
    const Bytes key = sorvtest::FromHex("0101010101010101");
    const Bytes first = sorvtest::FromHex("95F8A5E5DD31D900"),
                last = sorvtest::FromHex("166B40B44ABA4BD6");
    Bytes plain(8 * 256, 0);
    // Block b gets the single bit b % 64, counted from the top of its first byte. For b = 73 that
    // is bit 9: byte 1 of the block, value 0x80 >> 1 = 0x40.
    for (int b = 0; b < 256; ++b)
        plain[8 * b + (b % 64) / 8] = static_cast<std::uint8_t>(0x80 >> b % 8);
    Bytes cipher(plain.size());
    Run(CP_ENCRYPT | CP_ECB, key, Bytes(8, 0), plain.data(), cipher.data(), 256);
    // Each group of 64 answers is checked at its first block and at its last, which starts 63 * 8
    // = 504 bytes further on. The blocks between are covered by the decryption below, which must
    // return the whole plaintext.
    for (int b = 0; b < 256; b += 64) {
        EXPECT_EQ(ToHex(Bytes(cipher.begin() + 8 * b, cipher.begin() + 8 * b + 8)), ToHex(first));
        EXPECT_EQ(ToHex(Bytes(cipher.begin() + 8 * b + 504, cipher.begin() + 8 * b + 512)),
                  ToHex(last));
    }
    Bytes back(plain.size());
    Run(CP_DECRYPT | CP_ECB, key, Bytes(8, 0), cipher.data(), back.data(), 256);
    EXPECT_EQ(ToHex(back), ToHex(plain));
}

std::string PathName(const ::testing::TestParamInfo<CipherPath> &info) {
    return info.param == CipherPath::kTable ? "Table" : "Bitsliced";
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CipherPaths,
                         ::testing::Values(CipherPath::kTable, CipherPath::kFastest), PathName);

} // namespace
