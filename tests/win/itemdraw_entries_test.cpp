// Folder entries measured and drawn: 16-pixel items, the copied white strip, the icon and name
// positions by item code, the current drive in dark red, and focus-only selection.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "listframe.h"
#include "lists/folderlist.h"
#include "platform/outside.h"
#include "window/itemdraw.h"

namespace {

// Draws folder list entries into an off-screen bitmap and judges the result by its pixels. The
// fixture adds entries to a real list box, with a white strip's handle as item data, then packs a
// draw record and hands its address to drawFolderItem as a window message would. Canvas holds the
// target pixels, so a test can compare whole snapshots or count a colour in some columns. The
// current drive comes from session().searchMask, which tests set before drawing.
constexpr int kWidth = 160;
constexpr int kHeight = 16;
constexpr COLORREF kDarkRed = RGB(192, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC over a top-down 32-bit DIB, with the picker's font selected.
class Canvas {
public:
    Canvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        // A negative height puts row 0 at the top, which the index y * kWidth + x relies on. At 32
        // bits a pixel, rows have no padding either.
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, TQDEFAULTFONT());
    }
    // The old objects go back first, because GDI does not delete a bitmap that is still selected
    // into a DC. The font is only deselected, since Canvas did not create it.
    ~Canvas() {
        SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // A copy would share the handles, and both destructors would then delete them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    void fill(COLORREF colour) {
        // GDI may batch its calls, so it is flushed before the bitmap's memory is touched
        // directly; otherwise a pending drawing could land after the fill.
        GdiFlush();
        for (int i = 0; i < kWidth * kHeight; ++i) pixels()[i] = toPixel(colour);
    }
    COLORREF at(int x, int y) const {
        GdiFlush();
        const std::uint32_t p = pixels()[y * kWidth + x];
        // The DIB keeps red in the high byte and COLORREF keeps it in the low one: kDarkRed is
        // 0x0000C0 as a COLORREF but 0xC00000 in the bitmap.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<std::uint32_t> snapshot() const {
        GdiFlush();
        return std::vector<std::uint32_t>(pixels(), pixels() + kWidth * kHeight);
    }
    // Pixels of colour in columns [x0, x1).
    int count(COLORREF colour, int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
        return n;
    }

private:
    static std::uint32_t toPixel(COLORREF c) {
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(bits_); }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

class ItemDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
        // A white strip as the folder fill makes it.
        const HDC screen = GetDC(nullptr);
        white_ = CreateCompatibleBitmap(screen, kWidth + 20, kHeight);
        ReleaseDC(nullptr, screen);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, white_);
        const RECT all = {0, 0, kWidth + 20, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A bitmap can be selected into only one DC at a time, so the strip is released here
        // before any drawing code needs it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    void TearDown() override {
        // The list goes before the strip, because its entries hold the strip's handle as their
        // item data.
        frame_.reset();
        DeleteObject(white_);
    }

    // Appends an entry carrying the white strip (or data) and returns its index.
    UINT add(const std::string& text, LPARAM data = -1) {
        const HWND list = frame_->folderList;
        const LRESULT index =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The data is attached at the index the list reports, so it reaches the right entry even
        // if the list does not append at the end.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
                     data == -1 ? reinterpret_cast<LPARAM>(white_) : data);
        return static_cast<UINT>(index);
    }
    bool draw(Canvas& canvas, UINT item, UINT action, UINT state = 0, UINT type = ODT_LISTBOX) {
        DRAWITEMSTRUCT record{};
        record.CtlType = type;
        record.CtlID = 2;
        record.itemID = item;
        record.itemAction = action;
        record.itemState = state;
        record.hwndItem = frame_->folderList;
        record.hDC = canvas.dc();
        // The rectangle is at the origin whatever the item index, so entries drawn on one canvas
        // cover each other.
        record.rcItem = {0, 0, kWidth, kHeight};
        return drawFolderItem(reinterpret_cast<LPARAM>(&record));
    }

    std::unique_ptr<kxtest::ListFrame> frame_;
    HBITMAP white_ = nullptr;
};

