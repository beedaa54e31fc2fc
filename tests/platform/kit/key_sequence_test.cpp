#include <gtest/gtest.h>

#include <string>

#include "platform/kit/key_sequence.h"

namespace {

using kit::DecodeSequence;
using kit::Event;
using kit::KeyF;
using kit::Sequence;

struct KeyCase {
    const char *body; // what follows the ESC
    char32_t key;
    int modifiers;
};

TEST(KeySequence, DecodesEveryKeyInBothEncodings) {
    const KeyCase cases[] = {
        {"[A", kit::KEY_UP, 0},
        {"OA", kit::KEY_UP, 0},
        {"[B", kit::KEY_DOWN, 0},
        {"OB", kit::KEY_DOWN, 0},
        {"[C", kit::KEY_RIGHT, 0},
        {"OC", kit::KEY_RIGHT, 0},
        {"[D", kit::KEY_LEFT, 0},
        {"OD", kit::KEY_LEFT, 0},
        {"[H", kit::KEY_HOME, 0},
        {"OH", kit::KEY_HOME, 0},
        {"[1~", kit::KEY_HOME, 0},
        {"[7~", kit::KEY_HOME, 0},
        {"[F", kit::KEY_END, 0},
        {"OF", kit::KEY_END, 0},
        {"[4~", kit::KEY_END, 0},
        {"[8~", kit::KEY_END, 0},
        {"[2~", kit::KEY_INSERT, 0},
        {"[3~", kit::KEY_DELETE, 0},
        {"[5~", kit::KEY_PGUP, 0},
        {"[6~", kit::KEY_PGDN, 0},
        {"[Z", kit::KEY_BACKTAB, 0},
        {"OP", KeyF(1), 0},
        {"[11~", KeyF(1), 0},
        {"[[A", KeyF(1), 0}, // Linux console
        {"OS", KeyF(4), 0},
        {"[14~", KeyF(4), 0},
        {"[[E", KeyF(5), 0},
        {"[15~", KeyF(5), 0},
        {"[17~", KeyF(6), 0},
        {"[20~", KeyF(9), 0},
        {"[21~", KeyF(10), 0},
        {"[23~", KeyF(11), 0},
        {"[24~", KeyF(12), 0},
        {"OM", kit::KEY_ENTER, 0}, // keypad Enter
        {"Op", U'0', 0},
        {"Oy", U'9', 0},
        {"Ok", U'+', 0},
    };
    for (const KeyCase &c : cases) {
        Event e;
        ASSERT_EQ(DecodeSequence(c.body, e), Sequence::Key) << c.body;
        EXPECT_EQ(e.code, kit::E_KEY) << c.body;
        EXPECT_EQ(e.key, c.key) << c.body;
        EXPECT_EQ(e.modifiers, c.modifiers) << c.body;
    }
}

TEST(KeySequence, ReadsXtermModifiers) {
    const KeyCase cases[] = {
        {"[1;2A", kit::KEY_UP, kit::MOD_SHIFT},
        {"[1;3B", kit::KEY_DOWN, kit::MOD_ALT},
        {"[1;5C", kit::KEY_RIGHT, kit::MOD_CTRL},
        {"[1;6D", kit::KEY_LEFT, kit::MOD_CTRL | kit::MOD_SHIFT},
        {"[1;9H", kit::KEY_HOME, kit::MOD_ALT}, // Meta counts as Alt
        {"[3;5~", kit::KEY_DELETE, kit::MOD_CTRL},
        {"[1;3S", KeyF(4), kit::MOD_ALT}, // Alt+F4
        {"[21;2~", KeyF(10), kit::MOD_SHIFT},
        {"O5P", KeyF(1), kit::MOD_CTRL}, // the older SS3 form
        {"[;5A", kit::KEY_UP, kit::MOD_CTRL},
    };
    for (const KeyCase &c : cases) {
        Event e;
        ASSERT_EQ(DecodeSequence(c.body, e), Sequence::Key) << c.body;
        EXPECT_EQ(e.key, c.key) << c.body;
        EXPECT_EQ(e.modifiers, c.modifiers) << c.body;
    }
}

// Every proper prefix of a sequence asks for more, so a sequence split by a slow link is
// still read whole.
TEST(KeySequence, APrefixAsksForMore) {
    const char *sequences[] = {"[B", "OB", "[1;5A", "[21~", "[[A", "[200~", "[<0;10;5M", "[M !!"};
    for (const std::string whole : sequences)
        for (std::size_t n = 1; n < whole.size(); ++n) {
            Event e;
            EXPECT_EQ(DecodeSequence(whole.substr(0, n), e), Sequence::Incomplete)
                << whole.substr(0, n) << " of " << whole;
        }
    Event e;
    EXPECT_EQ(DecodeSequence("", e), Sequence::Incomplete);
}

TEST(KeySequence, CompleteSequencesThatNameNoKeyAreUnknown) {
    const char *unknown[] = {
        "[200~",     // start of a bracketed paste
        "[<0;10;5M", // a mouse report, SGR encoding
        "[M !!",     // a mouse report, old encoding
        "[?1;2c",    // a device attribute answer
        "[12;40R",   // a cursor position report
        "[99~",      // no such key
        "[9999999~", // a number out of range
        "[2;5A",     // a letter key with a number of its own
        "[1;77A",    // no such modifier
        "[1:2A",     // sub-parameters
        "[1;2;3A",   // three parameters
        "[ A",       // an intermediate byte
        "[[Z",       // no such console key
        "OZ",        // no such SS3 key
        "[1\x7f",    // broken off by a byte that cannot belong to it
        "O\x01",
        "x", // neither CSI nor SS3
    };
    for (const char *body : unknown) {
        Event e;
        EXPECT_EQ(DecodeSequence(body, e), Sequence::Unknown) << body;
    }
}

} // namespace
