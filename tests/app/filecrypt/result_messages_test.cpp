// The message texts of the result codes: every code the engine returns has one, in
// UTF-8, with its line breaks as "\r\n" and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/result_messages.h"

namespace {

// 140 is left out on purpose: the log error's text ends in neither ':' nor '?', so the rule
// checked below does not hold for it. The later tests cover it.
const int kEngineCodes[] = {100, 101, 103, 110, 111, 112, 113, 120,
                            121, 130, 150, 160, 161, 170, 180};

// Counts the breaks and adds one, so a text without a break has one line. Stepping on by 2 moves
// past the pair just found.
int Lines(const std::string &s) {
    int lines = 1;
    for (std::size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    return lines;
}

TEST(ResultMessages, EveryEngineCodeHasOneWellFormedText) {
    for (int code : kEngineCodes) {
        SCOPED_TRACE(code);
        const char *text = ResultMessageText(code);
        // Has to stop the test here, because a std::string can't be built from a null pointer.
        ASSERT_NE(text, nullptr);
        std::string s = text;
        // A path follows each message on the next line: the message ends in ':' unless
        // it asks a question.
        EXPECT_TRUE(s.back() == ':' || s.back() == '?') << s;
        std::string withoutBreaks;
        // Copies everything except whole "\r\n" pairs: "a\r\nb" becomes "ab". A CR or LF still in
        // the copy therefore stood alone or in the wrong order.
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s.compare(i, 2, "\r\n") == 0) {
                // Steps over the CR; the loop's own increment then steps over the LF.
                ++i;
                continue;
            }
            withoutBreaks += s[i];
        }
        EXPECT_EQ(withoutBreaks.find_first_of("\r\n"), std::string::npos) << "lone CR or LF";
        // UTF-8, never the single Windows-1252 bytes of the umlauts.
        for (unsigned char c : {0xE4, 0xF6, 0xFC, 0xDF})
            EXPECT_EQ(s.find(char(c)), std::string::npos);
    }
}

// The umlauts are written as UTF-8 bytes here and as plain characters in the next test. Both pass
// only if the compiler also stores the literals as UTF-8.
TEST(ResultMessages, SelectedTextsAndLineCounts) {
    struct Case {
        int code;
        int lines;
        // A hex escape takes in every hex digit that follows, so "\x9F" and the "e" of "Größe"
        // must be separate literals; joined, they would be read as one number.
        const char *firstLine;
    } cases[] = {
        {100, 1, "Fehler beim Bearbeiten der Datei:"},
        {103, 1,
         "Die Datei hat eine Gr\xC3\xB6\xC3\x9F"
         "e von 0 Bytes:"},
        {113, 1, "Falscher Schl\xC3\xBCssel f\xC3\xBCr die Datei:"},
        {130, 1, "Nicht gen\xC3\xBCgend Speicher beim Bearbeiten der Datei:"},
        {140, 2, "Fehler beim Schreiben der LOG-Datei."},
        {150, 4, "Dateisiegel-Fehler. Die Datei wurde manipuliert."},
        {160, 3,
         "Diese Datei wurde mit einer fr\xC3\xBC"
         "heren Version"},
        {161, 3, "Zu der Datei wurde kein Dateisiegel gespeichert."},
        {170, 2, "Nicht gen\xC3\xBCgend freier Platz auf dem Datentr\xC3\xA4ger"},
        {180, 2, "Verschl\xC3\xBCsselungs-Hardwarefehler beim Bearbeiten"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        std::string s = ResultMessageText(c.code);
        EXPECT_EQ(Lines(s), c.lines);
        // For a text of one line find gives npos, and substr then returns the whole text.
        EXPECT_EQ(s.substr(0, s.find("\r\n")), c.firstLine);
    }
    // The log error ends without a colon or a break, since no path is shown after it.
    EXPECT_EQ(
        std::string(ResultMessageText(CRYPT_LOG_ERROR)),
        "Fehler beim Schreiben der LOG-Datei.\r\nDie LOG-Datei wird nicht weiter beschrieben");
}

// Every text to the byte, as the batch run and velmcrypt show it.
TEST(ResultMessages, EveryTextToTheByte) {
    // The fifteen engine codes and 140. A new code needs an entry here as well as in kEngineCodes,
    // or its text goes unchecked.
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        {100, "Fehler beim Bearbeiten der Datei:"},
        {101, "Die Datei darf nicht verschlüsselt werden:"},
        {103, "Die Datei hat eine Größe von 0 Bytes:"},
        {110, "Die Datei besitzt einen defekten Header:"},
        {111, "Die Datei ist bereits verschlüsselt:"},
        {112, "Die Datei ist nicht verschlüsselt:"},
        {113, "Falscher Schlüssel für die Datei:"},
        {120, "Lesefehler beim Bearbeiten der Datei:"},
        {121, "Schreibfehler beim Bearbeiten der Datei:"},
        {130, "Nicht genügend Speicher beim Bearbeiten der Datei:"},
        {140,
         "Fehler beim Schreiben der LOG-Datei.\r\nDie LOG-Datei wird nicht weiter beschrieben"},
        {150, "Dateisiegel-Fehler. Die Datei wurde manipuliert.\r\n"
              "Die Datei kann nicht korrekt entschlüsselt werden.\r\n"
              "Wollen Sie die Datei trotzdem Entschlüsseln (OK)\r\n"
              "oder die verschlüsselte Datei behalten (Abbruch) ?"},
        {160, "Diese Datei wurde mit einer früheren Version\r\n"
              "von VELM-Crypt erstellt und unterstützt damit\r\n"
              "keine Dateiversiegelung:"},
        {161, "Zu der Datei wurde kein Dateisiegel gespeichert.\r\n"
              "Wollen Sie die Datei trotzdem entschlüsseln (OK)\r\n"
              "oder die verschlüsselte Datei behalten (Abbruch) ?"},
        {170, "Nicht genügend freier Platz auf dem Datenträger\r\nzum Bearbeiten der Datei:"},
        {180, "Verschlüsselungs-Hardwarefehler beim Bearbeiten\r\nder Datei:"},
    };
    for (const Case &c : cases) {
        const char *text = ResultMessageText(c.code);
        ASSERT_NE(text, nullptr) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

// A caller must be ready for null: the message window, for one, then builds a text from the
// number, as in "Fehler 999 beim Bearbeiten der Datei:".
TEST(ResultMessages, OtherCodesHaveNone) {
    // Mostly direct neighbours of codes that have a text, such as 99 and 102 around 100 and 101,
    // so a lookup by range instead of by exact code would fail.
    for (int code : {0, 1, 99, 102, 114, 122, 151, 162, 171, 181, -1, 0x8342})
        EXPECT_EQ(ResultMessageText(code), nullptr) << code;
}

} // namespace
