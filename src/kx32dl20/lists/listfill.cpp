#include "lists/listfill.h"

namespace lists {

RedrawPause::RedrawPause(HWND list) : list_(IsWindow(list) ? list : nullptr) {
    if (list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
}

// A shown list redraws its horizontal scroll bar as soon as the extent changes, even with its
// redraw paused (milliseconds under a visual style), and the end of the pause redraws both
// scroll bars in their final state again. So the extent is set while the list counts as hidden,
// which leaves its frame to be painted later; the end of the pause has drawn the frame by then,
// so that later frame paint is dropped and only the items are painted again.
void RedrawPause::endWithExtent(int extent) {
    if (!list_ || !IsWindow(list_)) return;
    const bool shown = IsWindowVisible(list_);
    if (shown) DefWindowProcA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    if (!shown) return;
    DefWindowProcA(list_, WM_SETREDRAW, TRUE, 0);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list_, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    InvalidateRect(list_, nullptr, TRUE);
    list_ = nullptr;
}

RedrawPause::~RedrawPause() {
    if (!list_ || !IsWindow(list_)) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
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
    constexpr std::size_t kTableBytes = 256;
    CPINFO info{};
    if (names <= kTableBytes || !GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 1) return;
    const TQTextMeasure measure(list, font);
    table_.assign(kTableBytes, 0);
    for (std::size_t b = 1; b < kTableBytes; ++b) {
        const char c = static_cast<char>(b);
        table_[b] = measure.width(std::string_view(&c, 1));
    }
}

int NameWidths::width(const TQTextMeasure& measure, std::string_view name) const {
    if (table_.empty()) return measure.width(name);
    int width = 0;
    for (const char c : name) width += table_[static_cast<unsigned char>(c)];
    return width;
}

}  // namespace lists
