/*
 * Checks how windows are built from a JSON definition file, first with small files written to a
 * temporary directory, then with the program's own window file. A Storage reads and checks a file.
 * A Window constructed by name then finds its definition there without being handed the Storage,
 * so the Storage must come first and stay alive. Functions named in the file are bound to controls
 * from a registry, or later by the window itself. The ProgramWindowFile tests walk every window's
 * tree of children and hold it against tables of what the program needs.
 */
#include "app/resources/window_names.h"
#include "platform/kit/controls.h"
#include "platform/kit/storage.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window.h"
#include "tests/platform/kit/kit_rig.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace kit;

namespace {

// The 7 only shows that this function was the one called. Being a plain function, it can also be
// recognised by its address, which the menu test below relies on.
int Marked(Object *, Event &, int) {
    return 7;
}

// Several tests rely on details here: the radio button sits inside group 9, "UnknownFunction" is a
// name no test registers, and the text must be longer than 200 characters, since one damaged case
// cuts it there.
const char *kSmall = R"({
  "windows": {
    "PROBE": {
      "windowFlags": ["modal", "dialog"], "size": [30, 8], "helpContext": 4,
      "children": [
        {"class": "border"}, {"class": "title", "text": "Probe"},
        {"class": "prompt", "number": 2, "text": "~Name:", "at": [2, 1]},
        {"class": "string", "number": 1, "name": "NAME", "at": [2, 2], "width": 17, "maxLength": 16,
         "flags": ["password"], "userFunction": "MarkedFunction"},
        {"class": "group", "number": 9, "at": [2, 3], "size": [20, 3], "children": [
          {"class": "button", "style": "radio", "number": 3, "text": "~Eins", "at": [1, 1], "selected": true}
        ]},
        {"class": "button", "number": 4, "text": "~OK", "value": 11000, "at": [2, 6], "width": 12,
         "flags": ["sendMessage", "default"], "userFunction": "UnknownFunction"}
      ]
    }
  },
  "help": {"13": {"title": "Hilfe", "text": ["Zeile 1", "Zeile 2"]}}
})";

} // namespace

TEST(Storage, BuildsAWindowFromItsDefinition) {
    // Registered before the window is built, so that loading finds the name and binds it to the
    // field.
    RegisterUserFunction("MarkedFunction", Marked);
    TempDir dir;
    Storage storage(dir.File("w.dat", kSmall));
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    Window w("PROBE");
    ASSERT_EQ(w.LoadError(), 0);
    EXPECT_TRUE(w.IsModal());
    EXPECT_EQ(w.place.width, 30);
    EXPECT_EQ(w.Title(), "Probe");
    EXPECT_EQ(w.helpContext, 4);
    Object *field = w.Find(1);
    ASSERT_NE(field, nullptr);
    // Number and name are two ways to the same object, not two copies.
    EXPECT_EQ(field, w.Find("NAME"));
    EXPECT_EQ(field->Class(), ObjectClass::TextField);
    // The limit on the text is separate from the width on screen, which is 17 here.
    EXPECT_EQ(static_cast<TextField *>(field)->maxLength, 16);
    EXPECT_TRUE(field->flags & OF_PASSWORD);
    Event e;
    ASSERT_NE(field->userFunction, nullptr);
    EXPECT_EQ(field->userFunction(field, e, 0), 7) << "bound by name";
    Object *radio = w.Find(3);
    ASSERT_NE(radio, nullptr) << "found inside a group";
    EXPECT_TRUE(radio->IsSelected());
    // Find searches the whole tree, while Parent still gives the group and not the window.
    EXPECT_EQ(radio->Parent(), w.Find(9));
    Object *ok = w.Find(4);
    EXPECT_EQ(ok->value, 11000);
    EXPECT_EQ(ok->userFunction, nullptr) << "a name nobody registered binds nothing";
    ASSERT_NE(storage.Topic(13), nullptr);
    // The lines of a topic are joined with a line break between them and none at the end.
    EXPECT_EQ(storage.Topic(13)->text, "Zeile 1\nZeile 2");
    EXPECT_EQ(storage.Topic(14), nullptr);
    // An unknown name does not throw: the window exists, has no children and reports the error
    // through LoadError.
    Window missing("NOT_THERE");
    EXPECT_EQ(missing.LoadError(), STORAGE_E_NOT_FOUND);
    EXPECT_TRUE(missing.Children().empty());
}

