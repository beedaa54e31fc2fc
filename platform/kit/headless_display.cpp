/*
 * Plays a scripted user against an in-memory screen. The script calls queue items through Append,
 * and ReadInput takes them from the front, running steps itself and handing events to the caller.
 * Flush compares the grid with its copy from the previous flush to count changed rows.
 */
#include "platform/kit/headless_display.h"

#include "platform/kit/text_cells.h"

namespace kit {

HeadlessDisplay::HeadlessDisplay(int columns, int lines) : Display(columns, lines) {}

void HeadlessDisplay::Append(Item item) {
    item.busy = busy_;
    script_.push_back(std::move(item));
}

void HeadlessDisplay::WhileBusy(const std::function<void()> &script) {
    // Restoring the earlier value, not false, keeps an outer WhileBusy in force after a nested
    // one.
    const bool outer = busy_;
    busy_ = true;
    script();
    busy_ = outer;
}

void HeadlessDisplay::Key(char32_t key, int modifiers) {
    Append(Item{Event::Key(key, modifiers), {}, 0, 0});
}

void HeadlessDisplay::Type(std::string_view utf8) {
    for (char32_t c : DecodeUtf8(utf8))
        Key(c);
}

void HeadlessDisplay::Click(int column, int row, bool doubleClick) {
    Append(Item{Event::Mouse(column, row, doubleClick ? RAW_DOUBLE_CLICK : RAW_CLICK), {}, 0, 0});
}

void HeadlessDisplay::Post(const Event &event) {
    Append(Item{event, {}, 0, 0});
}

void HeadlessDisplay::Step(std::function<void()> step) {
    Append(Item{Event(), std::move(step), 0, 0});
}

void HeadlessDisplay::Resize(int columns, int lines) {
    Append(Item{Event(KIT_REDISPLAY), {}, columns, lines});
}

Input HeadlessDisplay::ReadInput(Event &event, bool wait) {
    while (!script_.empty()) {
        // The item stays queued for a later read that waits; this holds for steps and resizes too.
        if (!wait && !script_.front().busy)
            return Input::None;
        // Taken off the queue before it runs, so a step may itself append to the script.
        Item item = std::move(script_.front());
        script_.pop_front();
        if (item.step) {
            item.step();
            continue;
        }
        // The grid already has its new size when the caller sees KIT_REDISPLAY.
        if (item.columns > 0)
            ResizeGrid(item.columns, item.lines);
        event = std::move(item.event);
        return Input::Event;
    }
    return wait ? Input::Ended : Input::None;
}

void HeadlessDisplay::Flush() {
    ++flushes_;
    const auto columns = static_cast<std::size_t>(Columns());
    const auto lines = static_cast<std::size_t>(Lines());
    // The cell count alone is not enough: 80 by 25 and 100 by 20 both give 2000.
    if (flushed_.size() != columns * lines || rowWrites_.size() != lines) {
        // Put and Clear never store U'\0', so each row differs and counts as written in this
        // flush.
        flushed_.assign(columns * lines, Cell{U'\0', Paint::Desktop}); // a new screen: all rows
        // Rows that remain keep their earlier counts.
        rowWrites_.resize(lines);
    }
    for (std::size_t r = 0; r < lines; ++r) {
        bool changed = false;
        for (std::size_t c = 0; c < columns; ++c) {
            Cell &was = flushed_[r * columns + c];
            const Cell &now = At(static_cast<int>(c), static_cast<int>(r));
            changed |= was != now;
            was = now;
        }
        rowWrites_[r] += changed ? 1 : 0;
    }
}

int HeadlessDisplay::RowWrites(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rowWrites_.size()
               ? rowWrites_[static_cast<std::size_t>(row)]
               : 0;
}

std::string HeadlessDisplay::Row(int row) const {
    std::u32string line;
    // A row outside the grid reads as blanks and so gives an empty string.
    for (int c = 0; c < Columns(); ++c)
        line.push_back(At(c, row).ch);
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
    return EncodeUtf8(line);
}

std::string HeadlessDisplay::Text() const {
    std::string out;
    for (int r = 0; r < Lines(); ++r) {
        out += Row(r);
        out += '\n';
    }
    return out;
}

} // namespace kit
