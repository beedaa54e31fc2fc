/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions. The strict conversion
 * reports failure and leaves an empty result when a character has no place in the code page, while
 * the lossy one puts a question mark there and goes on.
 */
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *utf8;
    const char *win1252;
};

// UTF-8 text and its Windows-1252 bytes.
const Case kRoundTrips[] = {
    {"", ""},
    {"Schl\xC3\xBC"
     "ssel",
     "Schl\xFC"
     "ssel"},
    {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC", "\xC4\xD6\xDC\xDF\xE4\xF6\xFC"},
    {"\xE2\x82\xAC 5", "\x80 5"}, // euro sign
    {"\xE2\x80\x9Equote\xE2\x80\x9C", "\x84quote\x93"},
    {"\xC5\xB8\xC3\xBF", "\x9F\xFF"}, // Y with diaeresis, both cases
    {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"}, // unassigned bytes
    {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
};

TEST(Codepage, ConvertsBothWays) {
    for (const Case &c : kRoundTrips) {
        std::string out;
        ASSERT_TRUE(Utf8ToWin1252(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.win1252) << c.utf8;
        // The way back must give the same bytes as the table, so each pair is checked in both
        // directions and with the lossy conversion too.
        EXPECT_EQ(Win1252ToUtf8(c.win1252), c.utf8);
        EXPECT_EQ(Utf8ToWin1252Lossy(c.utf8), c.win1252);
    }
}

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::string back;
        // This also covers the five unassigned bytes, which stand for the control characters of
        // the same number: 0x81 becomes U+0081 and comes back as 0x81.
        ASSERT_TRUE(Utf8ToWin1252(Win1252ToUtf8(one), back)) << b;
        EXPECT_EQ(back, one) << b;
    }
}

TEST(Codepage, RefusesWhatTheCodePageCannotHold) {
    const char *bad[] = {
        "\xE2\x98\x83",     // snowman
        "\xD0\x96",         // Cyrillic Zhe
        "\xF0\x9F\x98\x80", // emoji
        "\xC3",             // cut sequence
        "\xC0\xAF",         // overlong slash
        "\xED\xA0\x80",     // surrogate
        "\xFF",             // not UTF-8 at all
        "\xC2\x80",         // U+0080 is not the euro sign
    };
    for (const char *s : bad) {
        // Starts filled, so that the test sees whether a refusal clears the old content.
        std::string out = "stale";
        EXPECT_FALSE(Utf8ToWin1252(s, out)) << s;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Codepage, LossyConversionMarksEachUnmappableCharacter) {
    EXPECT_EQ(Utf8ToWin1252Lossy("a\xE2\x98\x83"
                                 "b"),
              "a?b");
    // Each invalid byte gets its own mark, so two bytes give two. The valid four-byte emoji below
    // is one character and gives one.
    EXPECT_EQ(Utf8ToWin1252Lossy("/tmp/\xFF\xFE.txt"), "/tmp/??.txt");
    EXPECT_EQ(Utf8ToWin1252Lossy("\xC3\xA4\xF0\x9F\x98\x80"), "\xE4?");
}

} // namespace
