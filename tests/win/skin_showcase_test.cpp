// A dialog built from the skin calls alone: background, edges, raised labels, a caption band,
// lists, a combo box, an edit field, a coloured label and three skinned buttons. Its pixels are
// probed; with KX_SCREENSHOT_DIR set, a PNG of it is written there (skin_showcase.png).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pixels.h"
#include "skin/skin.h"
#include "skin_host.h"
#include "winprop/winprop.h"

using skintest::brightness;

namespace {

// Builds and shows one complete dialog, then checks sampled pixels in captures of the window, its
// client area and its buttons. Showcase sizes the frame from the widest button caption, draws the
// fixed parts into the frame's memory bitmap and places the child controls over them. The window
// procedure offers messages to the skin first and paints the caption band itself after the default
// frame painting. gActive carries the last activation state to the caption painter and to the
// test, which chooses its expected colours by it.
bool gActive = false;

// Gives the band in window coordinates, as GetWindowDC uses them. The left border's width also
// serves for the top and right. In a window 200 wide whose client area starts at (3, 22), the band
// is {3, 3, 197, 21}.
RECT captionBand(HWND window) {
    RECT w;
    GetWindowRect(window, &w);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    LONG side = origin.x - w.left;
    LONG top = origin.y - w.top;
    return {side, side, (w.right - w.left) - side, top - 1};
}

void paintCaption(HWND window) {
    RECT band = captionBand(window);
    HDC dc = GetWindowDC(window);
    TQFILLRECT(dc, band.left, band.top, band.right - band.left, band.bottom - band.top,
               TQGETSYSCOLOR(gActive ? 103 : 104));
    SetTextColor(dc, TQGETSYSCOLOR(gActive ? 101 : 102));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, TQCAPTIONFONT());
    std::string title = TQGETCTLTEXT(window);
    // Four pixels stay free at each end, and DT_NOPREFIX below shows an ampersand in the title as
    // it is.
    RECT text = {band.left + 4, band.top, band.right - 4, band.bottom};
    DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    // One pixel larger than the band on each side, so the one-pixel line runs around the fill and
    // not over it.
    TQDRAWEDGE(dc, band.left - 1, band.top - 1, band.right - band.left + 2,
               band.bottom - band.top + 2, 2, 15);
    ReleaseDC(window, dc);
}