TEST(Storage, DamagedOrIncompleteFilesAreErrorsNotCrashes) {
    struct Case {
        const char *what;
        // A std::string and not a char pointer, because the binary case begins with a zero byte.
        // Its length of 4 is given explicitly, otherwise the string would end before it began.
        std::string contents;
        int error;
    } cases[] = {
        {"empty file", "", STORAGE_E_FORMAT},
        {"cut short", std::string(kSmall).substr(0, 200), STORAGE_E_FORMAT},
        {"not an object", "[1, 2]", STORAGE_E_FORMAT},
        {"no windows", R"({"help": {}})", STORAGE_E_FORMAT},
        {"unknown class", R"({"windows": {"A": {"children": [{"class": "slider"}]}}})",
         STORAGE_E_FORMAT},
        {"child without class", R"({"windows": {"A": {"children": [{"number": 1}]}}})",
         STORAGE_E_FORMAT},
        {"text of wrong type",
         R"({"windows": {"A": {"children": [{"class": "prompt", "text": 5}]}}})", STORAGE_E_FORMAT},
        {"number of wrong type", R"({"windows": {"A": {"number": "1"}}})", STORAGE_E_FORMAT},
        {"huge number", R"({"windows": {"A": {"number": 99999999999}}})", STORAGE_E_FORMAT},
        {"bad place", R"({"windows": {"A": {"at": [1]}}})", STORAGE_E_FORMAT},
        {"unknown flag", R"({"windows": {"A": {"windowFlags": ["floating"]}}})", STORAGE_E_FORMAT},
        {"bad help key", R"({"windows": {}, "help": {"x1": {"text": ""}}})", STORAGE_E_FORMAT},
        {"binary junk", std::string("\x00\xff\xfe{", 4), STORAGE_E_FORMAT},
        {"deep nesting",
         std::string(R"({"windows": {"A": )") +
             [] {
                 // Builds 40 groups inside one another around a single prompt. Every bracket is
                 // closed again, so the text is well-formed JSON and the error has to come from
                 // the depth alone.
                 std::string s;
                 for (int i = 0; i < 40; ++i)
                     s += R"({"class": "group", "children": [)";
                 s += R"({"class": "prompt"})";
                 for (int i = 0; i < 40; ++i)
                     s += "]}";
                 return R"({"children": [)" + s + "]}";
             }() +
             "}}",
         STORAGE_E_FORMAT},
    };
    TempDir dir;
    for (const Case &c : cases) {
        // Each case overwrites the same file, and its Storage is gone before the next one is made.
        Storage storage(dir.File("bad.dat", c.contents));
        EXPECT_EQ(storage.Error(), c.error) << c.what;
        // Several cases do name a window "A". A file with an error gives none of its windows, not
        // even the part read before the fault.
        EXPECT_FALSE(storage.Holds("A")) << c.what;
        Window w("A");
        // Only a failure is required here, not a particular code.
        EXPECT_NE(w.LoadError(), 0) << c.what;
    }
    Storage none(dir / "missing.dat");
    EXPECT_EQ(none.Error(), STORAGE_E_OPEN);
    Storage directory(dir.Path());
    EXPECT_EQ(directory.Error(), STORAGE_E_OPEN) << "a directory cannot be read as the file";
    // The second argument lists windows the file must hold. PROBE is there and MAIN_WINDOW is not,
    // so a file that is correct in itself is still refused.
    Storage lacking(dir.File("ok.dat", kSmall), {"PROBE", "MAIN_WINDOW"});
    EXPECT_EQ(lacking.Error(), STORAGE_E_INCOMPLETE);
}

