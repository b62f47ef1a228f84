// The skin and the general library at a DPI other than 96: edges, raised labels, fonts and
// the folder icons drawn for it, and at 96 dpi exactly as the plain calls draw.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "general/general.h"
#include "pixels.h"
#include "skin/skin.h"

namespace {

// Pixels of this colour count as untouched, so the helpers below work only for drawing that does
// not use it.
constexpr COLORREF kGround = RGB(255, 0, 255);

// A memory DC over a 32-bit DIB filled with the ground colour.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's first bitmap is kept because the destructor must select it again before
        // deleting ours.
        old_ = SelectObject(dc_, bitmap_);
        TQFILLRECT(dc_, 0, 0, width, height, kGround);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // A copy would own the same handles and delete them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    kxtest::Capture capture() const { return kxtest::captureDc(dc_, width_, height_); }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

bool samePixels(const kxtest::Capture& a, const kxtest::Capture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Pixels from the left edge along row y that are not the ground.
int inkFromLeft(const kxtest::Capture& capture, int y) {
    // Stops at the first ground pixel, so ink further right is not counted; a row without ground
    // gives the full width.
    int x = 0;
    while (x < capture.width() && capture.pixel(x, y) != kGround) ++x;
    return x;
}

TEST(SkinDpi, EdgesAreTheTwoPixelsOf96DpiScaled) {
    struct Row {
        int dpi, width;
    };
    // The width is 2 * dpi / 96, rounded to the nearest pixel: 120 gives 2.5 and so 3, 144 gives
    // exactly 3 and 192 gives 4.
    for (const Row row : {Row{96, 2}, Row{120, 3}, Row{144, 3}, Row{192, 4}}) {
        SCOPED_TRACE(row.dpi);
        for (int edge : {kSkinEdgeEtched, kSkinEdgeBump}) {
            Canvas canvas(40, 40);
            TQDRAWEDGEDPI(canvas.dc(), 0, 0, 40, 40, edge, kSkinEdgeAllSides, row.dpi);
            const kxtest::Capture drawn = canvas.capture();
            // Row 20 is halfway down, clear of the top and bottom edges, so only the left edge is
            // measured.
            EXPECT_EQ(inkFromLeft(drawn, 20), row.width) << "edge " << edge;
            // The inside stays as it was.
            EXPECT_EQ(drawn.pixel(row.width, 20), kGround);
            // The right edge mirrors the left. For a width of 3, columns 37 to 39 are inked and
            // column 36 is still ground.
            EXPECT_NE(drawn.pixel(39, 20), kGround);
            EXPECT_NE(drawn.pixel(40 - row.width, 20), kGround);
            EXPECT_EQ(drawn.pixel(39 - row.width, 20), kGround);
        }
    }
    Canvas plain(30, 20), at96(30, 20);
    // The rectangle starts away from the corner, so a mistake in handling its position would show
    // as well.
    TQDRAWEDGE(plain.dc(), 1, 2, 25, 15, kSkinEdgeBump, kSkinEdgeAllSides);
    TQDRAWEDGEDPI(at96.dc(), 1, 2, 25, 15, kSkinEdgeBump, kSkinEdgeAllSides, 96);
    EXPECT_TRUE(samePixels(plain.capture(), at96.capture()));
}

TEST(SkinDpi, RaisedLabelShadowLiesAScaledPixelAway) {
    const COLORREF text = RGB(0, 0, 0), shadow = RGB(255, 255, 255);
    Canvas plain(60, 30), at96(60, 30), at192(60, 30);
    TQPRINT3DU(plain.dc(), "Ig", 5, 5, text, shadow, TQCAPTIONFONT(), 1);
    TQPRINT3DUDPI(at96.dc(), "Ig", 5, 5, text, shadow, TQCAPTIONFONT(), 96);
    // At 96 dpi the scaled offset is the single pixel that the plain call is given as its last
    // argument.
    EXPECT_TRUE(samePixels(plain.capture(), at96.capture()));
    // The leftmost shadow column sits the offset right of the leftmost text column.
    TQPRINT3DUDPI(at192.dc(), "I", 5, 5, text, shadow, TQCAPTIONFONT(), 192);
    const kxtest::Capture drawn = at192.capture();
    int firstText = -1, firstShadowOnly = -1;
    for (int x = 0; x < drawn.width() && (firstText < 0 || firstShadowOnly < 0); ++x) {
        bool hasText = false, hasShadow = false;
        for (int y = 0; y < drawn.height(); ++y) {
            hasText |= drawn.pixel(x, y) == text;
            hasShadow |= drawn.pixel(x, y) == shadow;
        }
        if (hasText && firstText < 0) firstText = x;
        // Columns that also hold text are skipped, because shadow showing above or below a letter
        // says nothing about its sideways offset. For the single stem of \"I\" the first column
        // left over lies to its right.
        if (hasShadow && !hasText && firstText >= 0 && firstShadowOnly < 0) firstShadowOnly = x;
    }
    ASSERT_GE(firstText, 0);
    EXPECT_GT(firstShadowOnly, firstText);
}

TEST(SkinDpi, FontsForADpiAreTheScreensFontsScaled) {
    const int screen = TQSCREENDPI();
    EXPECT_EQ(TQDEFAULTFONTFORDPI(screen), TQDEFAULTFONT());
    EXPECT_EQ(TQCAPTIONFONTFORDPI(screen), TQCAPTIONFONT());
    const int doubled = screen * 2;
    HFONT big = TQDEFAULTFONTFORDPI(doubled);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(TQDEFAULTFONTFORDPI(doubled), big) << "made once per DPI";
    LOGFONTA plain{}, scaled{};
    GetObjectA(TQDEFAULTFONT(), sizeof plain, &plain);
    GetObjectA(big, sizeof scaled, &scaled);
    // Scaling keeps the sign of lfHeight, which tells Windows whether it means character or cell
    // height: -12 on the screen becomes -24 at twice the DPI.
    EXPECT_EQ(scaled.lfHeight, MulDiv(plain.lfHeight, doubled, screen));
    EXPECT_STREQ(scaled.lfFaceName, plain.lfFaceName);
    LOGFONTA caption{};
    GetObjectA(TQCAPTIONFONTFORDPI(doubled), sizeof caption, &caption);
    EXPECT_EQ(caption.lfWeight, FW_BOLD);
    // Owned by the skin: a caller's delete leaves it working.
    HGDIOBJ handle = big;
    // The call clears the variable it is given, so a copy is passed and big still holds the handle
    // for the check that follows.
    TQDELETEOBJECT(handle);
    EXPECT_EQ(handle, nullptr);
    // GetObjectType returns 0 for a deleted handle, so this proves the font is still there.
    EXPECT_EQ(GetObjectType(big), static_cast<DWORD>(OBJ_FONT));
    // A DPI no screen has gets the screen's fonts.
    EXPECT_EQ(TQDEFAULTFONTFORDPI(5000), TQDEFAULTFONT());
}

// Each picture pixel of the icons becomes a factor x factor square of the same colour.
TEST(SkinDpi, FolderIconsAtAWholeFactorStaySharp) {
    for (int code = 7; code <= 11; ++code) {
        SCOPED_TRACE(code);
        HICON one = KXICONSCALED(code, 1);
        HICON two = KXICONSCALED(code, 2);
        ASSERT_NE(two, nullptr);
        // Factor 1 hands back the very icon that the plain call returns, not a copy of it.
        EXPECT_EQ(one, KXICON(code));
        EXPECT_EQ(KXICONSCALED(code, 2), two) << "made once and kept";
        Canvas small(16, 16), large(32, 32);
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size. The picture
        // must therefore already be 32 x 32 for factor 2, since no stretching happens here.
        DrawIconEx(small.dc(), 0, 0, one, 0, 0, 0, nullptr, DI_NORMAL);
        DrawIconEx(large.dc(), 0, 0, two, 0, 0, 0, nullptr, DI_NORMAL);
        const kxtest::Capture a = small.capture(), b = large.capture();
        int differing = 0;
        // Halving the position finds the source pixel: (6, 4), (7, 4), (6, 5) and (7, 5) all come
        // from (3, 2). Transparent pixels match as well, because both canvases have the same
        // ground.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) differing += b.pixel(x, y) != a.pixel(x / 2, y / 2);
        EXPECT_EQ(differing, 0);
    }
    // 12 is just past the codes of the loop, and such a code gives no icon at all, whereas a
    // factor that is too large is brought down to 4.
    EXPECT_EQ(KXICONSCALED(12, 2), nullptr);
    EXPECT_EQ(KXICONSCALED(8, 9), KXICONSCALED(8, 4)) << "factors above 4 give the largest";
}

}  // namespace