TEST(ItemMeasure, OnlyListBoxRecordsAreMeasured) {
    struct Row {
        const char* name;
        UINT type;
        bool handled;
        UINT height;
    };
    const Row rows[] = {
        {"list box", ODT_LISTBOX, true, 16},
        {"combo box", ODT_COMBOBOX, false, 99},
        {"menu", ODT_MENU, false, 99},
        {"button", ODT_BUTTON, false, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MEASUREITEMSTRUCT record{};
        record.CtlType = row.type;
        // The height is preset to 99 so that a refused record can be seen to come back unchanged,
        // not merely reported as unhandled.
        record.itemHeight = 99;
        EXPECT_EQ(measureFolderItem(reinterpret_cast<LPARAM>(&record)), row.handled);
        EXPECT_EQ(record.itemHeight, row.height);
    }
    EXPECT_FALSE(measureFolderItem(0));
    EXPECT_FALSE(drawFolderItem(0));
}

TEST_F(ItemDrawTest, RealListItemsAreSixteenHighWhateverTheFont) {
    TEXTMETRICA metrics{};
    const HDC dc = GetDC(frame_->folderList);
    const HGDIOBJ old = SelectObject(dc, TQDEFAULTFONT());
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(frame_->folderList, dc);
    // If the font itself were 16 high, the next check could pass without the item height being set
    // by the measuring code.
    EXPECT_NE(metrics.tmHeight, 16);
    EXPECT_EQ(SendMessageA(frame_->folderList, LB_GETITEMHEIGHT, 0, 0), 16);
}

// Each entry is compared with the same strip drawn by hand: white, the code's icon at its x
// and the name at its x in its colour.
TEST_F(ItemDrawTest, IconAndNamePositionsFollowTheItemCode) {
    struct Row {
        const char* name;
        std::string text;
        int code;
        int iconX;  // -1: none
        std::string shown;
        int nameX;
        COLORREF colour;
    };
    session().searchMask =
        kxtest::wide("c:\\DATA\\*.*");  // the current drive is C, whatever its case
    const Row rows[] = {
        {"current fixed drive", "C|\x08", 8, 2, "C", 35, kDarkRed},
        {"other fixed drive", "D|\x08", 8, 2, "D", 35, kBlack},
        {"floppy drive", "A|\x07", 7, 2, "A", 36, kBlack},
        {"other kind of drive", "E|\x09", 9, 2, "E", 36, kBlack},
        {"parent entry", "DATA|\x0A", 10, 9, "DATA", 34, kBlack},
        {"sub-folder", "sub|\x0B", 11, 9, "sub", 34, kBlack},
        {"sub-folder named like the drive", "c|\x0B", 11, 9, "c", 34, kBlack},
        {"no bar: whole text at 0", "plain", -1, -1, "plain", 0, kBlack},
        {"unknown code", "odd|\x05", 5, -1, "odd", 0, kBlack},
        {"trailing blanks dropped", std::string("C|\x08  \0", 6), 8, 2, "C", 35, kDarkRed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UINT item = add(row.text);
        Canvas drawn;
        drawn.fill(RGB(0, 128, 255));
        ASSERT_TRUE(draw(drawn, item, ODA_DRAWENTIRE));

        Canvas expected;
        expected.fill(kWhite);
        if (row.iconX >= 0) DrawIcon(expected.dc(), row.iconX, 1, KXICON(row.code));
        TEXTMETRICA metrics{};
        GetTextMetricsA(expected.dc(), &metrics);
        TQPRINT(expected.dc(), row.shown, row.nameX, (kHeight - metrics.tmHeight) / 2, row.colour,
                kWhite, TQDEFAULTFONT(), 1);
        EXPECT_EQ(drawn.snapshot(), expected.snapshot());
        if (row.colour == kDarkRed) {
            EXPECT_GT(drawn.count(kDarkRed, 30, kWidth), 0);
            EXPECT_EQ(drawn.count(kBlack, 30, kWidth), 0);
        }
    }
}

TEST_F(ItemDrawTest, DriveColouringFollowsTheMask) {
    const UINT c = add("C|\x08");
    const UINT z = add("Z|\x08");
    struct Row {
        const char* name;
        std::string mask;
        bool cRed;
        bool zRed;
    };
    const Row rows[] = {
        {"on C", "C:\\*.*", true, false},
        {"on z, lower case", "z:\\x\\*.*", false, true},
        {"no mask", "", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session().searchMask = kxtest::wide(row.mask);
        Canvas canvas;
        draw(canvas, c, ODA_DRAWENTIRE);
        EXPECT_EQ(canvas.count(kDarkRed, 30, kWidth) > 0, row.cRed);
        draw(canvas, z, ODA_DRAWENTIRE);
        EXPECT_EQ(canvas.count(kDarkRed, 30, kWidth) > 0, row.zRed);
    }
}

TEST_F(ItemDrawTest, SelectionShowsOnlyAsTheFocusRectangle) {
    const UINT item = add("sub|\x0B");
    Canvas canvas;
    canvas.fill(kWhite);
    ASSERT_TRUE(draw(canvas, item, ODA_DRAWENTIRE));
    const auto drawn = canvas.snapshot();

    struct Row {
        const char* name;
        UINT action;
        UINT state;
    };
    // These actions are reported as handled yet change no pixel; focus without the selected state
    // draws nothing.
    const Row untouched[] = {
        {"select, selected", ODA_SELECT, ODS_SELECTED},
        {"select, not selected", ODA_SELECT, 0},
        {"focus, not selected", ODA_FOCUS, ODS_FOCUS},
    };
    for (const Row& row : untouched) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(draw(canvas, item, row.action, row.state));
        EXPECT_EQ(canvas.snapshot(), drawn);
    }

    EXPECT_TRUE(draw(canvas, item, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS));
    const auto focused = canvas.snapshot();
    EXPECT_NE(focused, drawn);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The rectangle may touch only the outermost pixel on each side; everything inside
            // must match the picture before focus.
            const bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
            const size_t i = static_cast<size_t>(y * kWidth + x);
            if (!border) {
                ASSERT_EQ(focused[i], drawn[i]) << x << "," << y;
            }
        }
    }
    // Drawn by inverting: the second focus action takes it away again.
    EXPECT_TRUE(draw(canvas, item, ODA_FOCUS, ODS_SELECTED));
    EXPECT_EQ(canvas.snapshot(), drawn);
}

TEST_F(ItemDrawTest, RecordsWithoutAnEntryDrawNothingHarmful) {
    Canvas canvas;
    canvas.fill(RGB(1, 2, 3));
    const auto before = canvas.snapshot();
    // An empty list's focus request has no entry; an entry without a bitmap keeps the canvas
    // under its name; other control kinds are not handled.
    EXPECT_TRUE(draw(canvas, static_cast<UINT>(-1), ODA_DRAWENTIRE));
    // This must run before add() below, while the list is still empty.
    EXPECT_EQ(canvas.snapshot(), before);
    EXPECT_FALSE(draw(canvas, 0, ODA_DRAWENTIRE, 0, ODT_COMBOBOX));
    EXPECT_EQ(canvas.snapshot(), before);

    const UINT bare = add("bare|\x0B", 0);
    EXPECT_TRUE(draw(canvas, bare, ODA_DRAWENTIRE));
    // Both corners lie clear of the icon and the short name, so they show whether a background was
    // painted.
    EXPECT_EQ(canvas.at(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(canvas.at(kWidth - 1, kHeight - 1), RGB(1, 2, 3));
    EXPECT_TRUE(draw(canvas, 99, ODA_DRAWENTIRE));  // past the last entry
}

}  // namespace
