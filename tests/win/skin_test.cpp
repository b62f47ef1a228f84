// The skin engine's colours, fonts, drawing calls, memory background bitmaps, TQGETBOX and
// control shortcuts.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "pixels.h"
#include "skin/skin.h"
#include "skin_host.h"

using kxtest::Capture;
using kxtest::captureClient;
using skintest::brightness;
using skintest::SkinHost;

namespace {

// Checks the skin's functions by what they leave behind: pixels, device context state, control
// contents, handles and the number of GDI objects. Drawing calls work on a Canvas, whose pixels
// are read back as a Capture, while calls that need a window get a SkinHost. Many tests keep their
// cases in a table of rows and put the row in a SCOPED_TRACE, so that a failure tells which case
// it was. Leak checks compare object counts taken before and after the calls.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC over a 32-bit DIB filled with one colour.
class Canvas {
public:
    Canvas(int width, int height, COLORREF ground) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, with y 0 first in memory.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's first bitmap is kept, because the destructor has to put it back.
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH brush = CreateSolidBrush(ground);
        RECT all = {0, 0, width, height};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    // The order matters: a bitmap cannot be deleted while it is selected into a DC, so the old one
    // goes back in first.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Capture capture() const { return kxtest::captureDc(dc_, width_, height_); }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The bounding box of the pixels of one colour.
RECT boundsOf(const Capture& capture, COLORREF colour) {
    // Starts inside out, so the first match sets all four sides. Right and bottom are exclusive: a
    // single match at (3, 4) gives {3, 4, 4, 5}. Without a match the box stays inverted.
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < capture.height(); ++y)
        for (int x = 0; x < capture.width(); ++x)
            if (capture.pixel(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// GetTempPathA ends its result with a backslash, so the name can follow directly.
std::string tempPath(const std::string& name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

}  // namespace

TEST(SkinColours, IndexesGiveTheSkinsTones) {
    COLORREF face = TQGETSYSCOLOR(kSkinFaceColour);
    COLORREF activeBand = TQGETSYSCOLOR(103);
    COLORREF inactiveBand = TQGETSYSCOLOR(104);
    EXPECT_EQ(TQGETSYSCOLOR(101), RGB(255, 255, 255));
    EXPECT_GT(GetBValue(activeBand), GetRValue(activeBand) + 40) << "active band is blue";
    // The sum of the channels goes up to 765 for white, so a band below 500 leaves white text a
    // difference of at least 266.
    EXPECT_LT(brightness(activeBand), 500) << "white text must stand out on it";
    // Only red and blue are compared, since a blue tint is what would set this band apart from
    // grey.
    EXPECT_LT(std::abs(GetRValue(inactiveBand) - GetBValue(inactiveBand)), 24) << "grey";
    EXPECT_LT(brightness(TQGETSYSCOLOR(102)) + 150, brightness(inactiveBand))
        << "inactive text is readable on the inactive band";
    EXPECT_LT(brightness(TQGETSYSCOLOR(113)), brightness(face) - 300) << "label text is dark";
    EXPECT_GE(brightness(TQGETSYSCOLOR(112)), brightness(face)) << "label highlight is light";
    EXPECT_GT(brightness(face), 600) << "a light theme";
}

TEST(SkinColours, OtherIndexesFallBack) {
    struct Row {
        int index;
        COLORREF expected;
    };
    // Samples the system's own indexes, with 0 and 30 as the ends, and then values outside them.
    // 31 is one past the system's range and 105 one past the inactive band's 104; these, like
    // negative and huge ones, give black.
    const Row rows[] = {
        {COLOR_WINDOW, GetSysColor(COLOR_WINDOW)},
        {COLOR_BTNFACE, GetSysColor(COLOR_BTNFACE)},
        {0, GetSysColor(0)},
        {30, GetSysColor(30)},
        {31, RGB(0, 0, 0)},
        {-1, RGB(0, 0, 0)},
        {105, RGB(0, 0, 0)},
        {INT_MAX, RGB(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(TQGETSYSCOLOR(row.index), row.expected);
    }
}

TEST(SkinFonts, ComeFromTheNonClientMetricsAndSurviveACallersDelete) {
    NONCLIENTMETRICSA metrics = {};
    // The call checks cbSize, so it has to be filled in beforehand.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    HFONT font = TQDEFAULTFONT();
    HFONT caption = TQCAPTIONFONT();
    ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    ASSERT_EQ(GetObjectType(caption), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(TQDEFAULTFONT(), font) << "made once";
    EXPECT_EQ(TQCAPTIONFONT(), caption);
    LOGFONTA message = {}, small = {};
    GetObjectA(font, sizeof(message), &message);
    GetObjectA(caption, sizeof(small), &small);
    EXPECT_EQ(message.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_STREQ(message.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(small.lfHeight, metrics.lfSmCaptionFont.lfHeight);
    EXPECT_STREQ(small.lfFaceName, metrics.lfSmCaptionFont.lfFaceName);

    // TQDELETEOBJECT clears the variable it is given, so a copy is passed and font keeps the
    // handle for the last check.
    HFONT variable = font;
    TQDELETEOBJECT(variable);
    EXPECT_EQ(variable, nullptr);
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << "the skin's font lives on";
}

TEST(SkinDrawing, FillRectCoversExactlyItsRectangle) {
    Canvas canvas(20, 20, kMagenta);
    // 5 by 4 pixels make 20, in columns 2 to 6 and rows 3 to 6.
    TQFILLRECT(canvas.dc(), 2, 3, 5, 4, kRed);
    // A zero width and a negative height must draw nothing, or the red count over the whole canvas
    // would exceed 20.
    TQFILLRECT(canvas.dc(), 12, 12, 0, 5, kRed);
    TQFILLRECT(canvas.dc(), 12, 12, 5, -3, kRed);
    Capture c = canvas.capture();
    // The same count for the canvas and for the rectangle means that no red pixel lies outside it.
    EXPECT_EQ(c.count({0, 0, 20, 20}, kRed), 20);
    EXPECT_EQ(c.count({2, 3, 7, 7}, kRed), 20);
    EXPECT_EQ(c.pixel(7, 3), kMagenta);
    EXPECT_EQ(c.pixel(2, 7), kMagenta);
}

TEST(SkinDrawing, EdgesFollowDrawEdgesGeometry) {
    // Each ring is checked on all four sides: 'D' darker than the face, 'L' at least as light,
    // '-' untouched. Rectangle (10, 10, 30, 20).
    struct Row {
        const char* name;
        int edge;
        int flags;
        const char* outer;  // top, left, bottom, right, top-right corner
        const char* inner;  // top, left, bottom, right
    };
    // The flags choose the sides: 15 draws all four, 2 the top and 12 the bottom and right. The
    // first edge is a single ring, so its inner samples stay untouched; the other two have a
    // second ring with the tones reversed.
    const Row rows[] = {
        {"sunken line", 2, 15, "DDLLL", "----"},
        {"etched", 6, 15, "DDLLL", "LLDD"},
        {"bump", 9, 15, "LLDDD", "DDLL"},
        {"bump, top only", 9, 2, "L----", "D---"},
        {"bump, bottom and right", 9, 12, "--DDD", "--LL"},
    };
    const int face = brightness(TQGETSYSCOLOR(kSkinFaceColour));
    // Magenta has to be sorted out first: its brightness of 510 would count as darker than the
    // light face.
    auto kind = [&](COLORREF c) {
        if (c == kMagenta) return '-';
        return brightness(c) < face ? 'D' : 'L';
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Canvas canvas(50, 40, kMagenta);
        TQDRAWEDGE(canvas.dc(), 10, 10, 30, 20, row.edge, row.flags);
        Capture c = canvas.capture();
        // The rectangle covers x 10 to 39 and y 10 to 29, hence 39 and 29 for the far sides. The
        // corner at (39, 10) belongs to the right side: a top-only edge leaves it untouched.
        std::string outer = {kind(c.pixel(20, 10)), kind(c.pixel(10, 20)), kind(c.pixel(20, 29)),
                             kind(c.pixel(39, 20)), kind(c.pixel(39, 10))};
        // The same sides one pixel further in.
        std::string inner = {kind(c.pixel(20, 11)), kind(c.pixel(11, 20)), kind(c.pixel(20, 28)),
                             kind(c.pixel(38, 20))};
        EXPECT_EQ(outer, row.outer);
        EXPECT_EQ(inner, row.inner);
        EXPECT_EQ(c.pixel(20, 20), kMagenta) << "the inside is left alone";
        // Whole strips are counted, 50 by 10 and 10 by 40 pixels, so a single stray pixel fails
        // the check.
        EXPECT_EQ(c.count({0, 0, 50, 10}, kMagenta), 500) << "nothing above the rectangle";
        EXPECT_EQ(c.count({40, 0, 50, 40}, kMagenta), 400) << "nothing right of it";
    }
}

TEST(SkinDrawing, LineUsesItsPenAndRestoresTheDc) {
    Canvas canvas(40, 40, kMagenta);
    HGDIOBJ penBefore = GetCurrentObject(canvas.dc(), OBJ_PEN);
    // Covers x 2 to 19, which is 18 pixels, as the end point itself is not drawn.
    TQLINE(canvas.dc(), 2, 5, 20, 5, PS_SOLID, 1, kRed);
    // A pen 5 wide centred on row 20 covers rows 18 to 22, so row 24 must stay magenta.
    TQLINE(canvas.dc(), 0, 20, 39, 20, PS_SOLID, 5, RGB(0, 0, 255));
    Capture c = canvas.capture();
    EXPECT_EQ(c.count({0, 5, 40, 6}, kRed), 18) << "from the start up to, not including, the end";
    EXPECT_EQ(c.pixel(10, 6), kMagenta);
    EXPECT_EQ(c.pixel(20, 18), RGB(0, 0, 255)) << "width 5 reaches two pixels up";
    EXPECT_EQ(c.pixel(20, 22), RGB(0, 0, 255)) << "and two down";
    EXPECT_EQ(c.pixel(20, 24), kMagenta);
    // The caller's own pen has to be back, or its next line would be drawn with the wrong one.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), penBefore);
}

TEST(SkinDrawing, TileBltRepeatsTheBitmapAndClipsToTheRectangle) {
    Canvas tile(3, 2, kRed);
    // One blue pixel in the tile's top-left corner marks where each repetition starts.
    SetPixel(tile.dc(), 0, 0, RGB(0, 0, 255));
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(tile.dc(), OBJ_BITMAP));
    // A bitmap can be selected into only one DC at a time, and the original sits in the tile's DC.
    // The copy is free for TQTILEBLT to use.
    HBITMAP copy = static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    Canvas canvas(20, 10, kMagenta);
    TQTILEBLT(canvas.dc(), 1, 1, 7, 5, copy);
    TQTILEBLT(canvas.dc(), 12, 1, 5, 5, nullptr);
    Capture c = canvas.capture();
    // Tiles of 3 by 2 from (1, 1) start at x 1, 4 and 7 and at y 1, 3 and 5. The area ends before
    // x 8 and y 6, so the last column and the last row are each cut to one pixel.
    const POINT blue[] = {{1, 1}, {4, 1}, {7, 1}, {1, 3}, {4, 5}};
    for (POINT p : blue) EXPECT_EQ(c.pixel(p.x, p.y), RGB(0, 0, 255)) << p.x << "," << p.y;
    EXPECT_EQ(c.pixel(2, 1), kRed);
    EXPECT_EQ(c.pixel(8, 1), kMagenta) << "clipped at the right";
    EXPECT_EQ(c.pixel(1, 6), kMagenta) << "clipped at the bottom";
    EXPECT_EQ(c.count({10, 0, 20, 10}, kMagenta), 100) << "no bitmap, nothing drawn";
    DeleteObject(copy);
}

TEST(SkinText, PrintIsOpaqueInMode1AndLeavesTheDcAsItWas) {
    HFONT font = skintest::crispFont();
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    struct Row {
        int mode;
        bool opaque;
    };
    for (Row row : {Row{1, true}, Row{0, false}}) {
        SCOPED_TRACE(row.mode);
        Canvas canvas(80, 30, kMagenta);
        // These colours are unlikely to be set by chance, so a DC that was not put back shows in
        // the checks below.
        SetTextColor(canvas.dc(), RGB(1, 2, 3));
        SetBkMode(canvas.dc(), OPAQUE);
        SetBkColor(canvas.dc(), RGB(4, 5, 6));
        HGDIOBJ fontBefore = GetCurrentObject(canvas.dc(), OBJ_FONT);
        TQPRINT(canvas.dc(), "Hd", 5, 6, RGB(0, 0, 0), kYellow, font, row.mode);
        Capture c = canvas.capture();
        EXPECT_GT(c.count({5, 6, 40, 30}, RGB(0, 0, 0)), 10);
        // Yellow is the background colour passed in: mode 1 must fill behind the letters with it,
        // mode 0 must leave none.
        EXPECT_EQ(c.count({0, 0, 80, 30}, kYellow) > 0, row.opaque);
        EXPECT_EQ(c.count({0, 0, 80, 6}, RGB(0, 0, 0)) + c.count({0, 0, 5, 30}, RGB(0, 0, 0)), 0)
            << "the text's top-left corner is (5, 6)";
        EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3));
        EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
        EXPECT_EQ(GetBkColor(canvas.dc()), RGB(4, 5, 6));
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), fontBefore);
    }
    DeleteObject(font);
}

TEST(SkinText, Print3DUDrawsTheHighlightOnePixelDownRight) {
    HFONT font = skintest::crispFont();
    constexpr COLORREF kText = RGB(0, 0, 128);
    constexpr COLORREF kLight = RGB(255, 255, 255);
    Canvas canvas(80, 30, RGB(128, 128, 128));
    TQPRINT3DU(canvas.dc(), "Files", 4, 4, kText, kLight, font, 1);
    Capture c = canvas.capture();
    RECT text = boundsOf(c, kText);
    RECT light = boundsOf(c, kLight);
    ASSERT_GT(c.count({0, 0, 80, 30}, kText), 10);
    // Only the right and bottom sides are compared, because there the shifted highlight sticks out
    // from under the text.
    EXPECT_EQ(light.right, text.right + 1);
    EXPECT_EQ(light.bottom, text.bottom + 1);
    // The three counts must add up to all 2400 pixels, so a background fill or a blended shade in
    // a fourth colour would fail.
    EXPECT_EQ(c.count({0, 0, 80, 30}, RGB(128, 128, 128)) + c.count({0, 0, 80, 30}, kText) +
                  c.count({0, 0, 80, 30}, kLight),
              80 * 30)
        << "transparent: nothing but the two text colours over the ground";
    DeleteObject(font);
}

TEST(SkinText, ExtentsMeasureInTheGivenFont) {
    HFONT small = skintest::crispFont(-11);
    HFONT large = skintest::crispFont(-22);
    // Starting at -1 proves that both results are written, even for an empty text: it has no width
    // but still the height of a line.
    int w = -1, h = -1;
    TQGETTEXTEXTENT(nullptr, small, "", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 10);
    int wSmall, hSmall, wLarge, hLarge, wDesk, hDesk;
    TQGETTEXTEXTENT(nullptr, small, "Picture", wSmall, hSmall);
    TQGETTEXTEXTENT(nullptr, large, "Picture", wLarge, hLarge);
    TQGETTEXTEXTENT(GetDesktopWindow(), small, "Picture", wDesk, hDesk);
    // The large font is twice the size of the small one; asking for more than one and a half times
    // allows for rounding in the glyph sizes.
    EXPECT_GT(wLarge, wSmall * 3 / 2);
    EXPECT_GT(hLarge, hSmall * 3 / 2);
    // A window handle and a null one must give the same measure.
    EXPECT_EQ(wDesk, wSmall);
    HDC screen = GetDC(nullptr);
    // Measures once more with plain GDI as the reference. The font is taken out of the DC again
    // before the DC is released.
    HGDIOBJ old = SelectObject(screen, small);
    SIZE expected;
    GetTextExtentPoint32A(screen, "Picture", 7, &expected);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(wSmall, expected.cx);
    EXPECT_EQ(hSmall, expected.cy);

    // One measuring object serves many texts in the same font and has to agree with the single
    // call on each, the empty text included.
    TQTextMeasure measure(GetDesktopWindow(), large);
    for (const char* text : {"a", "Picture", "WWW iii", ""}) {
        SCOPED_TRACE(text);
        int width, height;
        TQGETTEXTEXTENT(nullptr, large, text, width, height);
        EXPECT_EQ(measure.width(text), width);
        EXPECT_EQ(measure.height(text), height);
    }
    DeleteObject(small);
    DeleteObject(large);
}

TEST(SkinText, SplitsMeasuresTheWidestPart) {
    HFONT font = skintest::crispFont();
    // The expected widths are measured at run time, since fixed numbers would depend on the fonts
    // installed.
    auto width = [&](const char* text) {
        int w, h;
        TQGETTEXTEXTENT(nullptr, font, text, w, h);
        return w;
    };
    struct Row {
        const char* text;
        HWND window;
        HFONT font;
        std::vector<std::string> parts;
        int widest;
    };
    // The list begins with an empty entry, so the real parts count from 1, and an empty text gives
    // that entry alone. Without a font nothing is measured and the width is 0; a font without a
    // window is enough, as the last row shows.
    const Row rows[] = {
        {"Cancel|Open", GetDesktopWindow(), font, {"", "Cancel", "Open"}, width("Cancel")},
        {"OK|Select all|Go",
         GetDesktopWindow(),
         font,
         {"", "OK", "Select all", "Go"},
         width("Select all")},
        {"All|*.*|Text|*.TXT", nullptr, nullptr, {"", "All", "*.*", "Text", "*.TXT"}, 0},
        {"", GetDesktopWindow(), font, {""}, 0},
        {"Solo", nullptr, font, {"", "Solo"}, width("Solo")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Old contents in the list and in both numbers must be replaced, not added to or left
        // standing.
        std::vector<std::string> parts = {"stale"};
        int out1 = -7, out2 = -7;
        TQSPLITS(row.text, parts, '|', row.window, row.font, out1, out2);
        EXPECT_EQ(parts, row.parts);
        EXPECT_EQ(out1, 0);
        EXPECT_EQ(out2, row.widest);
    }
    DeleteObject(font);
}

TEST(SkinMemBitmap, IsShownAsTheWindowsBackground) {
    SkinHost host(200, 120);
    // At 150 by 100 the bitmap is smaller than the 200 by 120 window, which leaves strips at the
    // right and the bottom where the skin has to fill in the face colour itself.
    HANDLE bitmap = TQCREATEMEMBMP(host.hwnd(), 150, 100);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = TQGETDC(host.hwnd());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(TQGETDC(host.hwnd()), dc) << "one DC until it is released";
    TQFILLRECT(dc, 10, 10, 20, 20, kRed);
    TQRELEASEDC(host.hwnd(), dc);
    host.redraw();
    Capture c = captureClient(host.hwnd());
    const COLORREF face = TQGETSYSCOLOR(kSkinFaceColour);
    EXPECT_EQ(c.pixel(15, 15), kRed);
    EXPECT_EQ(c.pixel(100, 50), face) << "the bitmap starts in the face colour";
    EXPECT_EQ(c.pixel(170, 50), face) << "right of the bitmap";
    EXPECT_EQ(c.pixel(50, 110), face) << "below the bitmap";
    EXPECT_EQ(c.pixel(190, 115), face);

    TQDELETEMEMBMP(bitmap);
    HDC screen = GetDC(nullptr);
    // With the bitmap gone the erase goes unanswered, so the host passes it on and the class brush
    // paints again.
    EXPECT_EQ(TQGETBOX(host.hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(screen), 0), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(TQGETDC(host.hwnd()), nullptr);
    host.redraw();
    EXPECT_EQ(captureClient(host.hwnd()).pixel(15, 15), GetSysColor(COLOR_WINDOW))
        << "the class background again";
}

TEST(SkinMemBitmap, ASecondBitmapReplacesTheFirst) {
    SkinHost host(100, 60);
    HANDLE first = TQCREATEMEMBMP(host.hwnd(), 100, 60);
    ASSERT_NE(first, nullptr);
    // Taken while the first bitmap exists. The second has the same size, so any rise in the count
    // would be a leftover of the first.
    int withOne = kxtest::gdiObjectCount();
    HANDLE second = TQCREATEMEMBMP(host.hwnd(), 100, 60);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(kxtest::gdiObjectCount(), withOne) << "the first bitmap was freed";
    HDC dc = TQGETDC(host.hwnd());
    TQFILLRECT(dc, 0, 0, 100, 60, RGB(0, 128, 0));
    TQRELEASEDC(host.hwnd(), dc);
    host.redraw();
    EXPECT_EQ(captureClient(host.hwnd()).pixel(50, 30), RGB(0, 128, 0));
    TQDELETEMEMBMP(first);  // already gone: ignored
    EXPECT_EQ(captureClient(host.hwnd()).pixel(50, 30), RGB(0, 128, 0));
    TQDELETEMEMBMP(second);
}

TEST(SkinMemBitmap, BadArgumentsGiveNoBitmap) {
    SkinHost host(50, 50);
    struct Row {
        const char* name;
        HWND window;
        int width, height;
    };
    // The last row would need 40 billion bytes at four bytes a pixel, so it stands for an
    // allocation that cannot succeed.
    const Row rows[] = {
        {"no window", nullptr, 10, 10},
        {"a window that is gone", reinterpret_cast<HWND>(0x7FFF0), 10, 10},
        {"zero width", host.hwnd(), 0, 10},
        {"zero height", host.hwnd(), 10, 0},
        {"negative", host.hwnd(), -5, 10},
        {"huge", host.hwnd(), 100000, 100000},
    };
    // Counted once the host exists, so a difference can come only from a refused call that left
    // something behind.
    int before = kxtest::gdiObjectCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TQCREATEMEMBMP(row.window, row.width, row.height), nullptr);
    }
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}

TEST(SkinMemBitmap, DeleteIgnoresHandlesThatAreNotTheSkins) {
    HBRUSH brush = CreateSolidBrush(kRed);
    SkinHost host(50, 50);
    // None, a GDI object of another kind, a window without a bitmap and an invented value: each
    // must be ignored, and the brush and the window must survive.
    TQDELETEMEMBMP(nullptr);
    TQDELETEMEMBMP(brush);
    TQDELETEMEMBMP(host.hwnd());
    TQDELETEMEMBMP(reinterpret_cast<HANDLE>(0x12345));
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)) << "a caller's brush";
    EXPECT_TRUE(IsWindow(host.hwnd()));
    DeleteObject(brush);
}

TEST(SkinMemBitmap, ReleaseIgnoresAForeignDc) {
    SkinHost host(60, 40);
    HANDLE bitmap = TQCREATEMEMBMP(host.hwnd(), 60, 40);
    HDC dc = TQGETDC(host.hwnd());
    HDC foreign = CreateCompatibleDC(nullptr);
    // Only the DC that TQGETDC gave out for this window may be released here; another one or null
    // changes nothing.
    TQRELEASEDC(host.hwnd(), foreign);
    TQRELEASEDC(host.hwnd(), nullptr);
    EXPECT_EQ(GetObjectType(foreign), static_cast<DWORD>(OBJ_MEMDC)) << "not deleted";
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC)) << "still handed out";
    EXPECT_EQ(TQGETDC(host.hwnd()), dc);
    // While the DC is out, the background still shows what was drawn.
    TQFILLRECT(dc, 0, 0, 60, 40, RGB(0, 0, 200));
    // The bitmap is in use by the DC that is still out, and a bitmap cannot be selected into a
    // second DC, so the erase has to manage without doing that.
    host.redraw();
    EXPECT_EQ(captureClient(host.hwnd()).pixel(30, 20), RGB(0, 0, 200));
    TQRELEASEDC(host.hwnd(), dc);
    // GetObjectType gives 0 for a handle that no longer exists.
    EXPECT_EQ(GetObjectType(dc), 0u) << "released and deleted";
    DeleteDC(foreign);
    TQDELETEMEMBMP(bitmap);
}

