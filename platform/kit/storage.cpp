/*
 * Turns a JSON file of window definitions and help topics into live windows. The Storage
 * constructor reads and parses the file, builds every definition once as a trial, and keeps the
 * JSON only if all of it passes; Build and Load then make a fresh object tree from that JSON at
 * each call. Inside, BuildWindow, BuildObject and Children walk the definition, and a fault
 * anywhere is thrown as BadDefinition and turned into an error code at the public methods.
 * Functions named in a definition are looked up while the tree is built, so they have to be
 * registered before that.
 */
#include "platform/kit/storage.h"

#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/gauge.h"
#include "platform/kit/window.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

using nlohmann::json;

namespace {

// The table is created at the first call, so code that registers during static initialisation of
// another file finds it ready. std::less<> allows a lookup by string_view without making a string.
std::map<std::string, UserFunction, std::less<>> &UserFunctions() {
    static std::map<std::string, UserFunction, std::less<>> table;
    return table;
}

std::map<std::string, CompareFunction, std::less<>> &CompareFunctions() {
    static std::map<std::string, CompareFunction, std::less<>> table;
    return table;
}

// A fault in a definition; it never leaves this file.
struct BadDefinition {
    std::string what;
};

// Marked noreturn so that functions with a result, such as Str and MakeObject, can end in it.
[[noreturn]] void Fail(const std::string &what) {
    throw BadDefinition{what};
}

// The result points into `o` and lives only as long as `o` stays unchanged. An absent key gives
// nullptr, which the readers below take as "use the default".
const json *Member(const json &o, const char *key) {
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

int Int(const json &o, const char *key, int fallback = 0) {
    const json *v = Member(o, key);
    if (!v)
        return fallback;
    if (!v->is_number_integer())
        Fail(std::string("\"") + key + "\" is not an integer");
    // Read wide and checked before it is narrowed, so the cast to int cannot change the value. A
    // number written as 3.0 has already been refused, as it is not an integer type in JSON.
    const auto n = v->get<long long>();
    if (n < -1000000 || n > 1000000)
        Fail(std::string("\"") + key + "\" is out of range");
    return static_cast<int>(n);
}

// An absent key and an empty list both give an empty string; ["a", "b"] gives "a\nb", with no
// newline after the last line.
std::string Str(const json &o, const char *key) {
    const json *v = Member(o, key);
    if (!v)
        return {};
    if (v->is_string())
        return v->get<std::string>();
    if (v->is_array()) { // lines, joined with "\n"
        std::string out;
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string())
                Fail(std::string("\"") + key + "\" holds a line that is not text");
            if (i)
                out += '\n';
            out += (*v)[i].get<std::string>();
        }
        return out;
    }
    Fail(std::string("\"") + key + "\" is not text");
}

bool Bool(const json &o, const char *key, bool fallback) {
    const json *v = Member(o, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        Fail(std::string("\"") + key + "\" is not true or false");
    return v->get<bool>();
}

// With the key absent, `a` and `b` keep what they held, so the caller's defaults stand. Both
// numbers are checked before either is written.
void Pair(const json &o, const char *key, int &a, int &b) {
    const json *v = Member(o, key);
    if (!v)
        return;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number_integer() ||
        !(*v)[1].is_number_integer())
        Fail(std::string("\"") + key + "\" is not a pair of integers");
    const auto x = (*v)[0].get<long long>();
    const auto y = (*v)[1].get<long long>();
    if (x < -1000 || x > 1000 || y < -1000 || y > 1000)
        Fail(std::string("\"") + key + "\" is out of range");
    a = static_cast<int>(x);
    b = static_cast<int>(y);
}

// Combines the bits of the listed names: ["password", "default"] gives 0x0004 | 0x0010 = 0x0014.
// Repeating a name does no harm, while an unknown one fails the definition, so that a misspelt
// flag is not silently dropped.
unsigned Flags(const json &o, const char *key,
               std::initializer_list<std::pair<const char *, unsigned>> names) {
    const json *v = Member(o, key);
    if (!v)
        return 0;
    if (!v->is_array())
        Fail(std::string("\"") + key + "\" is not a list");
    unsigned out = 0;
    for (const json &f : *v) {
        if (!f.is_string())
            Fail(std::string("\"") + key + "\" holds a name that is not text");
        const std::string name = f.get<std::string>();
        bool known = false;
        for (const auto &[n, bit] : names)
            if (name == n) {
                out |= bit;
                known = true;
            }
        if (!known)
            Fail("unknown flag \"" + name + "\"");
    }
    return out;
}

