// The library built without the SSE2 permutations and the AVX2 path (SORVWIN_PORTABLE), as on
// machines without them: the same bytes as nettle in every mode, and the FIPS 81 samples.
#include <gtest/gtest.h>

#include <cstring>

#include "softcipher/sorvane.h"
#include "tests/softcipher/des_harness.h"
#include "tests/softcipher/nettle_reference.h"

namespace {

using sorvtest::Bytes;
using sorvtest::FromHex;
using sorvtest::RandomBytes;
using sorvtest::ToHex;

TEST(PortableBuild, Fips81Samples) {
    const Bytes key = FromHex("0123456789ABCDEF"), iv = FromHex("1234567890ABCDEF");
    const Bytes plain = FromHex("4E6F772069732074 68652074696D6520 666F7220616C6C20");
    EXPECT_EQ(ToHex(sorvtest::Crypt(SORVANE, CP_ENCRYPT | CP_ECB, plain, &key, nullptr)),
              "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    // Chaining changes even the first block: 4E6F772069732074 XOR the iv gives 5C5B2158F9D8ED9B,
    // and that is what gets encrypted, so the result differs from the ECB one from the first byte
    // on.
    EXPECT_EQ(ToHex(sorvtest::Crypt(SORVANE, CP_ENCRYPT | CP_CBC, plain, &key, &iv)),
              "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6");
}

TEST(PortableBuild, AgreesWithNettleInPlaceAndOut) {
    for (std::uint16_t mode :
         {CP_ENCRYPT | CP_ECB, CP_DECRYPT | CP_ECB, CP_ENCRYPT | CP_CBC, CP_DECRYPT | CP_CBC})
        for (int blocks : {1, 2, 3, 4, 5, 7, 8, 9, 4096})
            for (bool inPlace : {false, true}) {
                // A failed EXPECT does not stop the loops, so the trace tells which of the 72
                // combinations differed.
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << " blocks " << blocks << " in place " << inPlace);
                // inPlace is left out of the seed, so both placements run on the same key, iv and
                // input. Block counts stay below 7919, so no two pairs of mode and count share a
                // seed.
                const std::uint64_t seed = mode * 7919u + static_cast<unsigned>(blocks);
                const Bytes key = RandomBytes(8, seed), iv = RandomBytes(8, seed + 1);
                const Bytes input = RandomBytes(8 * blocks, seed + 2);
                // NettleDes overwrites its iv in CBC mode; the copy keeps the starting value for
                // the SORVANE call below.
                Bytes nettleIv = iv;
                const Bytes expected = sorvtest::NettleDes(mode, key, nettleIv, input);
                Bytes buffer = input, output(input.size());
                std::uint8_t *out = inPlace ? buffer.data() : output.data();
                // The count is in blocks: 4096 means 32768 bytes.
                sorvtest::Call(SORVANE, mode, buffer.data(), out,
                               static_cast<std::uint16_t>(blocks), key.data(), iv.data());
                EXPECT_EQ(ToHex(Bytes(out, out + input.size())), ToHex(expected));
            }
}

} // namespace