TEST(SkinMemBitmap, GoesWithItsWindow) {
    int before = kxtest::gdiObjectCount();
    {
        // The host ends with this block. Destroying its window must free both the bitmap and the
        // DC, as nothing here calls TQDELETEMEMBMP or TQRELEASEDC.
        SkinHost host(80, 80);
        HANDLE bitmap = TQCREATEMEMBMP(host.hwnd(), 80, 80);
        ASSERT_NE(bitmap, nullptr);
        TQGETDC(host.hwnd());  // even with its DC still out
        EXPECT_GT(kxtest::gdiObjectCount(), before);
    }
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}

// The window procedures return at once on a non-zero answer, so an answer to the wrong message
// would keep it from the frame's own handling.
TEST(SkinGetBox, LeavesTheFramesMessagesAlone) {
    SkinHost host(120, 80);
    HANDLE bitmap = TQCREATEMEMBMP(host.hwnd(), 120, 80);
    // Owner-drawn like a skinned button, but created directly, so its drawing has to be left to
    // the frame.
    HWND plain = CreateWindowExA(0, "BUTTON", "x", WS_CHILD | BS_OWNERDRAW, 0, 0, 20, 20,
                                 host.hwnd(), reinterpret_cast<HMENU>(9), nullptr, nullptr);
    HWND label = CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 20, 20, host.hwnd(), nullptr,
                                 nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    auto dcArg = reinterpret_cast<WPARAM>(screen);
    DRAWITEMSTRUCT listItem = {ODT_LISTBOX,    2, 0, ODA_DRAWENTIRE, 0, label, screen,
                               {0, 0, 10, 10}, 0};
    DRAWITEMSTRUCT plainButton = {ODT_BUTTON,     9, 0, ODA_DRAWENTIRE, 0, plain, screen,
                                  {0, 0, 20, 20}, 0};
    MEASUREITEMSTRUCT measure = {ODT_LISTBOX, 2, 0, 0, 0, 0};
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The host has a bitmap throughout, so the zeros do not come from a window the skin does not
    // know. A WM_DRAWITEM with a zero lParam must be passed over without reading the record.
    const Row rows[] = {
        {"WM_CTLCOLORBTN", WM_CTLCOLORBTN, dcArg, reinterpret_cast<LPARAM>(plain)},
        {"WM_CTLCOLORSTATIC of an uncoloured label", WM_CTLCOLORSTATIC, dcArg,
         reinterpret_cast<LPARAM>(label)},
        {"WM_CTLCOLORLISTBOX", WM_CTLCOLORLISTBOX, dcArg, reinterpret_cast<LPARAM>(label)},
        {"WM_MEASUREITEM", WM_MEASUREITEM, 2, reinterpret_cast<LPARAM>(&measure)},
        {"WM_DRAWITEM of a list", WM_DRAWITEM, 2, reinterpret_cast<LPARAM>(&listItem)},
        {"WM_DRAWITEM of a plain button", WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&plainButton)},
        {"WM_DRAWITEM without a record", WM_DRAWITEM, 9, 0},
        {"WM_NCPAINT", WM_NCPAINT, 1, 0},
        {"WM_NCACTIVATE", WM_NCACTIVATE, TRUE, 0},
        {"WM_TIMER", WM_TIMER, 2, 0},
        {"WM_KEYDOWN", WM_KEYDOWN, VK_RETURN, 0},
        {"WM_COMMAND", WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(plain)},
        {"WM_PAINT", WM_PAINT, 0, 0},
        {"WM_USER", WM_USER, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TQGETBOX(host.hwnd(), row.message, row.wParam, row.lParam), 0);
    }
    // The counterpart to the table: the same host does get an answer for its erase. It takes both
    // a bitmap and a DC, and the next two checks remove one at a time.
    EXPECT_EQ(TQGETBOX(host.hwnd(), WM_ERASEBKGND, dcArg, 0), 1) << "its own message";
    EXPECT_EQ(TQGETBOX(label, WM_ERASEBKGND, dcArg, 0), 0) << "a window without a bitmap";
    EXPECT_EQ(TQGETBOX(host.hwnd(), WM_ERASEBKGND, 0, 0), 0) << "no DC";
    ReleaseDC(nullptr, screen);
    TQDELETEMEMBMP(bitmap);
}

