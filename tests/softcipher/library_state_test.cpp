// The library's key and chaining registers and its mode decoding. Each test loads its
// own copy of the library, so every one starts from the state at load: all zero.
#include <gtest/gtest.h>

#include "tests/softcipher/des_harness.h"
#include "tests/softcipher/nettle_reference.h"

namespace {

using sorvtest::Bytes;
using sorvtest::Call;
using sorvtest::FreshLibrary;
using sorvtest::FromHex;
using sorvtest::RandomBytes;
using sorvtest::ToHex;

constexpr std::uint16_t kEcbEncrypt = CP_ENCRYPT | CP_ECB, kEcbDecrypt = CP_DECRYPT | CP_ECB;
constexpr std::uint16_t kCbcEncrypt = CP_ENCRYPT | CP_CBC, kCbcDecrypt = CP_DECRYPT | CP_CBC;

// The test framework builds a new fixture object for each test, and with it a new library member,
// so registers changed by one test cannot reach another. Within a test they persist from call to
// call, which makes the order of calls matter.
class LibraryState : public ::testing::Test {
  protected:
    FreshLibrary library;
    const Bytes key = FromHex("0123456789ABCDEF");
    const Bytes otherKey = FromHex("FEDCBA9876543210");
    const Bytes iv = FromHex("1234567890ABCDEF");
    const Bytes plain = RandomBytes(24, 1);

