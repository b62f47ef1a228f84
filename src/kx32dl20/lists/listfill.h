// What the file list and the folder list share while they fill: a list that does not repaint
// during the fill, a clock for the fill's slices, and the widths of the names it adds.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "namelist.h"
#include "platform/outside.h"

namespace lists {

// The longest one slice of a fill holds the UI thread, in milliseconds: well inside a frame,
// so input and paints between slices are not held back.
constexpr DWORD kSliceBudget = 8;

// Turns a list's repainting off for one fill. A visible list box that repaints after every
// added entry costs milliseconds per entry; the list is repainted once when the guard ends.
class RedrawPause {
public:
    explicit RedrawPause(HWND list);
    ~RedrawPause();
    // Ends the pause with the list's horizontal extent set to extent, drawing the scroll bars
    // once, in their final state.
    void endWithExtent(int extent);
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND list_;
};

// The time one slice of a fill has had, by the performance counter: the tick count moves in
// steps of up to 16 ms on some systems, twice a slice.
class SliceClock {
public:
    explicit SliceClock(DWORD budget);
    bool spent() const;

private:
    LARGE_INTEGER start_{};
    LONGLONG budget_ = 0;
};

// The widths of the names a list is filled with, in its font. In a big list a name of Latin-1
// characters is summed from a table of their 256 widths (a text's extent is then the sum of its
// characters' advances, and a big folder measured name by name costs more than its whole
// listing); any other name is measured whole, so joined or combined characters measure right.
// The table is made once a fill; measure is the slice's own (a window's DC is not held across
// the messages between slices).
class NameWidths {
public:
    NameWidths() = default;
    // measure.width(text) gives a text's width in the list's font (TQTextMeasure's form).
    template <class Measure>
    NameWidths(const Measure& measure, std::size_t names);
    template <class Measure>
    int width(const Measure& measure, std::wstring_view name) const;

private:
    static constexpr std::size_t kTableUnits = 256;
    std::vector<int> table_;  // by unit below 0x100; empty when names are measured one by one
};

template <class Measure>
NameWidths::NameWidths(const Measure& measure, std::size_t names) {
    if (names <= kTableUnits) return;
    table_.assign(kTableUnits, 0);
    for (std::size_t unit = 1; unit < kTableUnits; ++unit) {
        const wchar_t c = static_cast<wchar_t>(unit);
        table_[unit] = measure.width(std::wstring_view(&c, 1));
    }
}

template <class Measure>
int NameWidths::width(const Measure& measure, std::wstring_view name) const {
    if (table_.empty()) return measure.width(name);
    int width = 0;
    for (const wchar_t c : name) {
        // Beyond Latin-1 a text may join or combine characters: measured whole.
        if (c >= 0x100) return measure.width(name);
        width += table_[c];
    }
    return width;
}

// The width of the widest of names (from element 1) in font, measured on the screen: any thread
// may measure a listing it made.
int namesExtent(const kx::NameList& names, HFONT font);

}  // namespace lists
