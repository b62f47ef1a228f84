// A host's user moves on while a big picture decodes: the decode stops part-way (it reads no
// more of the file), the pane shows the newer selection's picture, the path returned opens that
// file, and nothing is left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "dll_host.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "pixels.h"
#include "readcount.h"
#include "threadcount.h"

namespace {

using namespace kxtest::pictures;

constexpr COLORREF kBlue = RGB(30, 40, 210);

COLORREF noise(UINT x, UINT y) {
    const UINT h = (x * 73856093u ^ y * 19349663u) * 2654435761u;
    return RGB(h >> 24, h >> 16, h >> 8);
}

std::uint64_t sizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 10000, &answer))
        return -1;
    return LRESULT(answer);
}

// The pane's centre as the screen shows it.
COLORREF paneCentre() {
    HWND pane = FindWindowExA(dllhost::dllFrame(), nullptr, "LEAD", nullptr);
    RECT rect{};
    if (!pane || !GetWindowRect(pane, &rect)) return CLR_INVALID;
    HDC screen = GetDC(nullptr);
    const COLORREF colour =
        GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

bool similar(COLORREF a, COLORREF b) {
    return a != CLR_INVALID && std::abs(GetRValue(a) - GetRValue(b)) < 16 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 16 && std::abs(GetBValue(a) - GetBValue(b)) < 16;
}

// Pumps this (the host's) thread until the process has at most threads threads.
bool waitForThreads(int threads, DWORD timeout) {
    const DWORD start = GetTickCount();
    while (kxtest::processThreadCount() > threads) {
        if (GetTickCount() - start > timeout) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(5);
    }
    return true;
}

class ReplacedDecode : public dllhost::PickerHostTest {
protected:
    int32_t pickIn(const std::string& name, kx32dl20::Variable& chosen) {
        using kx32dl20::text;
        kx32dl20::Variable initial(name);
        return pick_(nullptr, text(folder.path() + "*.*"), text("Pictures"), text("All|*.*"),
                     text("Close|Open"), text("Files"), text(""), text(""), text("Preview"),
                     text(""), 0, &chosen.value, &initial.value);
    }
    kxtest::TempFolder folder{"replaced"};
};

TEST_F(ReplacedDecode, ABigPictureReplacedMidWayStopsAndTheNewerOneShows) {
    std::string error;
    ASSERT_TRUE(encode(folder.path() + "a-big.jpg", GUID_ContainerFormatJpeg,
                       {bgr24(2400, 1600, noise)}, &error))
        << error;
    ASSERT_TRUE(encode(folder.path() + "b-blue.bmp", GUID_ContainerFormatBmp,
                       {bgr24(120, 80, [](UINT, UINT) { return kBlue; })}, &error))
        << error;
    const std::uint64_t bigSize = sizeOf(folder.path() + "a-big.jpg");
    ASSERT_GT(bigSize, 1'000'000u);
    {
        // The first picker makes the shared fonts, icons and classes.
        kx32dl20::Variable chosen;
        dllhost::pressFirstButton([&] { return pickIn("b-blue.bmp", chosen); });
    }
    ASSERT_TRUE(waitForThreads(1, 5000));
    const int threads = kxtest::processThreadCount();
    const int gdi = kxtest::gdiObjectCount();

    kxtest::ReadCounter reads(module_);
    ASSERT_TRUE(reads.patched());
    // The big picture's decode is held once a third of its file has been read.
    reads.holdAfter(bigSize / 3);
    std::uint64_t readWhenReplaced = 0, readAtEnd = 0;
    bool held = false, blueShown = false;
    std::atomic<bool> driven{false};
    std::thread driver([&] {
        held = WaitForSingleObject(reads.reached(), 20000) == WAIT_OBJECT_0;
        HWND files = dllhost::dllFileList();
        // The user selects the small picture: once the frame has answered, the big one's
        // request is replaced.
        ask(files, LB_SETCURSEL, 1);
        ask(dllhost::dllFrame(), WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE), LPARAM(files));
        readWhenReplaced = reads.bytes();
        reads.open();
        const DWORD start = GetTickCount();
        while (!(blueShown = similar(paneCentre(), kBlue)) && GetTickCount() - start < 20000)
            Sleep(10);
        PostMessageA(dllhost::dllFrame(), WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0);
        driven = true;
    });
    kx32dl20::Variable chosen;
    const int32_t button = pickIn("a-big.jpg", chosen);
    while (!driven) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(5);
    }
    driver.join();
    // Every decode has ended once the picker's threads have.
    EXPECT_TRUE(waitForThreads(threads, 10000));
    readAtEnd = reads.bytes();

    ASSERT_TRUE(held) << "the big picture's decode began";
    EXPECT_TRUE(blueShown) << "the pane shows the newer selection's picture";
    EXPECT_EQ(button, 1);
    EXPECT_EQ(chosen.str(), folder.path() + "b-blue.bmp");
    EXPECT_EQ(dllhost::contentAt(chosen.str()), dllhost::contentAt(folder.path() + "b-blue.bmp"));
    EXPECT_EQ(dllhost::contentAt(chosen.str()).substr(0, 2), "BM");
    // Replaced, the decode read at most one more part of the big file; the small picture is a
    // few KB and its header check 64 KB. A whole decode reads all of it.
    EXPECT_LT(readAtEnd, readWhenReplaced + 200'000u)
        << "read " << readAtEnd << " of " << bigSize << " bytes";
    EXPECT_LT(readAtEnd, bigSize);
    EXPECT_EQ(kxtest::gdiObjectCount(), gdi) << "the stopped decode left no DIB section";
}

}  // namespace