// The names are part of the file format: renaming one makes existing definitions fail. A new OF_
// flag can be used in a file only once it is listed here.
const std::initializer_list<std::pair<const char *, unsigned>> kObjectFlags = {
    {"nonSelectable", OF_NON_SELECTABLE},
    {"viewOnly", OF_VIEW_ONLY},
    {"password", OF_PASSWORD},
    {"sendMessage", OF_SEND_MESSAGE},
    {"default", OF_DEFAULT},
    {"multiSelect", OF_MULTI_SELECT},
    {"separator", OF_SEPARATOR},
    {"win1252", OF_WIN1252},
    {"sorted", OF_SORTED}};

const std::initializer_list<std::pair<const char *, unsigned>> kWindowFlags = {
    {"fullScreen", WF_FULL_SCREEN}, {"noSize", WF_NO_SIZE},       {"dialog", WF_DIALOG},
    {"noMove", WF_NO_MOVE},         {"noDestroy", WF_NO_DESTROY}, {"modal", WF_MODAL}};

// Picks the concrete class and passes only what its constructor needs; the members shared by all
// classes are filled in by Common afterwards. An unknown class name or button style fails the
// definition.
std::unique_ptr<Object> MakeObject(const std::string &cls, const json &o) {
    if (cls == "border")
        return std::make_unique<Border>();
    if (cls == "title")
        return std::make_unique<Title>();
    if (cls == "systemButton")
        return std::make_unique<SystemButton>();
    if (cls == "minimizeButton")
        return std::make_unique<SizeButton>(ObjectClass::MinimizeButton);
    if (cls == "maximizeButton")
        return std::make_unique<SizeButton>(ObjectClass::MaximizeButton);
    if (cls == "pullDownMenu")
        return std::make_unique<PullDownMenu>();
    if (cls == "pullDownItem")
        return std::make_unique<PullDownItem>();
    if (cls == "popUpMenu")
        return std::make_unique<PopUpMenu>();
    if (cls == "popUpItem")
        return std::make_unique<PopUpItem>();
    if (cls == "button") {
        const std::string style = Str(o, "style");
        ButtonStyle s = ButtonStyle::Plain;
        if (style == "check")
            s = ButtonStyle::CheckBox;
        else if (style == "radio")
            s = ButtonStyle::Radio;
        else if (!style.empty() && style != "plain")
            Fail("unknown button style \"" + style + "\"");
        return std::make_unique<Button>("", s);
    }
    if (cls == "icon")
        return std::make_unique<Icon>();
    if (cls == "prompt")
        return std::make_unique<Prompt>();
    if (cls == "string")
        return std::make_unique<TextField>(Int(o, "maxLength", 80));
    if (cls == "text")
        return std::make_unique<MultiLineText>();
    if (cls == "formattedText")
        return std::make_unique<FormattedText>(Str(o, "editMask"), Str(o, "literalMask"));
    if (cls == "combo")
        return std::make_unique<ComboBox>();
    if (cls == "group")
        return std::make_unique<Group>();
    if (cls == "list")
        return std::make_unique<VerticalList>();
    if (cls == "scrollBar")
        return std::make_unique<ScrollBar>();
    if (cls == "toolBar")
        return std::make_unique<Bar>(ObjectClass::ToolBar);
    if (cls == "statusBar")
        return std::make_unique<Bar>(ObjectClass::StatusBar);
    if (cls == "gauge")
        return std::make_unique<Gauge>();
    Fail("unknown class \"" + cls + "\"");
}

// Reads the members that windows and controls share. It runs before the text is set and before
// children exist, so SetSelected overrides must cope with an empty object.
void Common(const json &o, Object &obj) {
    obj.number = Int(o, "number");
    obj.name = Str(o, "name");
    obj.helpContext = Int(o, "helpContext");
    obj.value = Int(o, "value");
    obj.userFlags = static_cast<unsigned>(Int(o, "userFlags"));
    // Added to the flags rather than assigned, so those a constructor has set survive.
    obj.flags |= Flags(o, "flags", kObjectFlags);
    Pair(o, "at", obj.place.left, obj.place.top);
    Pair(o, "size", obj.place.width, obj.place.height);
    // "width" overrides the width from "size" and supplies a height of one row if there is none. A
    // width of 20 alone gives 20 by 1; with a size of [10, 3] it gives 20 by 3.
    if (const json *w = Member(o, "width"); w) {
        obj.place.width = Int(o, "width");
        if (obj.place.height == 0)
            obj.place.height = 1;
    }
    // The name is kept even when no function is registered under it. The object then has an empty
    // function, and CallUser returns 0.
    obj.userFunctionName = Str(o, "userFunction");
    if (!obj.userFunctionName.empty())
        obj.userFunction = FindUserFunction(obj.userFunctionName);
    obj.Enable(Bool(o, "enabled", true));
    obj.SetSelected(Bool(o, "selected", false));
}