TEST(SkinControls, LabelColourIsAnsweredForColouredLabelsOnly) {
    SkinHost host(200, 60);
    HWND label = CreateWindowExA(0, "STATIC", "C:\\DATA\\A.TXT", WS_CHILD | WS_VISIBLE, 10, 10, 150,
                                 20, host.hwnd(), reinterpret_cast<HMENU>(4), nullptr, nullptr);
    HWND black = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 35, 50, 20,
                                 host.hwnd(), nullptr, nullptr, nullptr);
    TQSETCOLOR(label, kColourLabelBack, RGB(192, 192, 192));
    // RGB(0, 0, 0) is the number 0, so a missing colour cannot be told from black by the value
    // alone.
    TQSETCOLOR(black, kColourLabelBack, RGB(0, 0, 0));
    TQSETCOLOR(black, 191, RGB(0, 255, 0));  // not a label colour: ignored
    HDC screen = GetDC(nullptr);
    // The answer to WM_CTLCOLORSTATIC is the brush for the label's background, so it is read back
    // as a brush below. The DC's background colour has to match it, or the text would stand on a
    // differently coloured box.
    auto answer = TQGETBOX(host.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(screen),
                           reinterpret_cast<LPARAM>(label));
    ASSERT_NE(answer, 0);
    LOGBRUSH brush = {};
    GetObjectA(reinterpret_cast<HBRUSH>(answer), sizeof(brush), &brush);
    EXPECT_EQ(brush.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetBkColor(screen), RGB(192, 192, 192));
    // Windows sends this message at each paint of the label and does not delete the brush, so a
    // new one each time would pile up.
    EXPECT_EQ(TQGETBOX(host.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(screen),
                       reinterpret_cast<LPARAM>(label)),
              answer)
        << "the brush is cached";
    ReleaseDC(nullptr, screen);

    host.redraw();
    Capture c = captureClient(host.hwnd());
    // The label covers x 10 to 159 and y 10 to 29, so this point is just inside its bottom-right
    // corner, away from the text. The next one lies the same way in the black label.
    EXPECT_EQ(c.pixel(158, 28), RGB(192, 192, 192)) << "the label's own paint uses it";
    EXPECT_EQ(c.pixel(58, 53), RGB(0, 0, 0)) << "black is a colour, not 'none'";
}

