#include "lists/listfill.h"

#include <algorithm>

#include "handles.h"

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

namespace {

// Text widths in a memory DC of the screen: it belongs to no window and to no thread's cache
// of window DCs, so any thread may make one and nothing of it stays behind.
class ScreenMeasure {
public:
    explicit ScreenMeasure(HFONT font) : dc_(nullptr), font_(dc_.get(), font) {}
    int width(std::wstring_view text) const {
        SIZE size{};
        if (!dc_.get() || text.empty() ||
            !GetTextExtentPoint32W(dc_.get(), text.data(), static_cast<int>(text.size()), &size))
            return 0;
        return size.cx;
    }

private:
    kx::MemoryDc dc_;
    kx::SelectGuard font_;
};

}  // namespace

int namesExtent(const kx::NameList& names, HFONT font) {
    const std::size_t count = names.size() > 0 ? names.size() - 1 : 0;
    const ScreenMeasure measure(font);
    const NameWidths widths(measure, count);
    int extent = 0;
    for (std::size_t k = 1; k <= count; ++k) extent = std::max(extent, widths.width(measure, names[k]));
    return extent;
}

}  // namespace lists