void Children(const json &o, Object &parent, int depth);

// Builds one object with its whole subtree before the parent receives it. If something below
// fails, the unique_ptr frees the unfinished part as the exception passes.
std::unique_ptr<Object> BuildObject(const json &o, int depth) {
    if (!o.is_object())
        Fail("a child is not an object");
    const json *cls = Member(o, "class");
    if (!cls || !cls->is_string())
        Fail("a child has no \"class\"");
    std::unique_ptr<Object> obj = MakeObject(cls->get<std::string>(), o);
    Common(o, *obj);
    // The comparison must be in place before the children are added, since ChildAdded runs for
    // each of them. The cast holds only while both classes derive from VerticalList.
    if (obj->Class() == ObjectClass::VerticalList || obj->Class() == ObjectClass::ComboBox) {
        const std::string fn = Str(o, "compareFunction");
        if (!fn.empty())
            static_cast<VerticalList *>(obj.get())->compareFunction = FindCompareFunction(fn);
    }
    if (obj->Class() == ObjectClass::TextField || obj->Class() == ObjectClass::FormattedText) {
        auto *field = static_cast<TextField *>(obj.get());
        if (obj->Class() == ObjectClass::TextField)
            field->maxLength = std::max(0, Int(o, "maxLength", 80));
    }
    // Set after the flags and the length limit, so that a SetText override already sees both.
    obj->SetText(Str(o, "text"));
    Children(o, *obj, depth + 1);
    return obj;
}

void Children(const json &o, Object &parent, int depth) {
    const json *kids = Member(o, "children");
    if (!kids)
        return;
    if (!kids->is_array())
        Fail("\"children\" is not a list");
    // Bounds the recursion between Children and BuildObject. The window's own children are depth
    // 1, so sixteen levels pass and a "children" list at the seventeenth fails, even an empty one.
    if (depth > 16)
        Fail("definitions nest too deep");
    for (const json &c : *kids)
        parent.Add(BuildObject(c, depth));
}

// Fills a window the caller supplies and does not empty it first. A fault leaves it partly filled,
// so the caller has to discard or clear it.
void BuildWindow(const json &def, Window &w) {
    if (!def.is_object())
        Fail("the definition is not an object");
    Common(def, w);
    w.windowFlags = Flags(def, "windowFlags", kWindowFlags);
    w.SetText(Str(def, "text"));
    Children(def, w, 1);
}

// The whole of a regular file of sensible size.
bool ReadWholeFile(const std::string &path, std::string &out) {
    constexpr off_t kLargest = 4 << 20;
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer. The type is checked
    // afterwards on the descriptor, so the check and the reads concern the same file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargest;
    char buffer[8192];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // Checked again while reading, because the file may grow after fstat. The limit is 4 << 20
        // = 4194304 bytes; on failure `out` may hold a part of the file.
        ok = out.size() <= static_cast<std::size_t>(kLargest);
    }
    close(fd);
    return ok;
}

} // namespace

// A second registration under the same name replaces the first. Objects built earlier keep the
// copy they were given.
void RegisterUserFunction(std::string_view name, UserFunction function) {
    UserFunctions()[std::string(name)] = function;
}

void RegisterCompareFunction(std::string_view name, CompareFunction function) {
    CompareFunctions()[std::string(name)] = function;
}

UserFunction FindUserFunction(std::string_view name) {
    const auto it = UserFunctions().find(name);
    return it == UserFunctions().end() ? nullptr : it->second;
}

CompareFunction FindCompareFunction(std::string_view name) {
    const auto it = CompareFunctions().find(name);
    return it == CompareFunctions().end() ? nullptr : it->second;
}

// The complete type is known only here, which is why members that create or destroy it are defined
// in this file. `windows` stays as JSON because each Build reads it anew.
struct Storage::Definitions {
    json windows;
    std::map<int, HelpTopic> help;
};

