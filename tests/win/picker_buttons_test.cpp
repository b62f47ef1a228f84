// Button captions of any number of parts: only the buttons that fit the frame are created, they
// keep their numbers, and the picker opens and tears down as with a few.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/session.h"
#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"
#include "layout.h"
#include "pixels.h"
#include "scripted.h"

using kxtest::PickerScript;

namespace {

constexpr int kFit = kx::kButtonsThatFit;

// "B1|B2|...|Bn"; 0 parts is the empty text.
std::string captions(int parts) {
    std::string text;
    for (int k = 1; k <= parts; ++k) text += (k > 1 ? "|B" : "B") + std::to_string(k);
    return text;
}

struct Row {
    const char* name;
    int parts;
};
const Row kRows[] = {
    {"no parts", 0},
    {"one part", 1},
    {"two parts", 2},
    {"as many as fit", kFit},
    {"one more than fit", kFit + 1},
    {"100,000 parts", 100000},
};

// What a host sees: the real DLL, KXPICKF with BSTRs; inside the loop the frame's button
// windows are collected, then the last created button (or, with none, the close box) is pressed.
class ButtonsThroughTheDll : public dllhost::PickerHostTest {
protected:
    struct Seen {
        bool frame = false;
        std::vector<int> buttonIds;  // ids of the frame's children from the first button's on
        int press = 0;
        int ticks = 0;
        bool done = false;
    };
    static inline Seen* seen_ = nullptr;

    static BOOL CALLBACK collect(HWND child, LPARAM) {
        const int id = GetDlgCtrlID(child);
        if (id > KXPICK_ID_BUTTON_BASE) seen_->buttonIds.push_back(id);
        return TRUE;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        Seen* seen = seen_;
        if (!seen || seen->done) return;
        HWND frame = FindWindowA("MURDLG", nullptr);
        if (!frame || !IsWindowVisible(frame)) {
            // No picker within 3 s: end the loop, so the test fails instead of hanging.
            if (++seen->ticks > 100) PostQuitMessage(0);
            return;
        }
        seen->done = true;
        seen->frame = true;
        EnumChildWindows(frame, collect, 0);
        if (HWND button =
                seen->press ? GetDlgItem(frame, KXPICK_ID_BUTTON_BASE + seen->press) : nullptr) {
            PostMessageA(button, BM_CLICK, 0, 0);
        } else {
            PostMessageA(frame, WM_CLOSE, 0, 0);
        }
    }

    int32_t pickWith(const std::string& buttonCaptions, Seen& seen) {
        using kx32dl20::text;
        seen_ = &seen;
        const UINT_PTR timer = SetTimer(nullptr, 0, 30, tick);
        kx32dl20::Variable chosen, name("");
        const int32_t result =
            pick_(nullptr, text(folder_.path() + "*.*"), text("Buttons"), text("All|*.*"),
                  text(buttonCaptions), text("Files"), text(""), text("Filter"), text(""), text(""),
                  0, &chosen.value, &name.value);
        KillTimer(nullptr, timer);
        seen_ = nullptr;
        MSG stale;
        while (PeekMessageA(&stale, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
        return result;
    }

    kxtest::TempFolder folder_ = kxtest::makeFolder("buttons-dll", {"a.txt"});
};

TEST_F(ButtonsThroughTheDll, OnlyTheButtonsThatFitExistAndKeepTheirNumbers) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const int created = std::min(row.parts, kFit);
        Seen seen;
        seen.press = created;
        const int32_t button = pickWith(captions(row.parts), seen);
        ASSERT_TRUE(seen.frame) << "the picker did not open";
        std::sort(seen.buttonIds.begin(), seen.buttonIds.end());
        std::vector<int> expected;
        for (int k = 1; k <= created; ++k) expected.push_back(KXPICK_ID_BUTTON_BASE + k);
        EXPECT_EQ(seen.buttonIds, expected);
        EXPECT_EQ(button, created) << "the last created button, or 0 for a closed picker";
    }
    // A middle button of a capped picker still gives its own number.
    Seen seen;
    seen.press = 4;
    EXPECT_EQ(pickWith(captions(100000), seen), 4);
}

// Inside the library: the arrays hold exactly the created buttons, each the window with its id,
// in the Tab order; teardown leaves no window or GDI object behind.
class ButtonsInTheSession : public ::testing::Test {
protected:
    void SetUp() override { kxtest::resetPickerForTest(); }
    kxtest::TempFolder folder_ = kxtest::makeFolder("buttons-session", {"a.txt"});
};

TEST_F(ButtonsInTheSession, ArraysAndTeardownFollowTheCreatedButtons) {
    PickRequest warmUp;
    warmUp.startSpec = kxtest::wide(folder_.path() + "*.*");
    warmUp.buttonCaptions = kxtest::wide(captions(2));
    warmUp.previewLabel = kxtest::wide("Preview");
    // The first picker makes the shared fonts, icons and the preview class's brush.
    kxtest::runPicker(warmUp, "", PickerScript().click(1));
    const int gdiBefore = kxtest::gdiObjectCount();
    const int windowsBefore = kxtest::threadWindowCount();

    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const int created = std::min(row.parts, kFit);
        PickRequest r = warmUp;
        r.buttonCaptions = kxtest::wide(captions(row.parts));
        PickerScript script;
        script.then([&] {
            const auto& s = session();
            ASSERT_EQ(s.buttonIds.size(), static_cast<std::size_t>(created) + 1);
            ASSERT_EQ(s.buttonHandles.size(), static_cast<std::size_t>(created) + 1);
            for (int k = 1; k <= created; ++k) {
                EXPECT_EQ(s.buttonIds[k], KXPICK_ID_BUTTON_BASE + k);
                ASSERT_TRUE(IsWindow(s.buttonHandles[k]));
                EXPECT_EQ(GetDlgCtrlID(s.buttonHandles[k]), s.buttonIds[k]);
                // The buttons close the Tab order, in their order.
                EXPECT_EQ(s.TabOrderList[static_cast<std::size_t>(s.tabCount - created + k)],
                          s.buttonHandles[k]);
            }
            EXPECT_EQ(GetDlgItem(s.frameWindow, KXPICK_ID_BUTTON_BASE + created + 1), nullptr);
        });
        if (created > 0) {
            script.click(created);
        } else {
            script.close();
        }
        EXPECT_EQ(kxtest::runPicker(r, "", script).button, created);
        EXPECT_EQ(kxtest::threadWindowCount(), windowsBefore);
        EXPECT_EQ(kxtest::gdiObjectCount(), gdiBefore);
    }
}

}  // namespace