// The program's own window file: complete, every window fits 80 x 25, every control
// number the program reaches is there, every help context has a topic.
TEST(ProgramWindowFile, HoldsEveryWindowAndTopicThePrograms) {
    // Passing the full list of names makes a missing window fail here, before any single one is
    // opened.
    Storage storage(BuiltWindowFile(), ProgramWindowNames());
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    // These four topics are required whether or not a control refers to them. The walk adds the
    // contexts it finds, and the set drops repeats.
    std::set<int> contexts = {13, 18, 19, 20};
    for (const std::string &name : ProgramWindowNames()) {
        Window w(name);
        ASSERT_EQ(w.LoadError(), 0) << name;
        EXPECT_LE(w.place.width, 80) << name;
        EXPECT_LE(w.place.height, 25) << name;
        EXPECT_LE(w.place.left + w.place.width, 80) << name;
        // A lambda cannot call itself by name, so it is handed to itself as "self". The written
        // return type is needed because the recursive call comes before a type could be deduced.
        auto walk = [&](auto &self, const Object &o) -> void {
            for (const auto &c : o.Children()) {
                // Zero means the control has no help context of its own, so no topic is looked up
                // for it.
                if (c->helpContext)
                    contexts.insert(c->helpContext);
                EXPECT_LE(c->place.left + c->place.width, w.place.width)
                    << name << " #" << c->number;
                self(self, *c);
            }
        };
        walk(walk, w);
    }
    for (int c : contexts)
        EXPECT_NE(storage.Topic(c), nullptr) << "help topic " << c;

    // One row for each control looked up by number. Renumbering a control in the window file, or
    // changing its class, has to be matched here.
    struct Control {
        const char *window;
        int number;
        ObjectClass cls;
    } controls[] = {
        {"PASSWORD_DIALOG", 1, ObjectClass::TextField},
        {"PASSWORD_DIALOG", 2, ObjectClass::Prompt},
        {"PASSWORD_DIALOG", 4, ObjectClass::Button},
        {"PROGRESS_WINDOW", 2, ObjectClass::TextField},
        {"PROGRESS_WINDOW", 3, ObjectClass::Gauge},
        {"HARDWARE_DIALOG", 3, ObjectClass::Button},
        {"HARDWARE_DIALOG", 4, ObjectClass::Button},
        {"HARDWARE_DIALOG", 5, ObjectClass::Button},
        {"HARDWARE_DIALOG", 6, ObjectClass::Button},
        {"CRYPT_DIALOG", 5, ObjectClass::VerticalList},
        {"CRYPT_DIALOG", 18, ObjectClass::Button},
        {"CRYPT_DIALOG", 21, ObjectClass::VerticalList},
        {"CRYPT_DIALOG", 33, ObjectClass::VerticalList},
        {"CRYPT_DIALOG", 63, ObjectClass::ComboBox},
        {"CRYPT_DIALOG", 102, ObjectClass::VerticalList},
        {"CRYPT_DIALOG", 540, ObjectClass::Button},
        {"CRYPT_DIALOG", 541, ObjectClass::Button},
        {"CRYPT_DIALOG", 542, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 161, ObjectClass::VerticalList},
        {"KEYSERVICE1_DIALOG", 196, ObjectClass::TextField},
        {"KEYSERVICE1_DIALOG", 9, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 169, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 172, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 173, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 174, ObjectClass::Button},
        {"KEYSERVICE1_DIALOG", 162, ObjectClass::TextField},
        {"KEYSERVICE1_DIALOG", 175, ObjectClass::TextField},
    };
    for (const Control &c : controls) {
        Window w(c.window);
        const Object *o = w.Find(c.number);
        // Stops the test at once, as the next line reads through the pointer.
        ASSERT_NE(o, nullptr) << c.window << " #" << c.number;
        EXPECT_EQ(o->Class(), c.cls) << c.window << " #" << c.number;
    }
    Window main("MAIN_WINDOW");
    EXPECT_NE(main.Find("STATUS_BAR_TEXT"), nullptr);
    Window password("PASSWORD_DIALOG");
    // The cast is unchecked. It relies on the table above having confirmed that control 1 of this
    // window is a TextField.
    EXPECT_EQ(static_cast<TextField *>(password.Find(1))->maxLength, 16);
}

