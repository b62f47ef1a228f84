// The caption band of the loaded DLL's picker as a host sees it from the first picker of its
// process: in the active colours as soon as the frame is shown as the active window. A program
// of its own, so its first picker is the process's first (the system then activates the frame
// without making it the foreground window).
#include <windows.h>

#include <gtest/gtest.h>

#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"
#include "pixels.h"
#include "platform/outside.h"

namespace {

// The band's inside, in window coordinates, away from its edge.
RECT bandInside(HWND frame) {
    RECT window{};
    GetWindowRect(frame, &window);
    const int x0 = GetSystemMetrics(SM_CXFRAME);
    const int y0 = GetSystemMetrics(SM_CYFRAME) - 1;
    const int w = window.right - window.left;
    return RECT{x0 + 1, y0 + 1, w - x0 - 4, y0 + GetSystemMetrics(SM_CYSMCAPTION) - 2};
}

// Right after the picker shows, its frame is the active window and the band is
// painted in the active colours, also for the second picker of a process.
class CaptionHostTest : public dllhost::PickerHostTest {};

TEST_F(CaptionHostTest, BandShowsTheActiveColoursAsSoonAsThePickerShows) {
    const kxtest::TempFolder folder = kxtest::makeFolder("firstband", {"a.txt"});
    WNDCLASSA record{};
    record.lpfnWndProc = DefWindowProcA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = "KXBANDOWNER";
    RegisterClassA(&record);
    HWND owner = nullptr;
    // The first two without any window of the process shown before them, then over an owner.
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        if (round == 3) {
            owner = CreateWindowExA(0, "KXBANDOWNER", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30,
                                    30, 600, 450, nullptr, nullptr, record.hInstance, nullptr);
            SetActiveWindow(owner);
        }
        HWND parent = owner;
        bool visible = false, active = false;
        int activeFill = -1, inactiveFill = -1, area = 0;
        dllhost::pressFirstButton(
            [&] {
                using kx32dl20::text;
                kx32dl20::Variable chosen(""), name("");
                return pick_(parent, text(folder.path() + "*.*"), text("Pictures"), text("All|*.*"),
                             text("Cancel|Open"), text("Files"), text(""), text(""), text(""),
                             text(""), 0, &chosen.value, &name.value);
            },
            [&] {
                HWND frame = dllhost::dllFrame();
                visible = IsWindowVisible(frame) != 0;
                active = GetActiveWindow() == frame;
                const RECT band = bandInside(frame);
                const RECT rightEnd{band.right - 3, band.top, band.right, band.bottom};
                area = (rightEnd.right - rightEnd.left) * (rightEnd.bottom - rightEnd.top);
                const kxtest::Capture picture = kxtest::captureWindow(frame);
                activeFill = picture.count(rightEnd, TQGETSYSCOLOR(kSkinCaptionBandActive));
                inactiveFill = picture.count(rightEnd, TQGETSYSCOLOR(kSkinCaptionBandInactive));
            });
        EXPECT_TRUE(visible);
        EXPECT_TRUE(active) << "the shown picker is the active window";
        EXPECT_GT(area, 0);
        EXPECT_EQ(activeFill, area) << "the band's end in the active fill";
        EXPECT_EQ(inactiveFill, 0);
    }
    DestroyWindow(owner);
}

}  // namespace