LRESULT CALLBACK showcaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer = TQGETBOX(window, message, wParam, lParam)) return answer;
    switch (message) {
        case WM_NCPAINT:
        case WM_NCACTIVATE: {
            // The default handling draws its own caption, so it has to run before paintCaption or
            // it would cover the band.
            LRESULT result = DefWindowProcA(window, message, wParam, lParam);
            // Set before paintCaption, which picks its colours by it.
            if (message == WM_NCACTIVATE) gActive = wParam != 0;
            paintCaption(window);
            // FALSE in answer to WM_NCACTIVATE would stop the window from being deactivated.
            return message == WM_NCACTIVATE ? TRUE : result;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The constructor sets bw, bx, width and height before it calls build, whose layout depends on
// them.
struct Showcase {
    HWND frame = nullptr;
    HANDLE background = nullptr;
    std::vector<HWND> buttons;
    int width = 0, height = 0, bw = 0, bx = 0;

    Showcase() {
        static const ATOM atom = [] {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = showcaseProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            // No class brush is set, so the client background comes from the skin's bitmap.
            wc.lpszClassName = "KXSkinShowcase";
            return RegisterClassExA(&wc);
        }();
        (void)atom;
        HFONT font = TQDEFAULTFONT();
        std::vector<std::string> captions;
        int out1 = 0, caption = 0;
        // Besides splitting, this measures the widest caption, so one button width fits all three.
        // The list comes back with an empty entry before Cancel.
        TQSPLITS("Cancel|Open|Help", captions, '|', GetDesktopWindow(), font, out1, caption);
        bw = caption + 40;
        // The folder box ends at 204 + 139 = 343, so the buttons start ten pixels further right;
        // ten more follow them.
        bx = 353;
        width = bx + bw + 10;
        height = 246;
        RECT outer = {0, 0, width, height};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // Turns the wanted client size into the outer size. The styles must be those given to
        // CreateWindowExA, or the client area would not be width by height.
        AdjustWindowRectEx(&outer, style, FALSE, WS_EX_TOOLWINDOW);
        frame = CreateWindowExA(WS_EX_TOOLWINDOW, "KXSkinShowcase", "Open a picture", style, 60, 60,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        build(captions, font);
        ShowWindow(frame, SW_SHOW);
        SetForegroundWindow(frame);
        // RDW_UPDATENOW paints before the call returns, so the captures find a finished dialog.
        RedrawWindow(frame, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    ~Showcase() {
        // The background and the buttons go to the same call while the frame still exists;
        // DestroyWindow then takes the remaining children with it.
        TQDELETEMEMBMP(background);
        for (HWND b : buttons) TQDELETEMEMBMP(b);
        DestroyWindow(frame);
    }

    HWND control(const char* cls, DWORD style, DWORD exStyle, int x, int y, int w, int h, int id) {
        return CreateWindowExA(exStyle, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, frame,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    }

    void label(HDC dc, const char* text, int x, int y) {
        TQPRINT3DU(dc, text, x, y, TQGETSYSCOLOR(113), TQGETSYSCOLOR(112), TQCAPTIONFONT(), 1);
    }

    // Order matters: TQGETDC has a DC to give only once the frame has its bitmap, and everything
    // drawn until TQRELEASEDC becomes the background behind the controls.
    void build(const std::vector<std::string>& captions, HFONT font) {
        background = TQCREATEMEMBMP(frame, width, height);
        HDC dc = TQGETDC(frame);
        TQDRAWEDGE(dc, 1, 1, width - 2, height - 2, 6, 15);
        label(dc, "Files", 13, 9);
        label(dc, "Folders", 207, 9);
        // This edge is two pixels thick, so 184 by 164 at (10, 24) leaves exactly the 180 by 160
        // at (12, 26) that the list fills.
        TQDRAWEDGE(dc, 10, 24, 184, 164, 9, 15);
        HWND files =
            control("LISTBOX", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 12, 26, 180, 160, 1);
        std::int32_t zero = 0, four = 4;
        KXSETWINDOWPROPERTY(files, kPropSkinBorder, zero);
        TQSETCTLFONT(files, font);
        for (const char* name : {"beach.jpg", "harbour.png", "holiday.jpg", "lighthouse.gif",
                                 "market.bmp", "notes.txt", "sunset.jpg"})
            TQADDSTRINGLISTBOX(files, name);
        // Index 2 is holiday.jpg, the name the edit field shows too.
        SendMessageA(files, LB_SETCURSEL, 2, 0);
        TQDRAWEDGE(dc, 204, 24, 139, 164, 9, 15);
        HWND folders =
            control("LISTBOX", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 206, 26, 135, 160, 2);
        KXSETWINDOWPROPERTY(folders, kPropSkinBorder, zero);
        KXSETWINDOWPROPERTY(folders, kPropItemIndent, four);
        TQSETCTLFONT(folders, font);
        for (const char* name : {"[-c-]", "[..]", "Albums", "Camera", "Scans"})
            TQADDSTRINGLISTBOX(folders, name);
        label(dc, "Filter", 13, 195);
        TQDRAWEDGE(dc, 10, 210, 184, 24, 9, 15);
        // For a drop-down combo box the height of 104 includes the opened list.
        HWND combo = control("COMBOBOX", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 11, 211,
                             182, 104, 3);
        TQSETCTLFONT(combo, font);
        for (const char* item : {"Pictures", "All files"}) TQADDSTRINGCOMBO(combo, item);
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        label(dc, "Name", 207, 195);
        TQDRAWEDGE(dc, 204, 210, bw + 150, 24, 9, 15);
        // The edit field is 15 pixels high and starts at 215. The white fill covers rows 213 to
        // 231, so the two rows above and below the field are white as well.
        TQFILLRECT(dc, 206, 213, bw + 146, 19, RGB(255, 255, 255));
        HWND name = control("EDIT", WS_TABSTOP | ES_AUTOHSCROLL, 0, 207, 215, bw + 144, 15, 4);
        TQSETCTLFONT(name, font);
        TQLIMITTEXTEDIT(name, 128);
        TQSETCTLTEXT(name, "holiday.jpg");
        TQButtonOptions options;
        options.bytes[kButtonOption3D] = 1;
        // Starts at 1 to skip the empty first entry. The three buttons get the tops 24, 49 and 74
        // and the ids 5, 6 and 7.
        for (std::size_t k = 1; k < captions.size(); ++k)
            buttons.push_back(TQBUT3D(frame, captions[k], font, bx,
                                      24 + 25 * static_cast<int>(k - 1), bw, 20,
                                      4 + static_cast<int>(k), options));
        const int n = static_cast<int>(buttons.size());
        // Everything below the buttons moves with their number. With three, the label is at 100
        // and the preview runs from 115 for 73 pixels to 188, level with the bottom of the list
        // boxes (24 + 164).
        label(dc, "Preview", bx + 3, 25 * n + 25);
        HWND preview = control("STATIC", SS_CENTER | SS_CENTERIMAGE, WS_EX_STATICEDGE, bx,
                               25 * n + 40, bw, 148 - 25 * n, 0);
        TQSETCTLFONT(preview, font);
        TQSETCTLTEXT(preview, "no picture");
        TQSETCOLOR(preview, kColourLabelBack, RGB(223, 223, 223));
        TQRELEASEDC(frame, dc);
    }
};

// A path that starts with a slash gets a drive in front, so /tmp/shots becomes Z:/tmp/shots;
// others, the empty one included, pass unchanged.
std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    return path;
}

}  // namespace

TEST(SkinShowcase, LooksLikeAFinishedSkinnedDialog) {
    Showcase dialog;
    ASSERT_NE(dialog.frame, nullptr);
    ASSERT_NE(dialog.background, nullptr);
    ASSERT_EQ(dialog.buttons.size(), 3u);
    kxtest::Capture whole = kxtest::captureWindow(dialog.frame);
    kxtest::Capture client = kxtest::captureClient(dialog.frame);
    ASSERT_FALSE(client.empty());

    const COLORREF face = TQGETSYSCOLOR(kSkinFaceColour);
    EXPECT_EQ(client.pixel(dialog.width - 6, dialog.height - 6), face) << "skin background";
    // The file box ends at x 194 and the folder box starts at 204, so x 200 lies in the gap.
    EXPECT_EQ(client.pixel(200, 100), face) << "between the boxes";
    EXPECT_GT(client.count({13, 9, 60, 24}, TQGETSYSCOLOR(112)), 5) << "raised label highlight";
    EXPECT_GT(client.count({13, 9, 60, 24}, TQGETSYSCOLOR(113)), 5) << "label text";
    EXPECT_EQ(client.pixel(300, 221), RGB(255, 255, 255)) << "the name box is white inside";

    RECT band = captionBand(dialog.frame);
    // Windows may refuse to bring the frame to the front, so the expected colours follow the state
    // it really has.
    COLORREF bandColour = TQGETSYSCOLOR(gActive ? 103 : 104);
    // Asks for more than four full rows of the band colour: over 800 pixels for a band 200 wide,
    // which leaves room for the title.
    EXPECT_GT(whole.count(band, bandColour), (band.right - band.left) * 4) << "caption band";
    EXPECT_GT(whole.count(band, TQGETSYSCOLOR(gActive ? 101 : 102)), 10) << "caption text";

    for (HWND button : dialog.buttons) {
        kxtest::Capture face3D = kxtest::captureClient(button);
        // The buttons are 20 pixels high, so rows 3 and 17 compare the top with the bottom: the
        // face must get darker downwards.
        EXPECT_GT(brightness(face3D.pixel(4, 3)), brightness(face3D.pixel(4, 17)));
        EXPECT_NE(face3D.pixel(4, 10), face);
    }

    if (const char* dir = std::getenv("KX_SCREENSHOT_DIR")) {
        std::string path = windowsPath(dir) + "/skin_showcase.png";
        EXPECT_TRUE(whole.savePng(path)) << path;
    }
}
