// The secret string keeps its text in one buffer and wipes it.
#include "shared/wipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks at the whole capacity and not just the length, because a shortened string can keep its old
// characters behind the new end.
template <class Char> bool AllZero(const std::basic_string<Char> &s) {
    for (std::size_t i = 0; i < s.capacity(); ++i)
        if (s.data()[i] != Char{})
            return false;
    return true;
}

TEST(SecretString, TextWithinItsRoomNeverMoves) {
    SecretString secret(32);
    const char *buffer = secret.data();
    EXPECT_GE(secret.str().capacity(), 32u);
    secret.str() = "kurz";
    // Together with the first word this makes 31 characters, just within the room of 32.
    secret.str().append("ein Passwort mit 30 Zeichen");
    secret.Assign("GEHEIM");
    secret.str().clear();
    secret.str().append(std::string(32, 'x'));
    // The same address at the end means that no step moved the text and left a copy in a released
    // buffer.
    EXPECT_EQ(secret.data(), buffer);
}

TEST(SecretString, EvenAShortTextIsNotKeptInsideTheObject) {
    // Text stored inside the string object would be copied, not wiped, when it moves.
    SecretString secret(1);
    const char *object = reinterpret_cast<const char *>(&secret);
    const char *text = secret.data();
    // The text must begin before the object or after its last byte.
    EXPECT_TRUE(text < object || text >= object + sizeof secret);
}

TEST(SecretString, WipeClearsTheWholeBuffer) {
    SecretString secret;
    secret.Assign("EIN LANGES GEHEIMES PASSWORT");
    // Shortens the text to four characters while the other 24 stay in the buffer. Wipe has to
    // reach those too.
    secret.str().resize(4);
    secret.Wipe();
    EXPECT_TRUE(secret.empty());
    EXPECT_TRUE(AllZero(secret.str()));
}

TEST(SecretString, AssignLongerThanTheRoomKeepsTheWholeText) {
    SecretString secret(16);
    const std::string longer(100, 'k');
    secret.Assign(longer);
    EXPECT_EQ(secret.view(), longer);
    // The text does not fit into 16, so the buffer has to grow instead of cutting it off.
    EXPECT_GE(secret.str().capacity(), 100u);
}

TEST(SecretString, TakingATextWipesTheSource) {
    for (std::size_t length : {3u, 40u}) { // inside the source object, and on the heap
        std::string source(length, 's');
        SecretString secret(std::move(source));
        EXPECT_EQ(secret.view(), std::string(length, 's'));
        EXPECT_TRUE(source.empty());
        // An empty source is not enough: its buffer must not hold the old characters either.
        EXPECT_TRUE(AllZero(source)) << length;
    }
}

TEST(SecretString, MovingLeavesNoTextBehind) {
    SecretString first;
    first.Assign("PASSWORT");
    SecretString second(std::move(first));
    EXPECT_EQ(second.view(), "PASSWORT");
    EXPECT_TRUE(first.empty());
    // The object that was moved from can still be looked at, and its buffer must be clear.
    EXPECT_TRUE(AllZero(first.str()));
}

TEST(SecretString, WideCharacters) {
    SecretChars chars(8);
    // Nine characters for a room of eight, so the buffer grows here too.
    chars.Assign(U"Schlüssel");
    EXPECT_EQ(chars.view(), U"Schlüssel");
    chars.Wipe();
    EXPECT_TRUE(AllZero(chars.str()));
}

TEST(WipeString, WipesTheWholeBufferOfAPlainString) {
    std::string s = "--key-hex=0123456789ABCDEF";
    // Only the two dashes remain as text, but the key digits are still in the buffer.
    s.resize(2);
    WipeString(s);
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(AllZero(s));
}

TEST(Wiped, ValueStartsZeroed) {
    struct Record {
        char name[8];
        unsigned char value[8];
    };
    // Record has no initialisers of its own, so the zeros have to come from Wiped.
    Wiped<Record> record;
    for (char c : record.value.name)
        EXPECT_EQ(c, 0);
    for (unsigned char c : record.value.value)
        EXPECT_EQ(c, 0);
}

} // namespace
