// WM_DPICHANGED as any window of the desktop may send it: rectangles that are empty, inverted,
// negative or far off every screen, DPIs no screen has, and a long run of changes. The modal
// frame keeps at least its own size at the DPI it takes, stays on a monitor, still ends with its
// buttons, and keeps only the fonts of its current DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/dpi.h"
#include "core/session.h"
#include "folders.h"
#include "pixels.h"
#include "scripted.h"
#include "window/framescale.h"

using kxtest::PickerScript;

namespace {

constexpr UINT kDpiChanged = 0x02E0;

class DpiMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("dpimsg", {"a.txt", "b.txt", "sub\\"});
    }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("DPI");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.folderLabel = kxtest::wide("Folders");
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        return r;
    }
    kxtest::TempFolder folder;
};

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

TEST_F(DpiMessagesTest, HostileRectanglesLeaveTheFrameItsSizeOnAMonitor) {
    const int from = screenDpi();
    const int to = from == 144 ? 120 : 144;
    constexpr int kOtherDpi = -1;
    struct Row {
        const char* name;
        int dpi;  // kOtherDpi: the other DPI of the run
        bool withRect;
        RECT rect;
        bool ignored;  // the DPI is none a screen has: nothing changes
    };
    const Row rows[] = {
        {"empty rectangle", kOtherDpi, true, {300, 200, 300, 200}, false},
        {"negative rectangle", kOtherDpi, true, {-30000, -30000, -29000, -29500}, false},
        {"inverted rectangle", kOtherDpi, true, {700, 600, 100, 50}, false},
        {"far off every screen", kOtherDpi, true, {40000, 40000, 40900, 40600}, false},
        {"no rectangle", kOtherDpi, false, {}, false},
        {"DPI 0", 0, true, {0, 0, 0, 0}, true},
        {"DPI 65535", 65535, true, {-30000, -30000, -30000, -30000}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int dpi = row.dpi == kOtherDpi ? to : row.dpi;
        RECT before{}, after{};
        SIZE own{};
        int frameDpi = 0;
        bool enabled = false;
        PickerScript script;
        script.then([&] {
            HWND frame = session().frameWindow;
            GetWindowRect(frame, &before);
            RECT rect = row.rect;
            SendMessageA(frame, kDpiChanged, MAKEWPARAM(dpi, dpi),
                         row.withRect ? reinterpret_cast<LPARAM>(&rect) : 0);
            GetWindowRect(frame, &after);
            frameDpi = session().frameDpi;
            own = frameSize(session().frameLayout);
            enabled = IsWindowEnabled(session().buttonHandles[2]) != 0;
        });
        script.click(2);
        const kxtest::Picked result = kxtest::runPicker(request(), "", script);
        EXPECT_EQ(result.button, 2) << "the frame still ends with its buttons";
        EXPECT_EQ(result.chosenPath, folder.path() + "a.txt");
        EXPECT_TRUE(enabled);
        if (row.ignored) {
            EXPECT_EQ(frameDpi, from);
            EXPECT_TRUE(EqualRect(&after, &before)) << rectText(after) << " " << rectText(before);
            continue;
        }
        EXPECT_EQ(frameDpi, to);
        EXPECT_GT(own.cx, before.right - before.left) << "its size at the larger DPI";
        // At least its own size; the suggested size where that is larger.
        const RECT& r = row.rect;
        const LONG wide = std::max<LONG>(own.cx, row.withRect ? r.right - r.left : 0);
        const LONG high = std::max<LONG>(own.cy, row.withRect ? r.bottom - r.top : 0);
        EXPECT_EQ(after.right - after.left, wide) << rectText(after);
        EXPECT_EQ(after.bottom - after.top, high) << rectText(after);
        // Its top-left corner, where the caption starts, lies on a monitor's work area.
        const POINT corner{after.left, after.top};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor));
        EXPECT_TRUE(PtInRect(&monitor.rcWork, corner)) << rectText(after);
        if (!row.withRect) {
            EXPECT_EQ(after.left, before.left) << "no rectangle: it keeps its place";
            EXPECT_EQ(after.top, before.top);
        }
    }
}

// Fonts are made for each DPI the frame is shown at and let go when it leaves that DPI: after a
// run through every DPI from 48 to 960 and back the process holds the GDI objects it held at the
// start, give or take the frame's own.
TEST_F(DpiMessagesTest, ManyDpiChangesKeepOnlyTheCurrentFonts) {
    const int from = screenDpi();
    int atStart = 0, afterRun = 0, changes = 0;
    RECT back{}, original{};
    PickerScript script;
    script.then([&] {
        HWND frame = session().frameWindow;
        GetWindowRect(frame, &original);
        atStart = kxtest::gdiObjectCount();
        for (int dpi = 48; dpi <= 960; dpi += 4, ++changes) {
            RECT rect = original;
            SendMessageA(frame, kDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
        }
        RECT rect = original;
        SendMessageA(frame, kDpiChanged, MAKEWPARAM(from, from), reinterpret_cast<LPARAM>(&rect));
        GetWindowRect(frame, &back);
        afterRun = kxtest::gdiObjectCount();
    });
    script.click(1);
    kxtest::runPicker(request(), "", script, 20000);
    EXPECT_GT(changes, 200);
    EXPECT_GT(atStart, 0);
    EXPECT_LE(afterRun, atStart + 4) << "after " << changes << " changes";
    EXPECT_TRUE(EqualRect(&back, &original)) << rectText(back) << " " << rectText(original);
}

}  // namespace
