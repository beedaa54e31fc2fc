// Buttons, prompts, groups, bars and scroll bars.
#include "platform/kit/controls.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window.h"

#include <algorithm>

namespace kit {

Button::Button(std::string_view label, ButtonStyle style_)
    : Object(ObjectClass::Button), style(style_) {
    SetText(label);
}

void Button::Draw(const Painter &p) const {
    const bool current = IsCurrent();
    const Label label = ParseLabel(Text());
    const int n = static_cast<int>(label.text.size());
    if (style == ButtonStyle::Plain) {
        // [ label ], or ► label ◄ for the current button; a label too long for the
        // brackets fills the button, and the marks stand just outside it.
        const int w = place.width > 0 ? place.width : n + 4;
        // OF_DEFAULT alone does not give the default look: the window must also say that Enter
        // would press this button now.
        const Window *window = TopWindow();
        const bool isDefault = (flags & OF_DEFAULT) && window && window->EnterPressesDefault();
        const Paint paint = !IsEnabled() ? Paint::Disabled
                            : current    ? Paint::ButtonCurrent
                            : isDefault  ? Paint::ButtonDefault
                                         : Paint::Button;
        p.Fill(0, 0, w, 1, U' ', paint);
        // The marks need one cell at either end. A label of 4 characters fits inside a width of 6;
        // at width 5 the marks move to columns -1 and 5, where they take the window's paint, and
        // only the current button shows them.
        const bool inside = n + 2 <= w;
        const int left = inside ? 0 : -1;
        const int right = inside ? w - 1 : w;
        if (inside || current) {
            p.Put(left, 0, current ? U'►' : U'[', inside ? paint : Paint::Client);
            p.Put(right, 0, current ? U'◄' : U']', inside ? paint : Paint::Client);
        }
        const int at = (w - n) / 2;
        for (int i = 0; i < n; ++i)
            p.Put(at + i, 0, label.text[static_cast<std::size_t>(i)],
                  i == label.hot && IsEnabled()
                      ? (current ? Paint::ButtonHotCurrent : Paint::ButtonHot)
                      : paint);
        return;
    }
    const Paint paint = !IsEnabled() ? Paint::Disabled
                        : current    ? Paint::FieldCurrent
                                     : Paint::Client;
    const bool check = style == ButtonStyle::CheckBox;
    p.Put(0, 0, check ? U'[' : U'(', paint);
    p.Put(1, 0, IsSelected() ? (check ? U'X' : U'•') : U' ', paint);
    p.Put(2, 0, check ? U']' : U')', paint);
    p.Put(3, 0, U' ', current ? paint : Paint::Client); // the current one's bar runs on
    for (int i = 0; i < n; ++i)
        p.Put(4 + i, 0, label.text[static_cast<std::size_t>(i)],
              i == label.hot && IsEnabled() ? (current ? Paint::HotCurrent : Paint::Hot)
                                            : (current ? Paint::FieldCurrent : paint));
}

int Button::HandleEvent(Event &event) {
    if (event.IsKey(U' ') || (event.IsKey(KEY_ENTER) && style == ButtonStyle::Plain))
        return Press(event);
    return KIT_UNKNOWN;
}

bool IsRadio(const Object *object) {
    return object && object->Class() == ObjectClass::Button &&
           static_cast<const Button *>(object)->style == ButtonStyle::Radio;
}

// Collects radio buttons in run while walking the siblings. Another kind of child empties the run
// as long as `radio` has not been met, and ends the walk once it has. For the children R1, R2, a
// prompt, R3, R4, asking for R4 gives R3 and R4. A button without a parent is a group of its own.
std::vector<Button *> RadioGroup(const Button &radio) {
    std::vector<Button *> run;
    const Object *parent = radio.Parent();
    if (!parent)
        return {const_cast<Button *>(&radio)};
    bool holds = false;
    for (const auto &c : parent->Children()) {
        if (IsRadio(c.get())) {
            run.push_back(static_cast<Button *>(c.get()));
            holds = holds || c.get() == &radio;
        } else if (holds) {
            break;
        } else {
            run.clear();
        }
    }
    return run;
}

// Sets the whole run by comparing addresses, so the outcome does not depend on which buttons were
// marked before.
void MarkRadio(Button &radio) {
    for (Button *b : RadioGroup(radio))
        b->SetSelected(b == &radio);
}

// The mark changes before the user function is called, so that function sees the new state.
// Pressing a radio button that is already marked leaves it marked but still calls the function.
// flags and value are read after the call, so the button must still exist then, and changes made
// to them there count.
int Button::Press(Event &cause) {
    if (!IsEnabled()) {
        Beep();
        return KIT_UNKNOWN;
    }
    if (style == ButtonStyle::CheckBox) {
        SetSelected(!IsSelected());
    } else if (style == ButtonStyle::Radio) {
        MarkRadio(*this);
    }
    CallUser(cause, KIT_SELECT);
    if (flags & OF_SEND_MESSAGE)
        PutEvent(value);
    return KIT_SELECT;
}

void Prompt::Draw(const Painter &p) const {
    int row = 0;
    std::string_view rest = Text();
    // Draws one row per line and runs at least once, so a trailing newline adds an empty last row.
    // "a\r\nb" puts "a" on row 0 and "b" on row 1.
    while (true) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        p.Text(0, row++, line, Paint::Client, Paint::Hot);
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
}

void Group::Draw(const Painter &p) const {
    p.Box(0, 0, place.width, place.height, SINGLE_BOX, Paint::Client);
    if (!Text().empty()) {
        p.Put(1, 0, U' ', Paint::Client);
        // The caption is written over the top edge of the box, so the box has to come first. n is
        // the width drawn, which places the closing blank right behind the caption.
        const int n = p.Text(2, 0, Text(), Paint::Client, Paint::Hot);
        p.Put(2 + n, 0, U' ', Paint::Client);
    }
    Object::Draw(p);
}

void Bar::Draw(const Painter &p) const {
    p.Fill(0, 0, place.width, place.height > 0 ? place.height : 1, U' ',
           Class() == ObjectClass::StatusBar ? Paint::Status : Paint::Menu);
    Object::Draw(p);
}

// A field is remembered in spanning_ when first seen without a width, because the width set here
// would later look like its own. Remembered fields are placed anew on further calls, so they
// follow the bar: a width of 80 gives them column 1 and 78 cells. The stored pointers are only
// compared, never followed.
void Bar::SpanFields() {
    for (const auto &f : Children()) {
        const bool spans =
            std::find(spanning_.begin(), spanning_.end(), f.get()) != spanning_.end();
        if (!spans && f->place.width > 0)
            continue;
        if (!spans)
            spanning_.push_back(f.get());
        f->place = {1, 0, place.width - 2, 1};
    }
}

// Draws arrows and track without a position mark. A height of 5 gives arrows on rows 0 and 4 and
// track between them; a height of 1 leaves just the upper arrow.
void ScrollBar::Draw(const Painter &p) const {
    const int h = place.height;
    if (h <= 0)
        return;
    p.Put(0, 0, U'▲', Paint::Frame);
    for (int r = 1; r < h - 1; ++r)
        p.Put(0, r, U'▒', Paint::Frame);
    if (h > 1)
        p.Put(0, h - 1, U'▼', Paint::Frame);
}

} // namespace kit