// Never reports failure by a BadDefinition: error_ and errorText_ carry the result. The object
// becomes the current storage at once, even if loading then fails.
Storage::Storage(const std::string &path, const std::vector<std::string> &required) {
    Env().storage = this;
    std::string contents;
    if (!ReadWholeFile(path, contents)) {
        error_ = STORAGE_E_OPEN;
        errorText_ = "cannot open or read " + path;
        return;
    }
    // The last argument turns parse exceptions off; a syntax error gives a discarded value
    // instead.
    json doc = json::parse(contents, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("windows") ||
        !doc["windows"].is_object()) {
        error_ = STORAGE_E_FORMAT;
        errorText_ = "not a window file";
        return;
    }
    auto defs = std::make_unique<Definitions>();
    try {
        for (const auto &[name, def] : doc["windows"].items()) {
            // Built only to find faults, then thrown away, so a bad definition shows when the file
            // is loaded and not when its dialog is first opened.
            Window trial;
            try {
                BuildWindow(def, trial);
            } catch (const BadDefinition &bad) {
                // Puts the window's name in front of the message and throws again for the outer
                // handler.
                Fail(name + ": " + bad.what);
            }
        }
        if (const json *help = Member(doc, "help"); help) {
            if (!help->is_object())
                Fail("\"help\" is not an object");
            for (const auto &[key, topic] : help->items()) {
                int number = 0;
                try {
                    std::size_t used = 0;
                    number = std::stoi(key, &used);
                    // stoi stops at the first character that is no digit: "12x" gives 12 with used
                    // = 2, while the key has 3 characters. Text without a number, or one too large
                    // for int, throws a logic_error, caught below.
                    if (used != key.size())
                        Fail("help topic \"" + key + "\" is not a number");
                } catch (const std::logic_error &) {
                    Fail("help topic \"" + key + "\" is not a number");
                }
                if (!topic.is_object())
                    Fail("help topic " + key + " is not an object");
                // Keys that mean the same number, such as "7" and "007", share one entry, and the
                // later one read stays.
                defs->help[number] = HelpTopic{Str(topic, "title"), Str(topic, "text")};
            }
        }
    } catch (const BadDefinition &bad) {
        error_ = STORAGE_E_FORMAT;
        errorText_ = bad.what;
        return;
    } catch (const json::exception &e) {
        error_ = STORAGE_E_FORMAT;
        errorText_ = e.what();
        return;
    }
    // Moved only after the trial builds, which still read the definitions from `doc`.
    defs->windows = std::move(doc["windows"]);
    for (const std::string &name : required)
        if (!defs->windows.contains(name)) {
            error_ = STORAGE_E_INCOMPLETE;
            errorText_ = "no definition of " + name;
            return;
        }
    // Set as the last step, so any earlier return leaves defs_ empty and Holds, Build and Topic
    // find nothing.
    defs_ = std::move(defs);
}

Storage::~Storage() {
    // Another Storage may have taken the place since; its pointer must not be cleared.
    if (Env().storage == this)
        Env().storage = nullptr;
}

bool Storage::Holds(std::string_view name) const {
    return defs_ && defs_->windows.contains(std::string(name));
}

int Storage::Build(std::string_view name, Window &window) const {
    if (!defs_)
        return error_ ? error_ : STORAGE_E_OPEN;
    const auto it = defs_->windows.find(std::string(name));
    if (it == defs_->windows.end())
        return STORAGE_E_NOT_FOUND;
    try {
        BuildWindow(*it, window);
    } catch (const BadDefinition &) {
        // Removes every child, including those the window had before the call. Going through
        // Subtract lets the window forget each one before it is destroyed. Fields already set from
        // the definition keep their new values.
        while (!window.Children().empty())
            window.Subtract(window.Children().back().get());
        return STORAGE_E_FORMAT;
    }
    return 0;
}

std::unique_ptr<Window> Storage::Load(std::string_view name) const {
    auto w = std::make_unique<Window>();
    if (Build(name, *w) != 0)
        return nullptr;
    return w;
}

// The pointer leads into the help map, which does not change after construction, so it is good for
// as long as this Storage lives.
const HelpTopic *Storage::Topic(int number) const {
    if (!defs_)
        return nullptr;
    const auto it = defs_->help.find(number);
    return it == defs_->help.end() ? nullptr : &it->second;
}

} // namespace kit
