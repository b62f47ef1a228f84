// kxpick's window pictures: what was drawn into a window and its children a moment before is
// in the picture, without waiting for the display to catch up.
#include <gtest/gtest.h>

#include <string>

#include "folders.h"
#include "screenshot.h"

namespace {

constexpr COLORREF kFirst = RGB(20, 160, 90);
constexpr COLORREF kSecond = RGB(200, 40, 120);
constexpr COLORREF kChild = RGB(30, 60, 220);

void fill(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// The colour at (x, y) of a bitmap file, CLR_INVALID when it cannot be read.
COLORREF pixelOf(const std::string& path, int x, int y) {
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) return CLR_INVALID;
    HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return colour;
}

TEST(WindowPicture, HoldsWhatWasJustDrawnIntoTheWindowAndItsChildren) {
    const kxtest::TempFolder folder("shots");
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "shot", WS_POPUP | WS_VISIBLE, 40, 40,
                                  200, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 60, 80, 40, window,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    UpdateWindow(window);

    // Each shot follows its drawing at once, with no message pumped in between.
    struct Row {
        const char* name;
        COLORREF colour;
    };
    const Row rows[] = {{"first colour", kFirst}, {"drawn over", kSecond}};
    int serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fill(window, row.colour);
        fill(child, kChild);
        const std::string path = folder.path() + "shot" + std::to_string(++serial) + ".bmp";
        std::string error;
        ASSERT_TRUE(kxpick::saveWindowPicture(window, path, error)) << error;
        EXPECT_EQ(pixelOf(path, 10, 10), row.colour);
        EXPECT_EQ(pixelOf(path, 199, 119), row.colour) << "the whole window";
        EXPECT_EQ(pixelOf(path, 120, 80), kChild) << "the child window's pixels";
    }
    DestroyWindow(window);
}

TEST(WindowPicture, RefusesWhatIsNoWindow) {
    const kxtest::TempFolder folder("noshot");
    std::string error;
    EXPECT_FALSE(kxpick::saveWindowPicture(nullptr, folder.path() + "none.bmp", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(GetFileAttributesA((folder.path() + "none.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
