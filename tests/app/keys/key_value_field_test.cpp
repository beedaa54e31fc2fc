#include "app/keys/key_value_field.h"

#include <gtest/gtest.h>

#include <string>

#include "app/keys/new_key.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

// A window holding one value field of the given entry mode, current, with input typed.
struct FieldRig {
    explicit FieldRig(int entryMode) {
        window.place = {0, 0, 40, 5};
        field = window.Add(KeyValueField::ForEntryMode(entryMode, {1, 1, 28, 1}));
        kit.windows.Add(&window);
        window.SetCurrent(field);
    }
    void Run() {
        kit::Event e;
        while (kit.display.Remaining() > 0) {
            kit.events.Get(e);
            kit.windows.Event(e);
        }
    }
    KitRig kit;
    kit::Window window;
    KeyValueField *field = nullptr;
};

TEST(KeyValueField, EachEntryModeHasItsForm) {
    struct Case {
        int mode;
        bool hexOnly;
        int maxLength;
        bool viewOnly;
    } cases[] = {
        {KEY_ENTRY_PHRASE, false, 16, false},
        {KEY_ENTRY_HEX, true, 14, false},
        {KEY_ENTRY_GENERATED, true, 14, true},
    };
    for (const Case &c : cases) {
        auto field = KeyValueField::ForEntryMode(c.mode, {3, 12, 28, 1});
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(field->hexOnly, c.hexOnly);
        EXPECT_EQ(field->maxLength, c.maxLength);
        EXPECT_EQ((field->flags & kit::OF_VIEW_ONLY) != 0, c.viewOnly);
        EXPECT_EQ(field->Text(), "");
        EXPECT_EQ(field->place.width, 28);
    }
}

// In hexadecimal form a space, a letter past F or an umlaut beeps and leaves the field
// as it was; digits in either case, backspace and the cursor keys work as in any field.
TEST(KeyValueField, TheHexFilterTakesDigitsOnly) {
    struct Case {
        const char *typed;
        const char *text;
        int beeps;
    } cases[] = {
        {"0123456789abcdefABCDEF", "0123456789abcd", 8}, // 14 taken, the rest beep: full
        {"12 34", "1234", 1},
        {"1G2g", "12", 2},
        {"1ä2Ü", "12", 2},
        {"€x", "", 2},
    };
    for (const Case &c : cases) {
        FieldRig rig(KEY_ENTRY_HEX);
        rig.kit.display.Type(c.typed);
        rig.Run();
        EXPECT_EQ(rig.field->Text(), c.text) << c.typed;
        EXPECT_EQ(rig.kit.display.Beeps(), c.beeps) << c.typed;
    }
    FieldRig rig(KEY_ENTRY_HEX);
    rig.kit.display.Type("12");
    rig.kit.display.Key(kit::KEY_BACKSPACE);
    rig.kit.display.Key(kit::KEY_HOME);
    rig.kit.display.Type("A");
    rig.Run();
    EXPECT_EQ(rig.field->Text(), "A1");
    EXPECT_EQ(rig.kit.display.Beeps(), 0);
}

TEST(KeyValueField, APhraseTakesAnyCharacterOfTheCodePage) {
    FieldRig rig(KEY_ENTRY_PHRASE);
    rig.kit.display.Type(" Grüße, Welt!");
    rig.kit.display.Type("\u0100"); // Ā: not in Windows-1252
    rig.Run();
    EXPECT_EQ(rig.field->Text(), " Grüße, Welt!");
    EXPECT_EQ(rig.kit.display.Beeps(), 1);
}

TEST(KeyValueField, AGeneratedValueIsWrittenOnlyByTheProgram) {
    FieldRig rig(KEY_ENTRY_GENERATED);
    rig.kit.display.Type("12");
    rig.Run();
    EXPECT_EQ(rig.field->Text(), "");
    EXPECT_EQ(rig.kit.display.Beeps(), 2);
    rig.field->SetText("0123456789ABCDEF");
    EXPECT_EQ(rig.field->Text(), "0123456789ABCD") << "the field holds 14 of the 16 digits";
}

} // namespace
