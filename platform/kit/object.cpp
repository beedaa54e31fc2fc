/*
 * Paints text, boxes and shadows in an object's own coordinates and keeps the tree of objects that
 * are drawn that way. A Painter turns object cells into screen cells and drops characters outside
 * its clip, and Draw gives each child a Painter moved to the child's place. Add, Subtract and
 * Replace pass ownership through unique_ptr and keep the parent links in step; TopWindow,
 * IsSelectable and ScreenRect climb those links. A child that leaves is reported to its top window
 * first and to its old parent afterwards.
 */
#include "platform/kit/object.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"

#include <algorithm>

namespace kit {

void Painter::Put(int column, int row, char32_t ch, Paint paint) const {
    const int c = left_ + column;
    const int r = top_ + row;
    if (clip_.Contains(c, r))
        display_.Put(c, r, ch, paint);
}

int Painter::Text(int column, int row, std::string_view utf8, Paint paint, Paint hot) const {
    const Label label = ParseLabel(utf8);
    for (std::size_t i = 0; i < label.text.size(); ++i)
        Put(column + static_cast<int>(i), row, label.text[i],
            static_cast<int>(i) == label.hot ? hot : paint);
    // The full length of the parsed text, even where the clip dropped cells, so a caller can place
    // what follows.
    return static_cast<int>(label.text.size());
}

int Painter::Text(int column, int row, std::u32string_view text, Paint paint) const {
    for (std::size_t i = 0; i < text.size(); ++i)
        Put(column + static_cast<int>(i), row, text[i], paint);
    return static_cast<int>(text.size());
}

void Painter::Fill(int column, int row, int width, int height, char32_t ch, Paint paint) const {
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            Put(column + c, row + r, ch, paint);
}

void Painter::Shade(int column, int row, int width, int height) const {
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int x = left_ + column + c;
            const int y = top_ + row + r;
            if (clip_.Contains(x, y))
                display_.SetPaint(x, y, Paint::Shadow);
        }
}

void Painter::Box(int column, int row, int width, int height, const BoxChars &b,
                  Paint paint) const {
    const int right = column + width - 1;
    const int bottom = row + height - 1;
    // The sides stop short of the corners. A box of width 5 at column 2 has right = 6, so this
    // fills columns 3 to 5; a width of 2 leaves nothing to fill.
    for (int c = column + 1; c < right; ++c) {
        Put(c, row, b.horizontal, paint);
        Put(c, bottom, b.horizontal, paint);
    }
    for (int r = row + 1; r < bottom; ++r) {
        Put(column, r, b.vertical, paint);
        Put(right, r, b.vertical, paint);
    }
    Put(column, row, b.topLeft, paint);
    Put(right, row, b.topRight, paint);
    Put(column, bottom, b.bottomLeft, paint);
    Put(right, bottom, b.bottomRight, paint);
}

void Painter::Cursor(int column, int row) const {
    display_.SetCursor(left_ + column, top_ + row, true);
}

Object::Object(ObjectClass cls) : class_(cls) {}

Object::~Object() = default;

void Object::SetText(std::string_view text) {
    text_.assign(text);
}

Window *Object::TopWindow() {
    Object *o = this;
    while (o->parent_)
        o = o->parent_;
    // The class tag alone decides the cast, so only objects derived from Window may carry
    // ObjectClass::Window.
    return o->class_ == ObjectClass::Window ? static_cast<Window *>(o) : nullptr;
}

const Window *Object::TopWindow() const {
    return const_cast<Object *>(this)->TopWindow();
}

Object *Object::Add(std::unique_ptr<Object> child) {
    if (!child)
        return nullptr;
    Object *raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // The hook runs last, when the child is already linked and in the list, so an override finds
    // the tree complete.
    ChildAdded(raw);
    return raw;
}

