// Numbered window properties: storing, reading back, and the two that change a control's look
// (its border and its content indent).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "pixels.h"
#include "skin_host.h"
#include "winprop/winprop.h"

using skintest::SkinHost;

namespace {

// Makes a visible child control at (10, 10). The default size of 120 by 80 is what the client
// sizes expected below are worked out from. No test destroys the control itself, since Windows
// destroys child windows along with their parent.
HWND child(HWND parent, const char* cls, DWORD style, DWORD exStyle = 0, int w = 120, int h = 80) {
    return CreateWindowExA(exStyle, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                           nullptr, nullptr, nullptr);
}

// GetClientRect reports left and top as zero, so right and bottom are already the width and
// height.
SIZE clientSize(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

// Where the client area starts inside the window rectangle.
POINT clientOffset(HWND window) {
    RECT w;
    GetWindowRect(window, &w);
    // The client origin is turned into screen coordinates so that it can be subtracted from the
    // window rectangle. A control without a frame gives (0, 0), and one with a 2 pixel edge gives
    // (2, 2).
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return {origin.x - w.left, origin.y - w.top};
}

}  // namespace

TEST(WindowProperty, StoresWhatItAcceptsAndReadsItBack) {
    SkinHost host(200, 120);
    HWND list = child(host.hwnd(), "LISTBOX", 0);
    // The stored field is both the expected return value and the switch for what a later read must
    // give: the new value after 1, the earlier one after 0.
    struct Row {
        const char* name;
        int number;
        std::int32_t value;
        int stored;
    };
    // The order matters, because one list keeps its properties from row to row. A refused border
    // of 3 comes after an accepted 2, so the read must still give 2 and not the default.
    const Row rows[] = {
        {"border none", kPropSkinBorder, 0, 1},
        {"border sunken", kPropSkinBorder, 2, 1},
        {"border unknown", kPropSkinBorder, 3, 0},
        {"border negative", kPropSkinBorder, -1, 0},
        {"indent 4", kPropItemIndent, 4, 1},
        {"indent 0", kPropItemIndent, 0, 1},
        {"indent too wide", kPropItemIndent, kMaxItemIndent + 1, 0},
        {"indent negative", kPropItemIndent, -4, 0},
        {"plain number", 7, 123456789, 1},
        {"plain negative", 200, -5, 1},
        {"largest number", kMaxPropNumber, 1, 1},
        {"number too large", kMaxPropNumber + 1, 1, 0},
        {"negative number", -1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Read before the attempt, so a refusal can be checked against the real earlier state. The
        // default of -99 is not a value in the table, so it shows that nothing is stored under
        // that number.
        std::int32_t before = kxWindowProperty(list, row.number, -99);
        std::int32_t value = row.value;
        EXPECT_EQ(KXSETWINDOWPROPERTY(list, row.number, value), row.stored);
        EXPECT_EQ(value, row.value) << "the caller's variable is left alone";
        EXPECT_EQ(kxWindowProperty(list, row.number, -99), row.stored ? row.value : before);
    }
    std::int32_t value = 1;
    EXPECT_EQ(KXSETWINDOWPROPERTY(nullptr, 1, value), 0);
    EXPECT_EQ(KXSETWINDOWPROPERTY(reinterpret_cast<HWND>(0x7FFF0), 1, value), 0);
    EXPECT_EQ(kxWindowProperty(nullptr, 1, 42), 42);
}

// The default given to the read differs from the stored value, so the two cases can be told apart:
// -1 before the store, 0 after it.
TEST(WindowProperty, AStoredZeroIsNotAMissingValue) {
    SkinHost host(100, 100);
    HWND list = child(host.hwnd(), "LISTBOX", 0);
    EXPECT_EQ(kxWindowProperty(list, 9, -1), -1);
    std::int32_t zero = 0;
    ASSERT_EQ(KXSETWINDOWPROPERTY(list, 9, zero), 1);
    EXPECT_EQ(kxWindowProperty(list, 9, -1), 0);
    EXPECT_EQ(kxWindowProperty(host.hwnd(), 9, -1), -1) << "properties are per window";
}

TEST(WindowProperty, BorderPropertySetsTheControlsOwnBorder) {
    SkinHost host(200, 120);
    // The list starts with all three border styles set, so the first row, kind 0, has to strip
    // them rather than find them already gone.
    HWND list = child(host.hwnd(), "LISTBOX", WS_BORDER, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    struct Row {
        std::int32_t kind;
        bool border;
        bool clientEdge;
        int frame;  // pixels of frame on each side
    };
    // Kind 0 comes back at the end to check that the edge set by kind 2 is removed again. The
    // frame widths come from the system metrics, because they depend on the display settings.
    const Row rows[] = {
        {0, false, false, 0},
        {1, true, false, GetSystemMetrics(SM_CXBORDER)},
        {2, false, true, GetSystemMetrics(SM_CXEDGE)},
        {0, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        std::int32_t value = row.kind;
        ASSERT_EQ(KXSETWINDOWPROPERTY(list, kPropSkinBorder, value), 1);
        LONG style = GetWindowLongA(list, GWL_STYLE);
        LONG exStyle = GetWindowLongA(list, GWL_EXSTYLE);
        EXPECT_EQ((style & WS_BORDER) != 0, row.border);
        EXPECT_EQ((exStyle & WS_EX_CLIENTEDGE) != 0, row.clientEdge);
        EXPECT_EQ(exStyle & WS_EX_STATICEDGE, 0);
        EXPECT_EQ(clientOffset(list).x, row.frame) << "the frame is recomputed at once";
        // The frame takes its width from both sides. With an edge of 2 pixels the 120 pixel list
        // keeps 120 - 2 * 2 = 116. Height is left out, as this list may round its own to whole
        // items.
        EXPECT_EQ(clientSize(list).cx, 120 - 2 * row.frame);
    }
}

TEST(WindowProperty, BorderPropertyLeavesTopLevelWindowsAlone) {
    HWND popup = CreateWindowExA(WS_EX_CLIENTEDGE, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 100,
                                 80, nullptr, nullptr, nullptr, nullptr);
    // Kind 0 is accepted for a child control and clears its border. Here the call must return 0
    // and leave both styles set.
    std::int32_t none = 0;
    EXPECT_EQ(KXSETWINDOWPROPERTY(popup, kPropSkinBorder, none), 0);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the masked style is compared with
    // the whole value. A test for nonzero would still pass after the border bit was lost.
    EXPECT_EQ(GetWindowLongA(popup, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    DestroyWindow(popup);
}

TEST(WindowProperty, IndentMovesAListsItemsRightInItsOwnBackground) {
    SkinHost host(200, 120);
    // LBS_NOINTEGRALHEIGHT stops the list from shrinking to a whole number of items, which the
    // exact client height of 80 below relies on.
    HWND list = child(host.hwnd(), "LISTBOX", LBS_NOINTEGRALHEIGHT);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("WWWW"));
    ASSERT_EQ(clientOffset(list).x, 0);
    std::int32_t indent = 4;
    ASSERT_EQ(KXSETWINDOWPROPERTY(list, kPropItemIndent, indent), 1);
    EXPECT_EQ(clientOffset(list).x, 4);
    EXPECT_EQ(clientOffset(list).y, 0) << "left only";
    EXPECT_EQ(clientSize(list).cx, 116);
    EXPECT_EQ(clientSize(list).cy, 80);

    host.redraw();
    kxtest::Capture c = kxtest::captureWindow(list);
    const COLORREF ground = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(c.count({0, 0, 4, 80}, ground), 4 * 80) << "the strip is the list's background";
    ASSERT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), 0);
    host.redraw();
    c = kxtest::captureWindow(list);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(c.count({0, 0, 4, 80}, highlight), 0) << "the selection starts after the strip";
    EXPECT_GT(c.count({4, 0, 120, 16}, highlight), 50);

    // The indent comes off the new width: 150 - 4 = 146. SWP_NOMOVE makes the call ignore the zero
    // position.
    SetWindowPos(list, nullptr, 0, 0, 150, 80, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(clientSize(list).cx, 146) << "kept through a resize";
    indent = 0;
    ASSERT_EQ(KXSETWINDOWPROPERTY(list, kPropItemIndent, indent), 1);
    EXPECT_EQ(clientOffset(list).x, 0);
    EXPECT_EQ(clientSize(list).cx, 150);
}

TEST(WindowProperty, IndentIsAnEditsLeftMargin) {
    SkinHost host(200, 60);
    HWND edit = child(host.hwnd(), "EDIT", ES_AUTOHSCROLL, 0, 150, 20);
    std::int32_t indent = 6;
    ASSERT_EQ(KXSETWINDOWPROPERTY(edit, kPropItemIndent, indent), 1);
    // EM_GETMARGINS returns the left margin in the low word and the right one in the high word.
    EXPECT_EQ(LOWORD(SendMessageA(edit, EM_GETMARGINS, 0, 0)), 6);
}
