#include "lists/listfill.h"

namespace lists {

RedrawPause::RedrawPause(HWND list) : list_(IsWindow(list) ? list : nullptr) {
    if (list_) SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
}

// A shown list redraws its horizontal scroll bar as soon as the extent changes, even with its
// redraw paused (milliseconds under a visual style), and the end of the pause redraws both
// scroll bars in their final state again. So the extent is set while the list counts as hidden,
// which leaves its frame to be painted later; the end of the pause has drawn the frame by then,
// so that later frame paint is dropped and only the items are painted again.
void RedrawPause::endWithExtent(int extent) {
    if (!list_ || !IsWindow(list_)) return;
    const bool shown = IsWindowVisible(list_);
    if (shown) DefWindowProcW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    if (!shown) return;
    DefWindowProcW(list_, WM_SETREDRAW, TRUE, 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list_, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    InvalidateRect(list_, nullptr, TRUE);
    list_ = nullptr;
}

RedrawPause::~RedrawPause() {
    if (!list_ || !IsWindow(list_)) return;
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

SliceClock::SliceClock(DWORD budget) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start_);
    budget_ = frequency.QuadPart * budget / 1000;
}

bool SliceClock::spent() const {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart - start_.QuadPart >= budget_;
}

NameWidths::NameWidths(HWND list, HFONT font, std::size_t names) {
    constexpr std::size_t kTableUnits = 256;
    if (names <= kTableUnits) return;
    const TQTextMeasure measure(list, font);
    table_.assign(kTableUnits, 0);
    for (std::size_t unit = 1; unit < kTableUnits; ++unit) {
        const wchar_t c = static_cast<wchar_t>(unit);
        table_[unit] = measure.width(std::wstring_view(&c, 1));
    }
}

int NameWidths::width(const TQTextMeasure& measure, std::wstring_view name) const {
    if (table_.empty()) return measure.width(name);
    int width = 0;
    for (const wchar_t c : name) {
        // Beyond Latin-1 a text may join or combine characters: measured whole.
        if (c >= 0x100) return measure.width(name);
        width += table_[c];
    }
    return width;
}

}  // namespace lists