    // A null k or v leaves the matching register of this fixture's library as the previous call
    // left it.
    Bytes Crypt(std::uint16_t mode, const Bytes &input, const Bytes *k, const Bytes *v) {
        return sorvtest::Crypt(library.sorvane(), mode, input, k, v);
    }
    // Takes the chaining value by value because NettleDes advances the one it is given. The
    // fixture's iv thus stays the same for later comparisons.
    Bytes Reference(std::uint16_t mode, const Bytes &k, Bytes v, const Bytes &input) {
        return sorvtest::NettleDes(mode, k, v, input);
    }
};

TEST_F(LibraryState, FirstCallWithoutKeyUsesTheZeroKey) {
    // Key 0101010101010101 differs from the zero key only in its parity bits.
    const Bytes block = FromHex("8000000000000000");
    // This is the first answer of the variable-plaintext table, so the check needs no second
    // implementation.
    EXPECT_EQ(ToHex(Crypt(kEcbEncrypt, block, nullptr, nullptr)), "95F8A5E5DD31D900");
}

TEST_F(LibraryState, CallWithoutKeyKeepsTheLastKeyPassed) {
    Crypt(kEcbEncrypt, plain, &key, nullptr);
    EXPECT_EQ(ToHex(Crypt(kEcbEncrypt, plain, nullptr, nullptr)),
              ToHex(Reference(kEcbEncrypt, key, iv, plain)));
    // The key arrives with a CBC decryption and is then used by an ECB decryption, so one key
    // register must serve both modes and directions.
    Crypt(kCbcDecrypt, plain, &otherKey, &iv);
    EXPECT_EQ(ToHex(Crypt(kEcbDecrypt, plain, nullptr, nullptr)),
              ToHex(Reference(kEcbDecrypt, otherKey, iv, plain)));
}

TEST_F(LibraryState, FirstCbcCallWithoutIvChainsFromZero) {
    const Bytes zero(8, 0);
    EXPECT_EQ(ToHex(Crypt(kCbcEncrypt, plain, &key, nullptr)),
              ToHex(Reference(kCbcEncrypt, key, zero, plain)));
}

TEST_F(LibraryState, CbcEncryptionLeavesTheLastOutputBlock) {
    const Bytes out = Crypt(kCbcEncrypt, plain, &key, &iv);
    // The plaintext has three blocks, so this is bytes 16 to 23 of the output.
    const Bytes last(out.end() - 8, out.end());
    const Bytes next = RandomBytes(16, 2);
    EXPECT_EQ(ToHex(Crypt(kCbcEncrypt, next, nullptr, nullptr)),
              ToHex(Reference(kCbcEncrypt, key, last, next)));
}

// In place the last ciphertext block is gone from memory when the call returns, but
// it is what the chaining register must hold, not the last plaintext block.
TEST_F(LibraryState, CbcDecryptionInPlaceLeavesTheLastCiphertextBlock) {
    const Bytes cipher = Reference(kCbcEncrypt, key, iv, plain);
    // With one block the value to keep is also the first one read; with three it is bytes 16 to
    // 23, which the decryption overwrites last.
    for (std::uint16_t blocks : {1, 3}) {
        Bytes buffer(cipher.begin(), cipher.begin() + 8 * blocks);
        // Uses Call directly because Crypt always writes to a separate output buffer.
        Call(library.sorvane(), kCbcDecrypt, buffer.data(), buffer.data(), blocks, key.data(),
             iv.data());
        EXPECT_EQ(ToHex(buffer), ToHex(Bytes(plain.begin(), plain.begin() + 8 * blocks)));
        const Bytes next = RandomBytes(8, 3);
        const Bytes lastCipher(cipher.begin() + 8 * (blocks - 1), cipher.begin() + 8 * blocks);
        EXPECT_EQ(ToHex(Crypt(kCbcDecrypt, next, nullptr, nullptr)),
                  ToHex(Reference(kCbcDecrypt, key, lastCipher, next)))
            << blocks << " blocks";
    }
}

TEST_F(LibraryState, EcbCallWithIvLoadsTheChainingRegister) {
    const Bytes ecb = Crypt(kEcbEncrypt, plain, &key, &iv);
    EXPECT_EQ(ToHex(ecb), ToHex(Reference(kEcbEncrypt, key, iv, plain))) << "iv unused in ECB";
    // Neither key nor iv is passed, so the right result is possible only if the ECB call before
    // stored both.
    EXPECT_EQ(ToHex(Crypt(kCbcEncrypt, plain, nullptr, nullptr)),
              ToHex(Reference(kCbcEncrypt, key, iv, plain)));
}

TEST_F(LibraryState, EcbCallWithoutIvLeavesTheChainingRegister) {
    const Bytes first = Crypt(kCbcEncrypt, plain, &key, &iv);
    Crypt(kEcbEncrypt, RandomBytes(32, 4), &otherKey, nullptr);
    Crypt(kEcbDecrypt, RandomBytes(32, 5), nullptr, nullptr);
    const Bytes last(first.end() - 8, first.end());
    const Bytes next = RandomBytes(16, 6);
    // The key must be passed again because the ECB calls replaced it with otherKey. The chaining
    // value is left out, being the thing under test.
    EXPECT_EQ(ToHex(Crypt(kCbcEncrypt, next, &key, nullptr)),
              ToHex(Reference(kCbcEncrypt, key, last, next)));
}

// blockCount 0 writes nothing and returns 0, but still loads key and iv.
TEST_F(LibraryState, ZeroBlocksOnlyLoadsTheRegisters) {
    // The four calls pass the same key and iv, and no call here processes a block before the check
    // after the loop. That check therefore depends on the registers they loaded, and fails if a
    // request of no blocks moved the chaining value.
    for (std::uint16_t mode : {kEcbEncrypt, kEcbDecrypt, kCbcEncrypt, kCbcDecrypt}) {
        Bytes output(16, 0x5A);
        const Bytes input = RandomBytes(16, 7);
        EXPECT_EQ(
            Call(library.sorvane(), mode, input.data(), output.data(), 0, key.data(), iv.data()),
            0);
        EXPECT_EQ(ToHex(output), ToHex(Bytes(16, 0x5A))) << "mode " << mode;
    }
    EXPECT_EQ(ToHex(Crypt(kCbcEncrypt, plain, nullptr, nullptr)),
              ToHex(Reference(kCbcEncrypt, key, iv, plain)));
}

// Only the direction nibble and the chaining nibble count; chaining is CBC for 1
// alone, direction is encryption for 0 alone.
TEST_F(LibraryState, ModeDecoding) {
    struct Case {
        std::uint16_t mode;
        std::uint16_t meaning;
    };
    // The lowest nibble is the direction and the third from the bottom the chaining. In 0x71F3 the
    // direction is 3, so decrypt, and the chaining 1, so CBC, while 7 and F are ignored. 0x0300
    // has the CBC bit set but its nibble is 3, so it means ECB.
    const Case cases[] = {
        {0x0000, kEcbEncrypt}, {0x0001, kEcbDecrypt}, {0x0100, kCbcEncrypt}, {0x0101, kCbcDecrypt},
        {0x0200, kEcbEncrypt}, {0x0300, kEcbEncrypt}, {0x0201, kEcbDecrypt}, {0x0F00, kEcbEncrypt},
        {0x0002, kEcbDecrypt}, {0x0008, kEcbDecrypt}, {0x000F, kEcbDecrypt}, {0x0107, kCbcDecrypt},
        {0x010F, kCbcDecrypt}, {0x00F0, kEcbEncrypt}, {0xF000, kEcbEncrypt}, {0xF1F0, kCbcEncrypt},
        {0x71F3, kCbcDecrypt}, {0x1010, kEcbEncrypt},
    };
    for (const Case &c : cases) {
        // The library gets the raw mode and the reference its plain equivalent. Key and iv are
        // passed each time, so a case does not depend on the ones before it.
        EXPECT_EQ(ToHex(Crypt(c.mode, plain, &key, &iv)),
                  ToHex(Reference(c.meaning, key, iv, plain)))
            << "mode 0x" << std::hex << c.mode;
    }
    for (std::uint16_t direction = 2; direction <= 15; ++direction)
        for (std::uint16_t chaining : {CP_ECB, CP_CBC})
            EXPECT_EQ(ToHex(Crypt(chaining | direction, plain, &key, &iv)),
                      ToHex(Reference(chaining | CP_DECRYPT, key, iv, plain)))
                << "direction " << direction;
}

// The least significant bit of each key byte is parity and never used.
TEST_F(LibraryState, ParityBitsAreIgnored) {
    const Bytes base = RandomBytes(8, 8);
    for (std::uint16_t mode : {kEcbEncrypt, kCbcDecrypt}) {
        const Bytes expected = Crypt(mode, plain, &base, &iv);
        // Bit i of flips decides whether the parity bit of key byte i is inverted. The step of 37
        // gives seven patterns from 1 to 223; 38, binary 00100110, flips bytes 1, 2 and 5. The
        // pattern with all eight flipped is not among them and follows separately.
        for (int flips = 1; flips < 256; flips += 37) {
            Bytes variant = base;
            for (int i = 0; i < 8; ++i)
                variant[i] ^= (flips >> i) & 1;
            EXPECT_EQ(ToHex(Crypt(mode, plain, &variant, &iv)), ToHex(expected));
        }
        Bytes allFlipped = base;
        for (auto &b : allFlipped)
            b ^= 1;
        EXPECT_EQ(ToHex(Crypt(mode, plain, &allFlipped, &iv)), ToHex(expected));
    }
}

// Key and iv are copied before any output is written, so they may lie in the output.
TEST_F(LibraryState, KeyAndIvMayOverlapTheOutput) {
    for (std::uint16_t mode : {kEcbEncrypt, kCbcEncrypt, kCbcDecrypt}) {
        Bytes buffer = plain;
        Bytes k(buffer.begin(), buffer.begin() + 8), v(buffer.begin() + 8, buffer.begin() + 16);
        const Bytes expected = Reference(mode, k, v, plain);
        // The key is the first block of the buffer and the iv the second, and the request runs in
        // place over all three. The first output block overwrites the key and the second the iv,
        // so reading either of them late would change the result.
        Call(library.sorvane(), mode, buffer.data(), buffer.data(), 3, buffer.data(),
             buffer.data() + 8);
        EXPECT_EQ(ToHex(buffer), ToHex(expected)) << "mode " << mode;
    }
}

TEST(LibraryEntryPoints, LoadAndExitReportSuccess) {
    FreshLibrary library;
    // The symbol comes back as an untyped pointer, so the compiler cannot check the signatures
    // written here; they have to match the library's own.
    auto libmain = reinterpret_cast<std::uint16_t (*)(void)>(library.Symbol("LIBMAIN"));
    auto wep = reinterpret_cast<std::uint16_t (*)(std::int16_t)>(library.Symbol("WEP"));
    ASSERT_NE(libmain, nullptr);
    ASSERT_NE(wep, nullptr);
    EXPECT_EQ(libmain(), 1);
    EXPECT_EQ(wep(0), 1);
    EXPECT_EQ(wep(1), 1);
}

} // namespace
