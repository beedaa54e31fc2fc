/*
 * Turns key and mouse events into focus moves, button presses and close requests for one window,
 * and paints the window with its children. The shared state is current_, which may be null. A key
 * goes first to an open menu, then to the menu keys and Alt letters, then to the current object,
 * and the window's own keys come last; an answer of KIT_UNKNOWN passes it on. Focus changes go
 * through SetCurrent, which informs both objects, while ForgetObject clears the pointer silently.
 * Child places are relative to the parent, so drawing and hit testing add up offsets on the way
 * down.
 */
#include "platform/kit/window.h"

#include "platform/kit/controls.h"
#include "platform/kit/environment.h"
#include "platform/kit/help_system.h"
#include "platform/kit/storage.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window_manager.h"

namespace kit {

namespace {

// Draw and ObjectAt pass over these children: the window paints its border, title and system
// button itself and tests the system button by fixed columns.
bool IsFramePart(ObjectClass c) {
    return c == ObjectClass::Border || c == ObjectClass::Title || c == ObjectClass::SystemButton ||
           c == ObjectClass::MinimizeButton || c == ObjectClass::MaximizeButton;
}

// F10 opens the menu bar; so do F9 and Alt alone, for terminals without F10 (vt100).
bool IsMenuKey(const Event &e) {
    // KEY_ALT counts with any modifiers, F9 and F10 only without, so Shift+F10 goes on to the
    // current object.
    return e.key == KEY_ALT || (e.modifiers == 0 && (e.key == KeyF(10) || e.key == KeyF(9)));
}

// A plain letter picks a hot key only where it has no use of its own: on a button, or
// when nothing is current.
bool LettersPickHotKeys(const Object *o) {
    return !o || o->Class() == ObjectClass::Button;
}

// Where the focus enters a Tab stop: a radio group on its marked choice, when that can be
// current.
Object *EntryOf(Object *o) {
    if (!IsRadio(o))
        return o;
    for (Button *b : RadioGroup(static_cast<Button &>(*o)))
        if (b->IsSelected() && b->IsSelectable())
            return b;
    // No choice is marked, or the marked one cannot be current, so the focus enters on the button
    // given.
    return o;
}

// The Tab stop an object belongs to: a radio group is one stop, named by its first button.
const Object *StopOf(const Object *o) {
    // Two objects belong to the same stop exactly when this returns the same pointer for both;
    // MoveCurrent relies on that.
    return IsRadio(o) ? RadioGroup(static_cast<const Button &>(*o)).front() : o;
}

bool IsPlainButton(const Object *o) {
    return o && o->Class() == ObjectClass::Button &&
           static_cast<const Button *>(o)->style == ButtonStyle::Plain;
}

} // namespace

Window::Window() : Object(ObjectClass::Window) {}

// A failure is only recorded, so the caller has to ask LoadError(). With no storage in the
// environment nothing is built.
Window::Window(std::string_view definitionName) : Object(ObjectClass::Window) {
    if (!Env().storage)
        loadError_ = STORAGE_E_OPEN;
    else
        loadError_ = Env().storage->Build(definitionName, *this);
}

// Leaves the manager's stack so that no dangling pointer stays there. The derived part is already
// destroyed here, so the TakenOff that Subtract leads to is Window's own, not an override. A
// window the manager destroys has left the stack before, and Holds is then false.
Window::~Window() {
    if (Env().windowManager && Env().windowManager->Holds(this))
        Env().windowManager->Subtract(this);
}

void Window::SetTitle(std::string_view text) {
    for (const auto &c : Children())
        if (c->Class() == ObjectClass::Title) {
            c->SetText(text);
            return;
        }
    SetText(text);
}

std::string Window::Title() const {
    for (const auto &c : Children())
        if (c->Class() == ObjectClass::Title)
            return c->Text();
    return Text();
}

bool Window::HasBorder() const {
    for (const auto &c : Children())
        if (c->Class() == ObjectClass::Border)
            return true;
    return false;
}

PullDownMenu *Window::MenuBar() const {
    for (const auto &c : Children())
        if (c->Class() == ObjectClass::PullDownMenu)
            return static_cast<PullDownMenu *>(c.get());
    return nullptr;
}

// Runs at every Refresh, so it works only from the window's size and the stored bar heights, and a
// repeat gives the same places. With a border and a size of 40 by 20, inner is 38, the menu bar
// gets row 1, a one-row tool bar row 2 and a one-row status bar row 20 - 1 - 1 = 18.
void Window::Layout() {
    const int b = HasBorder() ? 1 : 0;
    const int inner = place.width - 2 * b;
    int row = b;
    // The menu bar has a pass of its own, so it lies above the tool bars even when it is defined
    // after them.
    for (const auto &c : Children()) {
        if (c->Class() == ObjectClass::PullDownMenu) {
            c->place = {b, row, inner, 1};
            ++row;
        }
    }
    for (const auto &c : Children()) {
        if (c->Class() == ObjectClass::ToolBar) {
            // A bar without a height gets one row; the value is stored in place and reused next
            // time.
            const int h = c->place.height > 0 ? c->place.height : 1;
            c->place = {b, row, inner, h};
            row += h;
        } else if (c->Class() == ObjectClass::StatusBar) {
            const int h = c->place.height > 0 ? c->place.height : 1;
            c->place = {b, place.height - b - h, inner, h};
            if (auto *bar = dynamic_cast<Bar *>(c.get()))
                bar->SpanFields();
        }
    }
}

int Window::BindUserFunction(std::string_view name, const UserFunction &function) {
    int bound = 0;
    // The lambda receives itself as a parameter because it cannot name itself in its own body. One
    // name may match several objects at different depths, and each gets the function.
    auto walk = [&](auto &self, Object &o) -> void {
        for (const auto &c : o.Children()) {
            if (c->userFunctionName == name) {
                c->userFunction = function;
                ++bound;
            }
            self(self, *c);
        }
    };
    walk(walk, *this);
    return bound;
}

// Climbs from the current object to the root, so it finds the subtree at any depth. It calls
// neither Leave nor the user function, as the object is on its way out.
void Window::ForgetObject(const Object *subtree) {
    for (const Object *o = current_; o; o = o->Parent())
        if (o == subtree) {
            current_ = nullptr;
            return;
        }
}

// Depth first, parent before child, which gives the Tab order. A list or combo box can be a stop
// itself, but what lies inside it is not; the menu bar is reached by its own keys instead.
void Window::CollectSelectable(const Object &from, std::vector<Object *> &out) const {
    for (const auto &c : from.Children()) {
        if (c->Class() == ObjectClass::PullDownMenu)
            continue;
        if (c->IsSelectable())
            out.push_back(c.get());
        if (c->Class() != ObjectClass::VerticalList && c->Class() != ObjectClass::ComboBox)
            CollectSelectable(*c, out);
    }
}

Object *Window::FirstSelectable() const {
    std::vector<Object *> all;
    CollectSelectable(*this, all);
    return all.empty() ? nullptr : EntryOf(all.front());
}

Object *Window::DefaultButton() const {
    std::vector<Object *> all;
    CollectSelectable(*this, all);
    for (Object *o : all)
        if (IsPlainButton(o) && (o->flags & OF_DEFAULT))
            return o;
    return nullptr;
}

// HandleKey does not ask this: it offers Enter to the current object first and turns to the
// default button only when that object leaves the key. The rule here therefore has to match what
// the controls take for themselves.
bool Window::EnterPressesDefault() const {
    if (!current_)
        return true;
    if (current_->Class() == ObjectClass::VerticalList)
        return false;
    return !IsPlainButton(current_) || current_ == DefaultButton();
}

// A null object clears the focus. Making the current object current again succeeds without any
// calls.
bool Window::SetCurrent(Object *object, Event *cause) {
    if (object == current_)
        return true;
    if (object && (!object->IsSelectable() || object->TopWindow() != this))
        return false;
    Event none;
    Event &why = cause ? *cause : none;
    Object *old = current_;
    // Set before the callbacks, so a user function that asks for Current() already sees the new
    // object.
    current_ = object;
    if (old) {
        old->Leave();
        old->CallUser(why, KIT_NOT_CURRENT);
    }
    // The old object's Leave or user function may have moved the focus again; KIT_CURRENT then
    // must not go to an object that has lost it.
    if (object && current_ == object)
        object->CallUser(why, KIT_CURRENT);
    return true;
}

// Moves by whole Tab stops and wraps at both ends. False means that nothing in the window can be
// current.
bool Window::MoveCurrent(int step) {
    std::vector<Object *> all;
    CollectSelectable(*this, all);
    // The first object of each Tab stop; a radio group's buttons stand side by side.
    std::vector<Object *> stops;
    // An edit field, radio buttons A and B and a push button give three stops: the field, A and
    // the push button.
    for (Object *o : all)
        if (stops.empty() || StopOf(o) != StopOf(stops.back()))
            stops.push_back(o);
    if (stops.empty())
        return false;
    int at = -1;
    const Object *here = current_ ? StopOf(current_) : nullptr;
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (StopOf(stops[i]) == here)
            at = static_cast<int>(i);
    const int n = static_cast<int>(stops.size());
    // With nothing current, a forward step enters at the first stop and a backward step at the
    // last. Adding n before the second remainder keeps the index from going negative: of three
    // stops, -1 from stop 0 gives (-1 + 3) % 3 = 2, and +1 from stop 2 gives 0.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    // The user functions get a Tab or back-Tab event as the cause, even when an arrow key moved
    // the focus.
    Event e = Event::Key(step > 0 ? KEY_TAB : KEY_BACKTAB);
    return SetCurrent(EntryOf(stops[static_cast<std::size_t>(next)]), &e);
}

// Moving inside a group also chooses: the button reached is pressed at once. Buttons that cannot
// be current are skipped, and the ends wrap. The result is true even when the focus stays put, so
// the arrow key does not go on to leave the group.
bool Window::MoveInRadioGroup(int step, Event &cause) {
    if (!IsRadio(current_))
        return false;
    std::vector<Button *> group;
    for (Button *b : RadioGroup(static_cast<Button &>(*current_)))
        if (b->IsSelectable())
            group.push_back(b);
    const int n = static_cast<int>(group.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (group[static_cast<std::size_t>(i)] == current_)
            at = i;
    Button *next = group[static_cast<std::size_t>(((at + step) % n + n) % n)];
    if (next != current_) {
        SetCurrent(next, &cause);
        next->Press(cause);
    }
    return true;
}

// The letter must already be folded, as it is compared directly with HotKey(). The first usable
// match in definition order wins.
bool Window::PressHotKey(char32_t letter, Event &event) {
    if (letter == 0)
        return false;
    // Every object in definition order, so that a prompt's hot letter reaches the control
    // that follows it.
    std::vector<Object *> order;
    auto walk = [&](auto &self, const Object &o) -> void {
        for (const auto &c : o.Children()) {
            if (c->Class() == ObjectClass::PullDownMenu)
                continue;
            order.push_back(c.get());
            if (c->Class() != ObjectClass::VerticalList && c->Class() != ObjectClass::ComboBox)
                self(self, *c);
        }
    };
    walk(walk, *this);
    for (std::size_t i = 0; i < order.size(); ++i) {
        Object *o = order[i];
        if (o->HotKey() != letter)
            continue;
        if (o->Class() == ObjectClass::Prompt || o->Class() == ObjectClass::Group) {
            // A prompt or group cannot act itself, so its letter goes to the next object that can
            // be current, at whatever depth. If none follows, the search goes on for another
            // object with the same letter.
            for (std::size_t k = i + 1; k < order.size(); ++k)
                if (order[k]->IsSelectable())
                    return SetCurrent(EntryOf(order[k]), &event);
            continue;
        }
        // A disabled object does not use up its letter; a later one with the same letter can still
        // answer.
        if (!o->IsSelectable())
            continue;
        SetCurrent(o, &event);
        // Only a button is pressed as well; other controls just receive the focus.
        if (o->Class() == ObjectClass::Button)
            o->Press(event);
        return true;
    }
    return false;
}

int Window::HandleEvent(Event &event) {
    switch (event.code) {
    case E_KEY:
        return HandleKey(event);
    case E_MOUSE:
        return HandleMouse(event);
    case KIT_HELP: {
        // A topic of 0 on the current object means it has none, and the window's own topic is
        // shown.
        int topic = current_ && current_->helpContext ? current_->helpContext : helpContext;
        if (Env().helpSystem)
            Env().helpSystem->DisplayHelp(topic);
        return KIT_HELP;
    }
    default:
        return KIT_UNKNOWN;
    }
}

int Window::HandleKey(Event &event) {
    PullDownMenu *menu = MenuBar();
    // Keys the open menu does not know continue below as if it were closed.
    if (menu && menu->IsOpen()) {
        const int r = menu->HandleEvent(event);
        if (r != KIT_UNKNOWN)
            return r;
    }
    const char32_t key = event.key;
    const int mods = event.modifiers;
    if (menu && IsMenuKey(event)) {
        menu->Open(0, event);
        return E_KEY;
    }
    // An Alt letter ends here whether or not it matches, with a beep if nothing does, so the
    // current object never sees it. Keys from KEY_SPECIAL up are not letters and pass on.
    if (mods == MOD_ALT && key < KEY_SPECIAL) {
        const char32_t letter = FoldLetter(key);
        if (menu && menu->OpenByHotKey(letter, event))
            return E_KEY;
        if (PressHotKey(letter, event))
            return E_KEY;
        Beep();
        return E_KEY;
    }
    // The current object comes before the window's own keys, so a control that uses the arrows or
    // Enter keeps them.
    if (current_) {
        const int r = current_->HandleEvent(event);
        if (r != KIT_UNKNOWN)
            return r;
    }
    if ((key == KEY_ESC && mods == 0) || (key == KeyF(4) && mods == MOD_ALT)) {
        // The window does not close itself: the queued event reaches the window manager, which
        // takes the window off or asks the exit hook.
        PutEvent(KIT_CLOSE);
        return KIT_CLOSE;
    }
    const bool forward = (key == KEY_DOWN || key == KEY_RIGHT) && mods == 0;
    const bool back = (key == KEY_UP || key == KEY_LEFT) && mods == 0;
    // Has to come before the Tab stop moves below, which treat the same arrows as steps out of the
    // group.
    if ((forward || back) && MoveInRadioGroup(forward ? +1 : -1, event))
        return E_KEY;
    if ((key == KEY_TAB && mods == 0) || (key == KEY_DOWN && mods == 0) ||
        (key == KEY_RIGHT && mods == 0)) {
        MoveCurrent(+1);
        return E_KEY;
    }
    if (key == KEY_BACKTAB || (key == KEY_TAB && mods == MOD_SHIFT) ||
        (key == KEY_UP && mods == 0) || (key == KEY_LEFT && mods == 0)) {
        MoveCurrent(-1);
        return E_KEY;
    }
    if (key == KEY_ENTER && mods == 0) {
        if (Object *button = DefaultButton()) {
            // The button is pressed without becoming current, so the focus stays where the user
            // was typing.
            button->Press(event);
            return E_KEY;
        }
        return KIT_UNKNOWN;
    }
    // Comes last, when nothing else wanted the key. Space and control characters are excluded, and
    // an unmatched letter is left unhandled without a beep.
    if (mods == 0 && key > U' ' && key < KEY_SPECIAL && LettersPickHotKeys(current_) &&
        PressHotKey(FoldLetter(key), event))
        return E_KEY;
    return KIT_UNKNOWN;
}

// Takes cells relative to the window. Every match replaces the one before, so a child wins over
// its parent and a later sibling over an earlier one. A button at 2,1 in a group at 5,3 starts at
// column 7, row 4. A child is found only where its parent also covers the cell.
Object *Window::ObjectAt(int column, int row) const {
    Object *found = nullptr;
    auto walk = [&](auto &self, const Object &o, int left, int top) -> void {
        for (const auto &c : o.Children()) {
            if (IsFramePart(c->Class()) || c->Class() == ObjectClass::PullDownMenu)
                continue;
            const Rect r{left + c->place.left, top + c->place.top, c->place.width,
                         c->place.height > 0 ? c->place.height : 1};
            if (!r.Contains(column, row))
                continue;
            if (c->IsSelectable())
                found = c.get();
            if (c->Class() != ObjectClass::VerticalList && c->Class() != ObjectClass::ComboBox)
                self(self, *c, r.left, r.top);
        }
    };
    walk(walk, *this, 0, 0);
    return found;
}

int Window::HandleMouse(Event &event) {
    const Rect r = ScreenRect();
    const int column = event.position.column - r.left;
    const int row = event.position.row - r.top;
    bool hasSystem = false;
    for (const auto &c : Children())
        hasSystem |= c->Class() == ObjectClass::SystemButton;
    // Columns 2 to 4 are where Draw puts the three cells of the system button; change both
    // together.
    if (hasSystem && row == 0 && column >= 2 && column <= 4) {
        PutEvent(KIT_CLOSE);
        return KIT_CLOSE;
    }
    // The menu is painted over everything else, so it gets the click first.
    if (PullDownMenu *menu = MenuBar())
        if (menu->Click(column, row, event))
            return E_MOUSE;
    // ObjectAt goes only by each object's place, so an open combo box is asked before it. A click
    // it does not want is then handled normally.
    if (current_ && current_->Class() == ObjectClass::ComboBox &&
        static_cast<ComboBox *>(current_)->IsOpen() && current_->HandleEvent(event) != KIT_UNKNOWN)
        return E_MOUSE;
    Object *o = ObjectAt(column, row);
    if (!o)
        return KIT_UNKNOWN;
    // The wheel scrolls what is under the pointer and leaves the focus where it is.
    if (event.rawCode == RAW_WHEEL_UP || event.rawCode == RAW_WHEEL_DOWN) {
        o->HandleEvent(event);
        return E_MOUSE;
    }
    // The focus moves before the click is handled, so the old object is left first. An object with
    // no mouse handling of its own is simply pressed.
    SetCurrent(o, &event);
    if (o->HandleEvent(event) == KIT_UNKNOWN)
        o->Press(event);
    return E_MOUSE;
}

// Paints from back to front: shadow, client area, frame, title, children, overlays and finally the
// menu. A changed order would let one cover another.
void Window::Draw(const Painter &p) const {
    const int w = place.width;
    const int h = place.height;
    const bool active = Env().windowManager && Env().windowManager->Current() == this;
    if (!(windowFlags & WF_FULL_SCREEN)) {
        // The shadow lies outside the window, two columns to the right and one row below. For 40
        // by 10 it covers columns 40 and 41 in rows 1 to 10, and row 10 from column 2 to 41.
        p.Shade(w, 1, 2, h);
        p.Shade(2, h, w, 1);
    }
    p.Fill(0, 0, w, h, U' ', Paint::Client);
    if (HasBorder()) // the current window has a double frame
        p.Box(0, 0, w, h, active ? DOUBLE_BOX : SINGLE_BOX,
              active ? Paint::FrameCurrent : Paint::Frame);
    bool hasSystem = false;
    for (const auto &c : Children())
        hasSystem |= c->Class() == ObjectClass::SystemButton;
    const std::u32string title = DecodeUtf8(Title());
    if (!title.empty()) {
        // Keeps the title off the corners and the system button. At width 40 with a system button,
        // room is 30: a title of 50 characters is cut to 30, becomes 32 with its spaces, and
        // centring gives column 4, which is raised to 6, so it ends at column 37.
        const int room = w - (hasSystem ? 10 : 4);
        std::u32string shown(1, U' ');
        shown.append(title, 0, static_cast<std::size_t>(room > 0 ? room : 0));
        shown.push_back(U' ');
        int at = (w - static_cast<int>(shown.size())) / 2;
        if (hasSystem && at < 6)
            at = 6;
        p.Text(at, 0, shown, active ? Paint::FrameCurrent : Paint::Frame);
    }
    if (hasSystem) {
        const Paint fp = active ? Paint::FrameCurrent : Paint::Frame;
        p.Put(2, 0, U'[', fp);
        p.Put(3, 0, U'■', active ? Paint::Title : fp);
        p.Put(4, 0, U']', fp);
    }
    for (const auto &c : Children())
        if (!IsFramePart(c->Class()) && c->Class() != ObjectClass::PullDownMenu)
            c->Draw(p.At(c->place.left, c->place.top));
    // A second pass over all descendants, so that no sibling drawn later can cover an overlay.
    auto overlays = [&](auto &self, const Object &o, const Painter &at) -> void {
        for (const auto &c : o.Children()) {
            const Painter here = at.At(c->place.left, c->place.top);
            c->DrawOverlay(here);
            self(self, *c, here);
        }
    };
    overlays(overlays, *this, p);
    if (PullDownMenu *menu = MenuBar())
        menu->Draw(p.At(menu->place.left, menu->place.top));
}

// The object answers in its own cells; adding its screen position turns 3,0 in an object at 10,5
// into 13,5. An open menu hides the cursor.
bool Window::CursorAt(Point &cell) const {
    if (const PullDownMenu *menu = MenuBar(); menu && menu->IsOpen())
        return false;
    if (!current_ || !current_->CursorAt(cell))
        return false;
    const Rect r = current_->ScreenRect();
    cell.column += r.left;
    cell.row += r.top;
    return true;
}

// A window shown again keeps its old focus if that object can still be current; otherwise the
// first Tab stop gets it.
void Window::Shown() {
    if (!current_ || !current_->IsSelectable())
        SetCurrent(FirstSelectable());
}

// Closes an open menu so that it is not still open when the window is shown again.
void Window::TakenOff() {
    if (PullDownMenu *menu = MenuBar(); menu && menu->IsOpen()) {
        Event none;
        menu->Close(none);
    }
}

} // namespace kit