TEST(SkinControls, TextsRoundTripExactly) {
    SkinHost host(200, 60);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 150,
                                20, host.hwnd(), nullptr, nullptr, nullptr);
    // Covers an empty text, a trailing backslash, one of 5000 characters that would overrun a
    // small fixed buffer, bytes above 127 and the character that TQSPLITS is given as separator.
    const std::string rows[] = {
        "", "a", "C:\\DATA\\PICS\\", std::string(5000, 'x'), "caf\xE9 \xC0\xFF\xA4", "with | bar"};
    for (const std::string& text : rows) {
        // Cut to 20 characters, so a failure does not print the long text in full.
        SCOPED_TRACE(text.substr(0, 20));
        TQSETCTLTEXT(edit, text);
        EXPECT_EQ(TQGETCTLTEXT(edit), text);
    }
    // The length of 8 is given because the text has a zero byte inside: 3 letters, the zero and 4
    // more. Without it the string would already end at the zero.
    TQSETCTLTEXT(edit, std::string("cut\0here", 8));
    EXPECT_EQ(TQGETCTLTEXT(edit), "cut") << "a zero byte ends the control's text";
    // A null or invalid window reads as an empty text, and setting a text on null does nothing.
    EXPECT_EQ(TQGETCTLTEXT(nullptr), "");
    EXPECT_EQ(TQGETCTLTEXT(reinterpret_cast<HWND>(0x7FFF0)), "");
    TQSETCTLTEXT(nullptr, "ignored");
}

