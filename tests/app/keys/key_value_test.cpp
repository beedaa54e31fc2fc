/*
 * Checks the two-way path between hexadecimal text and 8-byte keys that carry an odd parity bit in
 * bit 0 of every byte. ParseHexValue turns text into bytes, ExpandKeyValue spreads 7 of them over
 * 8 key bytes, CompressKeyValue takes the bits out again and FormatHexValue writes bytes as text.
 * The functions are first tested one by one against fixed rows and round trips. The TypedValue
 * tests then send text through MakeNewKey, which runs the first half of the path and can refuse
 * the text.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <set>

#include "app/keys/configuration.h"
#include "app/keys/key_value.h"
#include "app/keys/new_key.h"
#include "tests/app/keys/keys_reference.h"

namespace {

using keystest::Bytes;
using keystest::FromHex;
using keystest::ToHex;

// The buffer starts as AA bytes, so a byte that ParseHexValue leaves unwritten shows up as AA
// instead of passing for a zero.
Bytes Parse(std::string_view text) {
    Bytes out(8, 0xAA);
    ParseHexValue(text, out.data());
    return out;
}

Bytes Expand(const Bytes &bits7) {
    Bytes key(8, 0xAA);
    ExpandKeyValue(bits7.data(), key.data());
    return key;
}

TEST(ParseHexValue, TakesPairsFromTheLeft) {
    struct Case {
        const char *text;
        const char *bytes;
    } cases[] = {
        {"0123456789ABCD", "0123456789ABCD00"},
        {"0123456789ABCDEF", "0123456789ABCDEF"},
        {"0123456789ABCDEF01", "0123456789ABCDEF"}, // at most 8 bytes
        {"12", "1200000000000000"},
        {"123", "1200000000000000"}, // a last single digit is ignored
        {"", "0000000000000000"},
        {"1", "0000000000000000"},
        {"00000000000000", "0000000000000000"},
        {"12G4", "0000000000000000"}, // any other character: all zero
        {"12 34", "0000000000000000"},
        {"ab", "0000000000000000"}, // the text must come upper-cased
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToHex(Parse(c.text)), c.bytes) << '"' << c.text << '"';
    // A NUL inside the text ends it and keeps the pair before it, unlike other bad characters,
    // which zero the whole value. The explicit length 5 carries the NUL along, and the literal is
    // split because \034 would be one octal escape.
    EXPECT_EQ(ToHex(Parse(std::string_view("12\0"
                                           "34",
                                           5))),
              "1200000000000000");
}

TEST(ExpandKeyValue, SpreadsKeyBitsAndAddsOddParity) {
    // For 12 the first seven bits are 0001001, which give byte 0 the value 12 hex with two bits
    // set, so parity makes it 13.
    struct Case {
        const char *bits;
        const char *key;
    } cases[] = {
        {"00000000000001", "0101010101010102"}, // only the last key bit: byte 7 bit 1
        {"FFFFFFFFFFFFFF", "FEFEFEFEFEFEFEFE"},
        {"00000000000000", "0101010101010101"},
        {"12000000000000", "1301010101010101"},
        {"FF000000000000", "FE80010101010101"}, // two digits: byte 0 bits 7-1, byte 1 bit 7
        {"80000000000000", "8001010101010101"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToHex(Expand(FromHex(c.bits))), c.key) << c.bits;
}

TEST(ExpandKeyValue, EveryByteHasOddParityAndCompressGivesTheBitsBack) {
    Bytes bits(7);
    for (int round = 0; round < 500; ++round) {
        // The cast keeps the low 8 bits, so the bytes vary with round and place: round 0 gives 0,
        // 101, 202, 47, 148, 249, 94.
        for (int i = 0; i < 7; ++i)
            bits[i] = static_cast<std::uint8_t>(round * 37 + i * 101 + (round >> 3) * i);
        Bytes key = Expand(bits);
        for (auto b : key)
            EXPECT_EQ(std::popcount(b) % 2, 1);
        Bytes back(7, 0xAA);
        CompressKeyValue(key.data(), back.data());
        EXPECT_EQ(back, bits);
    }
}

TEST(CompressKeyValue, UndoesExpandForRandomValues) {
    // The fixed seed gives the same engine output in every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bits(7), back(7);
    for (int round = 0; round < 20000; ++round) {
        for (auto &b : bits)
            b = static_cast<std::uint8_t>(byte(random));
        CompressKeyValue(Expand(bits).data(), back.data());
        ASSERT_EQ(ToHex(back), ToHex(bits)) << "round " << round;
    }
}

// The value of a new key as the key service makes it from typed digits: upper-cased,
// parsed, expanded.
class TypedValue : public ::testing::Test {
  protected:
    std::string KeyOf(std::string_view digits) {
        KEYENTRY entry;
        // MakeNewKey fills the entry but does not add it to the table, so the name "K" can be used
        // again without being a duplicate.
        if (MakeNewKey(config, "K", KEY_ENTRY_HEX, digits, entry) != NewKeyResult::Ok)
            return "refused";
        return ToHex(Bytes(entry.value, entry.value + 8));
    }
    Configuration config{"/nonexistent/"};
};

TEST_F(TypedValue, TextsThatMeanTheSameGiveTheSameKey) {
    const std::pair<const char *, const char *> same[] = {
        {"123", "12"},                        // a last single digit is ignored
        {"0123456789abcd", "0123456789ABCD"}, // lower case is upper case
        {"fFfFfFfFfFfFfF", "FFFFFFFFFFFFFF"},
        {"0123456789ABCDE", "0123456789ABCD"},
    };
    for (const auto &[text, meant] : same) {
        // Two refused texts would compare equal below, so the meant text must first be shown to
        // give a key.
        EXPECT_NE(KeyOf(meant), "refused") << meant;
        EXPECT_EQ(KeyOf(text), KeyOf(meant)) << text;
    }
    EXPECT_EQ(KeyOf("FF"), "FE80010101010101") << "two digits fill the first 8 key bits";
}

TEST_F(TypedValue, EveryRefusedText) {
    // Every text here parses to eight zero bytes, whether it is empty, too short, zero or holds a
    // bad character. The E4 literal is split because the digits after it would otherwise join the
    // escape.
    for (const char *text :
         {"", "0", "00", "00000000000000", "12G456789ABCDE", "12 3456789ABC", " 123456789ABCD",
          "12\xE4"
          "34567890AB",
          "G0", "-1"})
        EXPECT_EQ(KeyOf(text), "refused") << '"' << text << '"';
}

TEST(CompressKeyValue, IgnoresParityBits) {
    Bytes a(7), b(7);
    // FE and FF differ only in bit 0, the parity bit; the other 7 bits of 8 bytes make 56 ones, or
    // seven FF bytes.
    CompressKeyValue(FromHex("FEFEFEFEFEFEFEFE").data(), a.data());
    CompressKeyValue(FromHex("FFFFFFFFFFFFFFFF").data(), b.data());
    EXPECT_EQ(ToHex(a), "FFFFFFFFFFFFFF");
    EXPECT_EQ(a, b);
}

TEST(FormatHexValue, GivesUpperCaseDigitsHighFirst) {
    Bytes bytes = FromHex("00 0A F0 9B");
    EXPECT_EQ(FormatHexValue(bytes.data(), 4), "000AF09B");
    EXPECT_EQ(FormatHexValue(bytes.data(), 0), "");
}

TEST(GenerateKeyDigits, GivesSixteenDigitsThatDifferEachTime) {
    Configuration config("/nonexistent/");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string digits = GenerateKeyDigits(config);
        ASSERT_EQ(digits.size(), 16u);
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
        seen.insert(digits);
    }
    // The set drops repeats, so 20 entries mean that no two values were equal.
    EXPECT_EQ(seen.size(), 20u);
}

} // namespace
