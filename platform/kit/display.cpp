/*
 * Holds the screen as one row-major vector of cells: painting calls change it, and At reads it
 * back. Painting outside the grid is dropped and reading there yields a blank cell, so callers
 * need not clip. The display built last is the one Env() names.
 */
#include "platform/kit/display.h"

#include "platform/kit/environment.h"
#include "platform/kit/text_cells.h"

namespace kit {

Display::Display(int columns, int lines) {
    ResizeGrid(columns, lines);
    Env().display = this;
}

Display::~Display() {
    // A display built later may have taken the entry, which must then stay.
    if (Env().display == this)
        Env().display = nullptr;
}

void Display::ResizeGrid(int columns, int lines) {
    // At least one cell remains: 0 by -3 becomes 1 by 1, so the product below is never taken from
    // a negative size.
    columns_ = columns < 1 ? 1 : columns;
    lines_ = lines < 1 ? 1 : lines;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(lines_), Cell{});
}

void Display::Put(int column, int row, char32_t ch, Paint paint) {
    if (column < 0 || row < 0 || column >= columns_ || row >= lines_)
        return;
    if (ch < U' ' || (ch >= 0x7F && ch < 0xA0))
        ch = U'?';
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column)] = Cell{ch, paint};
}

void Display::SetPaint(int column, int row, Paint paint) {
    if (column < 0 || row < 0 || column >= columns_ || row >= lines_)
        return;
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column)]
        .paint = paint;
}

const Cell &Display::At(int column, int row) const {
    static const Cell outside{};
    if (column < 0 || row < 0 || column >= columns_ || row >= lines_)
        return outside;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
}

void Display::Clear(Paint paint) {
    for (Cell &c : cells_)
        c = Cell{U' ', paint};
}

void Display::ShowTooSmall() {
    Clear(Paint::Desktop);
    SetCursor(0, 0, false);
    const std::u32string text = DecodeUtf8(SCREEN_TOO_SMALL_TEXT);
    const int width = static_cast<int>(text.size());
    // In 60 columns the 46 characters start at column 7; in 40 they start at 0 and Put drops the
    // last six.
    const int left = width < columns_ ? (columns_ - width) / 2 : 0;
    for (int i = 0; i < width; ++i)
        Put(left + i, lines_ / 2, text[static_cast<std::size_t>(i)], Paint::Desktop);
}

void Display::SetCursor(int column, int row, bool visible) {
    cursor_ = {column, row};
    cursorVisible_ = visible;
}

} // namespace kit
