/*
 * Checks that UTF-8 text is counted, decoded and encoded by characters, also when it holds invalid
 * bytes.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, CountsCharactersNotBytes) {
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("abc"), 3u);
    // Nine bytes: three characters of two bytes and the euro sign with three.
    EXPECT_EQ(Utf8Length("\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC"), 4u);
    EXPECT_EQ(Utf8Length("a\xFF"
                         "b"),
              3u);
}

TEST(Utf8, DecodesIntoCharactersAndBack) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E4\u20AC\U0001F600");
    EXPECT_EQ(EncodeUtf8(U"a\u00E4\u20AC\U0001F600"), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Every byte that is not valid UTF-8 is one replacement character.
    EXPECT_EQ(DecodeUtf8("x\xFF\xC3"
                         "y\xED\xA0\x80"),
              U"x\uFFFD\uFFFDy\uFFFD\uFFFD\uFFFD");
    // Counting and decoding must agree on broken text as well, since an invalid byte is one
    // character to both.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b")
                  .size(),
              Utf8Length("a\xFF"
                         "b"));
}

} // namespace
