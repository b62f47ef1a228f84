// The folder-and-drive list painted on the screen after a real fill: icons, names, and the
// dark-red current drive moving with navigation. KX_SHOT=<file.bmp> saves the captured list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "casemap.h"
#include "core/casetable.h"
#include "core/session.h"
#include "folders.h"
#include "listframe.h"
#include "lists/folderlist.h"
#include "window/navigation.h"

namespace {

// Reads a painted folder list back as pixels and checks colours and ink row by row. The test sets
// the session fields by hand, fills the list inside a bare test frame, forces the paint, then
// takes one capture before navigating to another drive and one after. Each capture is a snapshot,
// so it has to be taken after the pump and UpdateWindow. Rows are addressed by pixel arithmetic:
// 16 pixels each, drives first, folders below them.
constexpr COLORREF kDarkRed = RGB(192, 0, 0);

// The list's client area as drawn, read back from its DC.
class Capture {
public:
    // Copies the client area through a 32-bit DIB section and keeps the pixels in a vector, so the
    // capture outlives every GDI object used here.
    explicit Capture(HWND window) {
        RECT rc{};
        GetClientRect(window, &rc);
        width_ = rc.right;
        height_ = rc.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        // A negative height makes the bitmap top-down, so index 0 is the top left pixel and y
        // grows downwards as it does in the window.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const HDC source = GetDC(window);
        const HDC memory = CreateCompatibleDC(source);
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt; the flush completes it before the bits are read directly.
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        // At four bytes a pixel the rows need no padding, so width times height values cover the
        // whole image.
        pixels_.assign(p, p + static_cast<size_t>(width_) * static_cast<size_t>(height_));
        // The bitmap must be out of the DC before it can be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }
    COLORREF at(int x, int y) const {
        const std::uint32_t p = pixels_[static_cast<size_t>(y * width_ + x)];
        // The DIB stores red in the high byte and COLORREF in the low one: 0x00C00000 becomes
        // RGB(192, 0, 0), which is kDarkRed.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Ranges are half-open and cut off at the right and bottom edges, so a row below the client
    // area counts 0. Starts must not be negative.
    int count(COLORREF colour, int x0, int x1, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y < y1 && y < height_; ++y)
            for (int x = x0; x < x1 && x < width_; ++x) n += at(x, y) == colour;
        return n;
    }
    // Any pixel other than white in the columns [x0, x1) of the row band.
    bool inked(int x0, int x1, int y0, int y1) const {
        for (int y = y0; y < y1 && y < height_; ++y)
            for (int x = x0; x < x1 && x < width_; ++x)
                if (at(x, y) != RGB(255, 255, 255)) return true;
        return false;
    }
    void save(const char* path) const {
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width_;
        header.biHeight = -height_;
        header.biPlanes = 1;
        header.biBitCount = 32;
        const DWORD bytes = static_cast<DWORD>(pixels_.size() * 4);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + bytes;
        if (FILE* out = std::fopen(path, "wb")) {
            std::fwrite(&file, sizeof file, 1, out);
            std::fwrite(&header, sizeof header, 1, out);
            std::fwrite(pixels_.data(), 1, bytes, out);
            std::fclose(out);
        }
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

TEST(FolderListScreen, CurrentDriveIsDarkRedAndMovesWithNavigation) {
    kxtest::resetPickerForTest();
    const kxtest::TempFolder dir = kxtest::makeFolder("screen", {"alpha\\", "beta\\"});
    kxtest::ListFrame frame;
    PickerSession& s = session();
    s.searchMask = kxtest::wide(dir.path() + "*.*");
    s.currentFolderName = kxtest::wide("screen");
    s.filterMask = kxtest::wide("*.*");
    kxtest::fillFolderListAlone();
    kxtest::ListFrame::pump();
    // Paints now whatever is still invalid, since the capture sees only what is already on the
    // window.
    UpdateWindow(frame.folderList);

    const int drives = s.driveCount;
    ASSERT_GE(drives, 1);
    int currentRow = -1;
    // The cast keeps bytes above 0x7F from turning negative, and both sides are upper-cased so the
    // letter's case does not matter.
    const unsigned char drive =
        kx::upperByte(static_cast<unsigned char>(dir.path()[0]), activeCaseMap());
    for (int i = 0; i < drives; ++i)
        if (kx::upperByte(static_cast<unsigned char>(s.driveLetters[static_cast<size_t>(i)]),
                          activeCaseMap()) == drive)
            currentRow = i;
    ASSERT_GE(currentRow, 0);

    const Capture before(frame.folderList);
    // Saved before the checks, so a failing run still leaves its picture.
    if (const char* shot = std::getenv("KX_SHOT")) before.save(shot);
    for (int row = 0; row < drives + 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int top = row * 16;
        // Row 2, for example, covers y 32 to 47. Columns from 30 on lie to the right of both icon
        // positions, so red in an icon is not counted.
        const int red = before.count(kDarkRed, 30, 100, top, top + 16);
        EXPECT_EQ(red > 0, row == currentRow);
        // Drive icons start at 2, folder icons at 9: the columns before them stay white.
        const int iconX = row < drives ? 2 : 9;
        EXPECT_FALSE(before.inked(0, iconX, top + 1, top + 15));
        EXPECT_TRUE(before.inked(iconX, iconX + 16, top + 1, top + 15));
        EXPECT_TRUE(before.inked(34, 60, top, top + 16));  // the name
    }

    // The checks above have already run by now; only the navigation half is skipped.
    if (drives < 2) GTEST_SKIP() << "one drive: the colouring cannot move";
    const int other = currentRow == 0 ? 1 : 0;
    // LB_SETCURSEL sends the parent no selection notification, so the test calls navigateFolder
    // itself.
    SendMessageA(frame.folderList, LB_SETCURSEL, static_cast<WPARAM>(other), 0);
    navigateFolder();
    kxtest::ListFrame::pump();
    UpdateWindow(frame.folderList);
    const Capture after(frame.folderList);
    EXPECT_EQ(after.count(kDarkRed, 30, 100, other * 16, other * 16 + 16) > 0, true);
    EXPECT_EQ(after.count(kDarkRed, 30, 100, currentRow * 16, currentRow * 16 + 16), 0);
}

}  // namespace