TEST(SkinControls, LimitFontAndItems) {
    SkinHost host(200, 150);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 150,
                                20, host.hwnd(), nullptr, nullptr, nullptr);
    TQLIMITTEXTEDIT(edit, 5);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
    // The letters are sent as typed characters because an edit control applies its limit to
    // typing, not to a text the program sets. The last three are refused.
    for (char ch : std::string("abcdefgh")) SendMessageA(edit, WM_CHAR, ch, 1);
    EXPECT_EQ(TQGETCTLTEXT(edit), "abcde") << "typing stops at the limit";

    HFONT font = TQDEFAULTFONT();
    TQSETCTLFONT(edit, font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)), font);

    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 30,
                                 150, 100, host.hwnd(), nullptr, nullptr, nullptr);
    // The result is the new item's index, counted from 0. Text before All would come out the other
    // way round in a sorted box.
    EXPECT_EQ(TQADDSTRINGCOMBO(combo, "Text"), 0);
    EXPECT_EQ(TQADDSTRINGCOMBO(combo, "All"), 1) << "appended, not sorted";
    EXPECT_EQ(TQADDSTRINGCOMBO(combo, ""), 2);
    EXPECT_EQ(TQADDSTRINGCOMBO(nullptr, "x"), CB_ERR);

    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 60, 150, 80,
                                host.hwnd(), nullptr, nullptr, nullptr);
    for (const char* item : {"b.txt", "A.TXT", "c"}) TQADDSTRINGLISTBOX(list, item);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    // LB_GETTEXT takes no buffer size, so the array has to hold the whole item: six bytes for
    // A.TXT with its ending zero.
    char text[16];
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "A.TXT");
    TQADDSTRINGLISTBOX(nullptr, "ignored");
}

