// The preview tests' pane: a frame holding a window of PICPROC's class, and the pictures the
// tests show in it.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/session.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "kx32dl20.h"
#include "listframe.h"
#include "pixels.h"
#include "platform/outside.h"

namespace kxtest::preview {

using namespace kxtest::pictures;

constexpr COLORREF kGrey = RGB(223, 223, 223);
constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kGreen = RGB(30, 200, 40);
constexpr COLORREF kBlue = RGB(30, 40, 210);
constexpr COLORREF kYellow = RGB(240, 230, 20);
// Distinct from kRed, which is (220, 30, 30), so an exact count of this colour doesn't pick up the
// red of a test picture.
constexpr COLORREF kCross = RGB(255, 0, 0);
constexpr int kPaneWidth = 300, kPaneHeight = 200;

// The colour is captured by value, so the returned function stays valid after this call ends.
inline Colour flat(COLORREF colour) {
    return [=](UINT, UINT) { return colour; };
}
// Halves are rounded down, so an odd size gives the extra column to the right and the extra row to
// the bottom: at width 5, x 0 and 1 are left, 2 to 4 right.
inline Colour quadrants(UINT width, UINT height) {
    return [=](UINT x, UINT y) {
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
    };
}

inline bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::string text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// True for a folder as well; any failure to read the attributes counts as absent.
inline bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A frame with a pane whose window procedure is PICPROC, in a class with the pane's grey.
class Preview : public ::testing::Test {
protected:
    kxtest::TempFolder dir{"preview"};
    HWND frame = nullptr;
    HWND pane = nullptr;

    void SetUp() override {
        kxtest::resetPickerForTest();
        // A class name can be registered only once per process, so the static runs this for the
        // first test alone and later tests reuse the result.
        static const ATOM registered = [] {
            WNDCLASSA paneClass{};
            paneClass.lpfnWndProc = PICPROC;
            paneClass.hInstance = GetModuleHandleA(nullptr);
            paneClass.hbrBackground = CreateSolidBrush(kGrey);  // lives as long as the class
            paneClass.lpszClassName = "KXPREVIEWTESTPANE";
            RegisterClassA(&paneClass);
            WNDCLASSA frameClass{};
            frameClass.lpfnWndProc = DefWindowProcA;
            frameClass.hInstance = GetModuleHandleA(nullptr);
            frameClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
            frameClass.lpszClassName = "KXPREVIEWTESTFRAME";
            return RegisterClassA(&frameClass);
        }();
        // This checks the frame's class only; if the pane's class failed to register, the null
        // pane below reports it.
        ASSERT_NE(registered, 0);
        frame = CreateWindowExA(WS_EX_TOOLWINDOW, "KXPREVIEWTESTFRAME", "preview",
                                WS_POPUP | WS_VISIBLE, 20, 20, kPaneWidth + 20, kPaneHeight + 20,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // Without border styles the client area is exactly 300 by 200, which all() and the pixel
        // loops over the pane rely on.
        pane =
            CreateWindowExA(0, "KXPREVIEWTESTPANE", "", WS_CHILD | WS_VISIBLE, 10, 10, kPaneWidth,
                            kPaneHeight, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(pane, nullptr);
        session().previewPane = pane;
        // The GIF tests use 0 for a picture fitted to the pane and -1 for its natural size, so
        // each test begins fitted.
        session().notIconise = 0;
        session().previewCrossed = 0;
        kxtest::ListFrame::pump();
    }
    void TearDown() override {
        // Destroying the frame destroys its child pane too. The frame is still null when SetUp
        // stopped early.
        if (frame) DestroyWindow(frame);
        session().previewPane = nullptr;
    }

    // The parameter hides the window member of the same name. A failed encode is recorded, but the
    // path is returned all the same.
    std::string picture(const char* name, const GUID& container, const Frame& frame) {
        const std::string path = dir.path() + name;
        std::string error;
        EXPECT_TRUE(encode(path, container, {frame}, &error)) << name << ": " << error;
        return path;
    }
    std::string gif(const char* name, COLORREF colour, UINT width = 60, UINT height = 40) {
        // WICColor is 0xAARRGGBB while COLORREF keeps red in the low byte, so the channels are
        // reordered: kGreen, (30, 200, 40), becomes 0xFF1EC828.
        const WICColor entry =
            0xFF000000 | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
        return picture(name, GUID_ContainerFormatGif,
                       indexed8(width, height, {entry}, [](UINT, UINT) { return BYTE(0); }));
    }

    // Selects path as the list would: refresh, then invalidate with erasing, then paint.
    void show(const std::string& path) {
        // Stored before the message goes out, since the message itself carries no path.
        session().resultPath = kxtest::wide(path);
        SendMessageA(pane, WM_USER, 0, 0);
        InvalidateRect(pane, nullptr, TRUE);
        // Paints before returning, so a capture() right after show() sees the new picture.
        UpdateWindow(pane);
    }
    bool loaded() const { return session().previewBitmap.flags & kPxLoadedBit; }
    kxtest::Capture capture() const { return kxtest::captureClient(pane); }
    int all() const { return kPaneWidth * kPaneHeight; }
    // Joined without a separator, so the file lies inside the folder only if moduleFolder ends in
    // a backslash.
    std::string conversionFile() const {
        return std::string(session().moduleFolder) + "HLWCONV.G2B";
    }
};

}  // namespace kxtest::preview