TEST(Storage, ADialogBindsNamedFunctionsToItselfAfterLoading) {
    RegisterUserFunction("MarkedFunction", Marked);
    TempDir dir;
    Storage storage(dir.File("w.dat", kSmall));
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    // A dialog that keeps what its controls tell it, without a global.
    struct Probe : Window {
        std::vector<int> heard;
        // The base constructor loads the window first, so the controls exist when the body binds
        // to them. The control keeps the function name from the file even though loading could not
        // resolve it.
        Probe() : Window("PROBE") {
            // The lambda holds "this", so the dialog must stay where it is for as long as its
            // controls can call it.
            BindUserFunction("UnknownFunction", [this](Object *o, Event &, int code) {
                // Packs control and code into one number: control 4 gives 40000 plus the code.
                heard.push_back(o->number * 10000 + code);
                return 0;
            });
        }
    } probe;
    Event e;
    Object *ok = probe.Find(4);
    ASSERT_NE(ok->userFunction, nullptr) << "bound although nobody registered the name";
    ok->CallUser(e, KIT_SELECT);
    EXPECT_EQ(probe.heard, (std::vector<int>{4 * 10000 + KIT_SELECT}));
    // The return value is the number of controls bound: 1 here, as only the field carries this
    // name. An empty function replaces the one set during loading, so binding again overrides the
    // registry. A name no control carries gives 0.
    EXPECT_EQ(probe.BindUserFunction("MarkedFunction", nullptr), 1);
    EXPECT_EQ(probe.Find(1)->userFunction, nullptr);
    EXPECT_EQ(probe.BindUserFunction("NoSuchFunction", Marked), 0);
}

TEST(ProgramWindowFile, MenuItemsCarryTheCommandTable) {
    // Registered under the name the menu items use, before the window is loaded, so that each item
    // can be checked for it.
    RegisterUserFunction("ActionFunction", Marked);
    Storage storage(BuiltWindowFile());
    ASSERT_EQ(storage.Error(), 0);
    Window main("MAIN_WINDOW");
    std::map<int, int> contextOf;
    auto walk = [&](auto &self, const Object &o) -> void {
        for (const auto &c : o.Children()) {
            // Separators are pop-up items as well but stand for no command, so they must not add
            // an entry to the map.
            if (c->Class() == ObjectClass::PopUpItem && !(c->flags & OF_SEPARATOR)) {
                contextOf[c->value] = c->helpContext;
                // target gives a pointer only if the std::function holds exactly this function
                // pointer type, and null otherwise or when nothing is bound. The null test
                // therefore has to come before the comparison.
                const auto *bound = c->userFunction.target<int (*)(Object *, Event &, int)>();
                EXPECT_TRUE(bound && *bound == Marked) << c->Text();
            }
            self(self, *c);
        }
    };
    walk(walk, main);
    const std::map<int, int> expected = {{10000, 1}, {10001, 2},  {10002, 3},  {10005, 21},
                                         {10010, 4}, {10020, 5},  {10021, 6},  {10022, 7},
                                         {10023, 8}, {10031, 10}, {10040, 11}, {10041, 12}};
    // The maps must match exactly, so a menu item added, removed or given another help context
    // needs the same change in the table.
    EXPECT_EQ(contextOf, expected);
}

// [ label ] and ► label ◄: a button is at least its label plus a blank and a mark on each
// side, so the marks never touch the text.
TEST(ProgramWindowFile, EveryButtonLeavesABlankOnEachSideOfItsLabel) {
    Storage storage(BuiltWindowFile(), ProgramWindowNames());
    ASSERT_EQ(storage.Error(), 0) << storage.ErrorText();
    for (const std::string &name : ProgramWindowNames()) {
        Window w(name);
        auto walk = [&](auto &self, const Object &o) -> void {
            for (const auto &c : o.Children()) {
                // The class is tested first, since only a Button may be cast to read its style.
                // Radio buttons and other styles are not drawn with these marks and are left out.
                if (c->Class() == ObjectClass::Button &&
                    static_cast<const Button &>(*c).style == ButtonStyle::Plain) {
                    // The label is measured after parsing, without the tilde that marks the hot
                    // letter. For "~OK" that is 2 + 4, so the button must be at least 6 wide.
                    EXPECT_GE(c->place.width,
                              static_cast<int>(ParseLabel(c->Text()).text.size()) + 4)
                        << name << ": " << c->Text();
                }
                self(self, *c);
            }
        };
        walk(walk, w);
    }
}
