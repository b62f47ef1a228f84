// Skinned push buttons: creation, clicks from mouse and keyboard, faces in their states and
// the bitmaps they keep.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <functional>
#include <string>

#include "pixels.h"
#include "skin/skin.h"
#include "skin_host.h"

using kxtest::Capture;
using kxtest::captureClient;
using skintest::brightness;
using skintest::SkinHost;

namespace {

constexpr int kId = 7;
// Right and bottom are exclusive. The pixel positions in the tests below depend on this size, such
// as the centre at (45, 12).
constexpr RECT kPlace = {10, 10, 100, 34};  // 90 x 24

TQButtonOptions options3D() {
    TQButtonOptions options;
    options.bytes[kButtonOption3D] = 1;
    return options;
}

struct ButtonFixture {
    explicit ButtonFixture(bool face3D = true, const char* caption = "Open")
        : font(skintest::crispFont()) {
        TQButtonOptions options = face3D ? options3D() : TQButtonOptions{};
        button = TQBUT3D(host.hwnd(), caption, font, kPlace.left, kPlace.top,
                         kPlace.right - kPlace.left, kPlace.bottom - kPlace.top, kId, options);
    }
    // The button goes before the font it draws with. The host, being a member, is destroyed after
    // this body, so it is still there as the parent while the button is destroyed.
    ~ButtonFixture() {
        if (IsWindow(button)) DestroyWindow(button);
        DeleteObject(font);
    }
    // The whole host is redrawn first, so a capture shows the button's present state and not an
    // earlier painting.
    Capture paint() const {
        host.redraw();
        return captureClient(button);
    }
    // Declared before the button and built before the constructor body runs, which needs the
    // host's window as parent.
    SkinHost host{200, 100};
    HFONT font;
    HWND button = nullptr;
};

// The limit takes in the dark caption but not the grey one of a disabled button, and the test of
// the faces relies on that difference.
bool isText(COLORREF c) { return brightness(c) < 200; }

// Right and bottom lie one past the last dark pixel: text in columns 40 to 49 gives 40 and 50,
// with its middle at 45. Without dark pixels the box stays inside out, so callers need a caption
// on the face.
RECT textBounds(const Capture& c) {
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (isText(c.pixel(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

int textPixels(const Capture& c) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) n += isText(c.pixel(x, y));
    return n;
}

// Greys have equal red and blue and therefore fail, however bright they are; blue has to exceed
// red by more than 60.
bool bluish(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; }

// Sizes are compared first, so the loops read only positions that both captures have.
bool same(const Capture& a, const Capture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(SkinButton, IsAnOwnerDrawnTabStopButtonWithItsIdAndFont) {
    ButtonFixture f;
    ASSERT_NE(f.button, nullptr);
    char className[32] = {};
    GetClassNameA(f.button, className, sizeof(className));
    EXPECT_EQ(lstrcmpiA(className, "Button"), 0);
    LONG style = GetWindowLongA(f.button, GWL_STYLE);
    // The button type is a number in the low style bits, not a flag of its own, so it must be
    // masked out before comparing.
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_EQ(GetDlgCtrlID(f.button), kId);
    EXPECT_EQ(GetParent(f.button), f.host.hwnd());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(f.button, WM_GETFONT, 0, 0)), f.font);
    EXPECT_EQ(TQGETCTLTEXT(f.button), "Open");
    RECT r;
    GetWindowRect(f.button, &r);
    // Treats the rectangle as two points and converts them from screen to host client coordinates,
    // in which kPlace is given.
    MapWindowPoints(nullptr, f.host.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &kPlace));
}

TEST(SkinButton, WithoutAFontUsesTheSkinsAndWithoutAParentIsNotMade) {
    SkinHost host(100, 50);
    TQButtonOptions options = options3D();
    HWND button = TQBUT3D(host.hwnd(), "A", nullptr, 0, 0, 40, 20, 5, options);
    // A null font gives the skin's shared default, so the caller has nothing to delete.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0)), TQDEFAULTFONT());
    EXPECT_EQ(TQBUT3D(nullptr, "A", nullptr, 0, 0, 40, 20, 5, options), nullptr);
    // A handle that is not null but names no window must be refused just like a missing parent.
    EXPECT_EQ(TQBUT3D(reinterpret_cast<HWND>(0x7FFF0), "A", nullptr, 0, 0, 40, 20, 5, options),
              nullptr);
}

TEST(SkinButton, ClicksFromMouseAndKeyboardReachTheParent) {
    struct Row {
        const char* name;
        std::function<void(HWND)> input;
        size_t clicks;
    };
    auto send = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { SendMessageA(w, m, wp, lp); };
    const Row rows[] = {
        {"mouse click",
         [&](HWND b) {
             send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             send(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
         },
         1},
        {"released outside",
         [&](HWND b) {
             send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             // The point lies far outside the 90 x 24 face, so the press is abandoned without a
             // click.
             send(b, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
         },
         0},
        {"quick second click",
         [&](HWND b) {
             send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             send(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
             // Windows can deliver the second press of a fast pair as a double-click message
             // instead of a button-down. It must count as a press, or one of the two clicks is
             // lost.
             send(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
             send(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
         },
         2},
        {"space",
         [&](HWND b) {
             send(b, WM_KEYDOWN, VK_SPACE, 1);
             // The top two bits mark a key that was down and is now released, as in a real key-up.
             send(b, WM_KEYUP, VK_SPACE, 0xC0000001);
         },
         1},
        {"enter", [&](HWND b) { send(b, WM_KEYDOWN, VK_RETURN, 1); }, 1},
        {"enter held down repeats nothing",
         [&](HWND b) { send(b, WM_KEYDOWN, VK_RETURN, 1 | (1 << 30)); }, 0},
        {"another key", [&](HWND b) { send(b, WM_KEYDOWN, 'A', 1); }, 0},
        {"enter while disabled",
         [&](HWND b) {
             // SendMessage reaches a disabled window all the same, so the button itself has to
             // turn the key down.
             EnableWindow(b, FALSE);
             send(b, WM_KEYDOWN, VK_RETURN, 1);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row keeps recorded commands and the disabled state from carrying
        // over.
        ButtonFixture f;
        row.input(f.button);
        // Handles messages still in the queue, so a click that was posted rather than sent is
        // counted too.
        SkinHost::pump();
        ASSERT_EQ(f.host.commands.size(), row.clicks);
        for (const auto& command : f.host.commands) {
            EXPECT_EQ(command.id, kId);
            EXPECT_EQ(command.code, BN_CLICKED);
            EXPECT_EQ(command.from, f.button);
        }
    }
}

// The dialog manager normally takes Enter for the default button. By answering DLGC_WANTMESSAGE
// for that message alone the button gets its own Enter, while Tab still moves the focus.
TEST(SkinButton, AsksForEnterInsideADialog) {
    ButtonFixture f;
    MSG enter = {f.button, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    MSG tab = {f.button, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    LRESULT forEnter =
        SendMessageA(f.button, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter));
    LRESULT forTab = SendMessageA(f.button, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_TRUE(forEnter & DLGC_WANTMESSAGE);
    EXPECT_FALSE(forTab & DLGC_WANTMESSAGE);
    EXPECT_TRUE(forEnter & DLGC_BUTTON) << "still a button to the dialog manager";
}

TEST(SkinButton, FacesShowNormalPressedFocusedAndDisabled) {
    ButtonFixture f;
    Capture normal = f.paint();
    ASSERT_EQ(normal.width(), 90);
    ASSERT_EQ(normal.height(), 24);
    const int face = brightness(TQGETSYSCOLOR(kSkinFaceColour));
    // Rows 4 and 20 sit near the top and bottom of the face; the raised look is lighter above.
    // FlatFaceHasNoGradient compares the same two points for equality.
    EXPECT_GT(brightness(normal.pixel(5, 4)), brightness(normal.pixel(5, 20))) << "a gradient";
    EXPECT_LT(brightness(normal.pixel(0, 12)), face - 60) << "a visible border";
    EXPECT_GT(textPixels(normal), 20) << "the caption";
    RECT text = textBounds(normal);
    EXPECT_NEAR((text.left + text.right) / 2, 45, 2) << "centred";
    EXPECT_NEAR((text.top + text.bottom) / 2, 12, 2);
    EXPECT_FALSE(bluish(normal.pixel(2, 12)));

    // BM_SETSTATE shows the pressed look without causing a click.
    SendMessageA(f.button, BM_SETSTATE, TRUE, 0);
    Capture pressed = f.paint();
    EXPECT_LT(brightness(pressed.pixel(5, 4)), brightness(normal.pixel(5, 4)) - 30);
    RECT pressedText = textBounds(pressed);
    EXPECT_EQ(pressedText.left, text.left + 1) << "the caption sinks";
    EXPECT_EQ(pressedText.top, text.top + 1);
    // Each state is undone before the next is set, so a capture shows one effect at a time.
    SendMessageA(f.button, BM_SETSTATE, FALSE, 0);

    SetFocus(f.button);
    // Without the focus the ring checks below would say nothing about the painting, so the test
    // stops here.
    ASSERT_EQ(GetFocus(), f.button);
    Capture focused = f.paint();
    EXPECT_TRUE(bluish(focused.pixel(2, 12))) << "focus ring, left";
    EXPECT_TRUE(bluish(focused.pixel(45, 2))) << "focus ring, top";
    // (87, 21) is two pixels in from the right and bottom edges of 90 x 24, just as the other two
    // points are from the left and the top.
    EXPECT_TRUE(bluish(focused.pixel(87, 21))) << "focus ring, bottom right";
    EXPECT_EQ(focused.pixel(45, 4), normal.pixel(45, 4)) << "inside the ring, the normal face";
    SetFocus(nullptr);

    EnableWindow(f.button, FALSE);
    Capture disabled = f.paint();
    EXPECT_EQ(textPixels(disabled), 0) << "no dark caption";
    EXPECT_GT(disabled.count({10, 5, 80, 19}, disabled.pixel(45, 3), 0), 0);
    // Counts pixels clearly darker than the face, inside a box that leaves out the border so that
    // its dark lines are not taken for caption.
    int greyText = 0;
    for (int y = 5; y < 19; ++y)
        for (int x = 10; x < 80; ++x) greyText += brightness(disabled.pixel(x, y)) < face - 150;
    EXPECT_GT(greyText, 20) << "a grey caption";
    EXPECT_FALSE(bluish(disabled.pixel(2, 12)));
}

TEST(SkinButton, HotWhileTheMouseIsOver) {
    ButtonFixture f;
    Capture normal = f.paint();
    POINT centre = {45, 12};
    ClientToScreen(f.button, &centre);
    // The real cursor is moved as well, because Windows' mouse tracking reports a leave at once
    // when the cursor is not over the window.
    SetCursorPos(centre.x, centre.y);
    SendMessageA(f.button, WM_MOUSEMOVE, 0, MAKELPARAM(45, 12));
    Capture hot = f.paint();
    // Measures tint apart from brightness, so a face that only became lighter or darker in grey
    // would not count as hot.
    auto blueness = [](COLORREF c) { return GetBValue(c) - GetRValue(c); };
    EXPECT_GT(blueness(hot.pixel(5, 19)), blueness(normal.pixel(5, 19)) + 10);
    SendMessageA(f.button, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(same(f.paint(), normal)) << "back to normal when the mouse leaves";
}

TEST(SkinButton, FlatFaceHasNoGradient) {
    ButtonFixture flat(false);
    Capture c = flat.paint();
    EXPECT_EQ(c.pixel(5, 4), c.pixel(5, 20));
    EXPECT_GT(textPixels(c), 20);
    ButtonFixture raised(true);
    EXPECT_FALSE(same(raised.paint(), c));
}

TEST(SkinButton, TheParentsDrawItemPaintsTheFace) {
    ButtonFixture f;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a one-bit bitmap and would give a
    // monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 90, 24);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A known black start makes any pixel that the drawing leaves out differ from the painted
    // button.
    PatBlt(dc, 0, 0, 90, 24, BLACKNESS);
    DRAWITEMSTRUCT item = {ODT_BUTTON, kId, 0, ODA_DRAWENTIRE, 0, f.button, dc, {0, 0, 90, 24}, 0};
    // The message is handed over as a parent's window procedure would pass it on, and TRUE means
    // it was handled. The state in the item is 0, so the normal face is expected.
    EXPECT_EQ(TQGETBOX(f.host.hwnd(), WM_DRAWITEM, kId, reinterpret_cast<LPARAM>(&item)), TRUE);
    Capture drawn = kxtest::captureDc(dc, 90, 24);
    EXPECT_TRUE(same(drawn, f.paint()));
    // A bitmap cannot be properly deleted while a DC has it selected, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST(SkinButton, NewCaptionAndFreedFacesArePaintedAfresh) {
    ButtonFixture f;
    Capture open = f.paint();
    TQSETCTLTEXT(f.button, "Cancel");
    Capture cancel = f.paint();
    EXPECT_FALSE(same(open, cancel)) << "a cached face must not outlive its caption";

    // Taken after a paint, while there are faces in the cache to free; the next count needs that
    // to be lower.
    int withFaces = kxtest::gdiObjectCount();
    TQDELETEMEMBMP(f.button);
    EXPECT_LT(kxtest::gdiObjectCount(), withFaces) << "the cached faces are freed";
    EXPECT_TRUE(IsWindow(f.button));
    EXPECT_TRUE(same(f.paint(), cancel)) << "and painted again when needed";
}

TEST(SkinButton, GdiObjectsBalanceOverManyButtons) {
    SkinHost host(200, 100);
    HFONT font = TQDEFAULTFONT();
    auto cycle = [&](int i) {
        TQButtonOptions options;
        // The look alternates between flat and raised, and every third button has its faces freed
        // by hand while the rest leave that to DestroyWindow. Six rounds cover each combination,
        // and both ways must free everything.
        options.bytes[kButtonOption3D] = static_cast<unsigned char>(i % 2);
        HWND button = TQBUT3D(host.hwnd(), "Open", font, 10, 10, 90, 24, 5, options);
        host.redraw();
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        host.redraw();
        if (i % 3 == 0) TQDELETEMEMBMP(button);
        DestroyWindow(button);
    };
    // One round beforehand lets objects that are made once and kept exist before the first count.
    cycle(0);
    int before = kxtest::gdiObjectCount();
    for (int i = 0; i < 1000; ++i) cycle(i);
    // Equality is exact: a single object lost per round would add 1,000.
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}
