// A vertical list of entries: the current entry, the chosen (selected) entries, scrolling
// by keys, wheel and scroll bar, and search by the first letter. Entries are plain data
// set all at once (20 000 file names are fine: only the visible rows are drawn), or, for
// the few lists that want them, child objects whose user functions the list calls.
// An entry's text is shown as it stands (a '~' is a character, not a hot-letter mark);
// a text wider than the list is shown shortened at its start.
#ifndef VELM_PLATFORM_KIT_LIST_H
#define VELM_PLATFORM_KIT_LIST_H

#include "platform/kit/object.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

struct ListEntry {
    std::string text;
    int column = 0;         // cells the text stands in from the list's left edge
    unsigned userFlags = 0; // free for the program
    bool selected = false;
};

// What the list tells its owner (VerticalList::onNotice).
enum class ListNotice {
    Current,    // the entry became the current one
    Selected,   // the entry was chosen
    Deselected, // the entry stopped being chosen
    Activated,  // Enter or a double click on the entry
};

// Keys while the list is current: arrows, PgUp, PgDn, Home and End move the current entry
// (with Shift they also choose every entry passed, in a list with OF_MULTI_SELECT); a
// letter moves to the next entry starting with it; Space chooses the current entry (a
// multi-select list toggles it); Enter activates it. A click chooses the entry under the
// pointer (Shift+click: the entries from the current one to it), a double click activates
// it; the wheel and the scroll bar scroll without choosing. A single-choice list keeps at
// most one entry chosen.
class VerticalList : public Object {
  public:
    VerticalList() : Object(ObjectClass::VerticalList) {}

    // Called after every change the user makes, and after the program's SetCurrentIndex,
    // SelectEntry and SelectAll (setting, adding or removing entries tells nothing). The
    // handler may read the list; to change its entries it puts an event and does it there.
    std::function<void(VerticalList &list, ListNotice notice, int index)> onNotice;

    // Entries by index, 0 first. Setting the entries keeps the order given (a list with
    // OF_SORTED sorts them by text) and makes entry 0 current.
    void SetEntries(std::vector<ListEntry> entries);
    void SetEntries(std::vector<std::string> texts);
    // Adds one entry (in text order in a list with OF_SORTED, else at the end); returns
    // its index.
    int AddEntry(ListEntry entry);
    void RemoveEntry(int index);
    // Removes every entry, child objects included.
    void ClearEntries();
    // Overwrites the storage of every entry's text (names that should leave no copy)
    // and leaves `width` blanks in its place.
    void BlankEntries(std::size_t width);
    int EntryCount() const { return static_cast<int>(rows_.size()); }
    const std::string &EntryText(int index) const;
    unsigned EntryUserFlags(int index) const;

    // -1 when the list is empty.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    bool IsEntrySelected(int index) const;
    void SelectEntry(int index, bool on);
    std::vector<int> SelectedIndexes() const;
    void SelectAll(bool on = true);
    void ClearSelection() { SelectAll(false); }
    // The first entry shown.
    int TopIndex() const { return top_; }

    // Entries as child objects (buttons): each gets KIT_CURRENT / KIT_NOT_CURRENT,
    // KIT_SELECT and KIT_ACTIVATE through its user function and, with OF_SEND_MESSAGE,
    // puts its value with its text as payload when chosen or activated. The compare
    // function orders them as they are added (after every entry comparing lower or equal).
    CompareFunction compareFunction = nullptr;
    std::vector<Object *> Entries() const;
    Object *CurrentEntry() const;
    void SetCurrentEntry(Object *entry, Event *cause = nullptr);

    bool CanBeCurrent() const override { return true; }
    void Draw(const Painter &painter) const override;
    int HandleEvent(Event &event) override;
    int Press(Event &) override { return KIT_UNKNOWN; }
    void ChildAdded(Object *child) override;
    void ChildRemoved(Object *child) override;

  protected:
    explicit VerticalList(ObjectClass cls) : Object(cls) {}
    // Makes `index` current and scrolls it into view.
    void MoveTo(int index, Event &cause);
    // Space, a click or Enter on an entry: code KIT_SELECT or KIT_ACTIVATE.
    void Choose(int index, int code, Event &cause);

  private:
    // One row: a data entry, or a child object standing in for one.
    struct Row {
        ListEntry entry;
        Object *object = nullptr;
        const std::string &Text() const { return object ? object->Text() : entry.text; }
    };
    int Height() const { return place.height > 0 ? place.height : 1; }
    bool HasScrollBar() const;
    int TextWidth() const { return place.width - (HasScrollBar() ? 1 : 0); }
    void ScrollTo(int top);
    void SetSelectedAt(int index, bool on);
    void Extend(int from, int to);
    int FindByLetter(char32_t letter) const;
    int HandleMouse(Event &event);
    void ClickScrollBar(int row);
    void RebuildObjectRows();

    std::vector<Row> rows_;
    int current_ = 0;
    int top_ = 0;
    // Shift+movement: where it started and which entries were chosen before.
    int anchor_ = -1;
    std::vector<bool> chosenBefore_;
};

} // namespace kit

#endif