std::unique_ptr<Object> Object::Subtract(Object *child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto &p) { return p.get() == child; });
    if (it == children_.end())
        return nullptr;
    // The window must hear of it while the child is still in the tree. ForgetObject may not change
    // children_, because `it` is used again below.
    if (Window *w = TopWindow())
        w->ForgetObject(child);
    std::unique_ptr<Object> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    // `out` still owns the child here, so the hook gets a living object that no longer has a
    // parent.
    ChildRemoved(out.get());
    return out;
}

std::unique_ptr<Object> Object::Replace(Object *child, std::unique_ptr<Object> by) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto &p) { return p.get() == child; });
    if (it == children_.end() || !by)
        return nullptr;
    if (Window *w = TopWindow())
        w->ForgetObject(child);
    std::unique_ptr<Object> out = std::move(*it);
    out->parent_ = nullptr;
    ChildRemoved(out.get());
    Object *raw = by.get();
    raw->parent_ = this;
    *it = std::move(by);
    ChildAdded(raw);
    return out;
}

// A child is tested before its own descendants and the first match wins, so of two equal numbers
// the earlier branch is found. As numbers start at 0, Find(0) gives the first object without one.
Object *Object::Find(int wanted) const {
    for (const auto &c : children_) {
        if (c->number == wanted)
            return c.get();
        if (Object *o = c->Find(wanted))
            return o;
    }
    return nullptr;
}

Object *Object::Find(std::string_view wanted) const {
    for (const auto &c : children_) {
        if (c->name == wanted)
            return c.get();
        if (Object *o = c->Find(wanted))
            return o;
    }
    return nullptr;
}

bool Object::IsSelectable() const {
    if (!CanBeCurrent() || (flags & OF_NON_SELECTABLE) || !enabled_)
        return false;
    // A disabled ancestor blocks the whole branch without touching the flags below it, so enabling
    // it again restores each object's own state.
    for (const Object *p = parent_; p; p = p->parent_)
        if (!p->enabled_)
            return false;
    return true;
}

bool Object::IsCurrent() const {
    const Object *o = this;
    while (o->parent_)
        o = o->parent_;
    return o->class_ == ObjectClass::Window && static_cast<const Window *>(o)->Current() == this;
}

void Object::Redraw() {
    Window *w = TopWindow();
    if (w && Env().windowManager && Env().windowManager->Holds(w))
        Env().windowManager->Refresh();
}

int Object::CallUser(Event &event, int callCode) {
    return userFunction ? userFunction(this, event, callCode) : 0;
}

char32_t Object::HotKey() const {
    return HotLetter(text_);
}

// Adds the origins of all ancestors. An object at (3, 2) in a group at (10, 5) in a window at (20,
// 4) lands at (33, 11); the size is kept and nothing is clipped.
Rect Object::ScreenRect() const {
    Rect r = place;
    for (const Object *p = parent_; p; p = p->parent_) {
        r.left += p->place.left;
        r.top += p->place.top;
    }
    return r;
}

// Children are painted in list order, so a later one covers an earlier one where they overlap. An
// override that still wants its children drawn has to call this.
void Object::Draw(const Painter &painter) const {
    for (const auto &c : children_)
        c->Draw(painter.At(c->place.left, c->place.top));
}

int Object::HandleEvent(Event &) {
    return KIT_UNKNOWN;
}

int Object::Press(Event &) {
    return KIT_UNKNOWN;
}

bool Object::CursorAt(Point &) const {
    return false;
}

// A key with a modifier keeps its code E_KEY. Any mouse event other than a double click becomes
// KIT_SELECT, so a caller must sort out the other kinds first.
int MapToChoice(const Event &event) {
    if (event.code == E_KEY && event.modifiers == 0 &&
        (event.key == KEY_ENTER || event.key == U' '))
        return KIT_SELECT;
    if (event.code == E_MOUSE)
        return event.rawCode == RAW_DOUBLE_CLICK ? KIT_ACTIVATE : KIT_SELECT;
    return event.code;
}

} // namespace kit