TEST(SkinControls, DeleteObjectAcceptsZeroAndLeavesZero) {
    HGDIOBJ brush = CreateSolidBrush(kRed);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    HGDIOBJ none = nullptr;
    // The calls clear the variables, so copies of the handles are kept to ask afterwards whether
    // the objects are really gone.
    HGDIOBJ keptBrush = brush;
    HBITMAP keptBitmap = bitmap;
    TQDELETEOBJECT(brush);
    TQDELETEOBJECT(bitmap);
    TQDELETEOBJECT(none);
    TQDELETEOBJECT(brush);  // callers repeat it
    EXPECT_EQ(brush, nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(GetObjectType(keptBrush), 0u);
    EXPECT_EQ(GetObjectType(keptBitmap), 0u);
}

TEST(SkinFiles, ExistMeansAFile) {
    std::string file = tempPath("kx-skin-exist.txt");
    std::string folder = tempPath("kx-skin-exist-dir");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file was opened without sharing, so it could be neither opened elsewhere nor deleted
    // while this handle stayed open.
    CloseHandle(h);
    CreateDirectoryA(folder.c_str(), nullptr);
    struct Row {
        const char* name;
        std::string path;
        bool exists;
    };
    // A folder does not count as a file. In the last row the length of 5 keeps the zero byte; if
    // the path were cut there, it would name the existing file and wrongly be found.
    const Row rows[] = {
        {"file", file, true},
        {"folder", folder, false},
        {"missing", tempPath("kx-skin-missing.txt"), false},
        {"empty", "", false},
        {"file with a zero byte and more", file + std::string("\0.bak", 5), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TQEXIST(row.path), row.exists);
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(SkinFiles, ExeNameIsTheRunningProgram) {
    char expected[MAX_PATH * 4];
    // The length returned leaves out the ending zero, so the expected string is built from exactly
    // that many characters.
    DWORD length = GetModuleFileNameA(nullptr, expected, sizeof(expected));
    std::string name = TQEXENAME();
    EXPECT_EQ(name, std::string(expected, length));
    EXPECT_TRUE(TQEXIST(name));
    // Holds only while the test program keeps skin_test in its path.
    EXPECT_NE(name.find("skin_test"), std::string::npos);
}

TEST(SkinResources, GdiObjectsBalanceOverManyCycles) {
    HFONT font = TQDEFAULTFONT();
    SkinHost host(160, 100);
    HWND label = CreateWindowExA(0, "STATIC", "x", WS_CHILD | WS_VISIBLE, 0, 0, 30, 16, host.hwnd(),
                                 nullptr, nullptr, nullptr);
    TQSETCOLOR(label, kColourLabelBack, RGB(192, 192, 192));
    // One round through the calls that create or select GDI objects. What a round makes for itself
    // it also gives back, so the count must be the same after each.
    auto cycle = [&] {
        HANDLE bitmap = TQCREATEMEMBMP(host.hwnd(), 160, 100);
        HDC dc = TQGETDC(host.hwnd());
        TQFILLRECT(dc, 1, 1, 50, 50, kRed);
        TQDRAWEDGE(dc, 1, 1, 158, 98, 6, 15);
        TQDRAWEDGE(dc, 10, 10, 60, 40, 9, 15);
        TQLINE(dc, 0, 0, 100, 100, PS_SOLID, 5, kRed);
        TQPRINT(dc, "Name", 5, 5, RGB(0, 0, 0), RGB(255, 255, 255), font, 1);
        TQPRINT3DU(dc, "Files", 5, 25, TQGETSYSCOLOR(113), TQGETSYSCOLOR(112), TQCAPTIONFONT(), 1);
        TQRELEASEDC(host.hwnd(), dc);
        HDC screen = GetDC(nullptr);
        // Sending the two messages by hand runs the erase and label colour paths in each round
        // without waiting for a real paint.
        TQGETBOX(host.hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(screen), 0);
        TQGETBOX(host.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(screen),
                 reinterpret_cast<LPARAM>(label));
        ReleaseDC(nullptr, screen);
        int w, h, out1, out2;
        TQGETTEXTEXTENT(host.hwnd(), font, "measure", w, h);
        std::vector<std::string> parts;
        TQSPLITS("Cancel|Open", parts, '|', host.hwnd(), font, out1, out2);
        TQDELETEMEMBMP(bitmap);
    };
    cycle();  // fonts and the label brush are made once, on first use
    int before = kxtest::gdiObjectCount();
    // An object lost in each round would add 1000 to the count, and since the counts must be
    // equal, even one lost in the whole run fails.
    for (int i = 0; i < 1000; ++i) cycle();
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}
