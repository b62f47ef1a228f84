// Hostile callers of the real DLL: two threads calling KXPICKF at the same moment, and titles
// longer than any caption.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

#include "dll_host.h"
#include "kx32dl20.h"

namespace {

HWND findFrame() { return FindWindowA("MURDLG", nullptr); }

// One host thread: waits for the start event, then calls KXPICKF with its own variables.
struct Caller {
    dllhost::PickExport pick = nullptr;
    HANDLE start = nullptr;
    int32_t result = -1;
    kx32dl20::Variable chosen{"untouched path"};
    kx32dl20::Variable name{"untouched name"};

    static DWORD WINAPI run(void* self) {
        auto* caller = static_cast<Caller*>(self);
        using kx32dl20::text;
        WaitForSingleObject(caller->start, INFINITE);
        caller->result =
            caller->pick(nullptr, text("C:\\*.*"), text("Race"), text("All|*.*"),
                         text("Cancel|Open"), text("Files"), text(""), text("Filter"), text(""),
                         text(""), 0, &caller->chosen.value, &caller->name.value);
        return 0;
    }
};

// Presses button 1 of the running picker until the thread that runs it has returned.
bool endPicker(HANDLE thread) {
    for (int i = 0; i < 100; ++i) {
        HWND frame = findFrame();
        HWND button = frame ? GetDlgItem(frame, KXPICK_ID_BUTTON_BASE + 1) : nullptr;
        if (button && IsWindowVisible(frame)) {
            PostMessageA(frame, WM_COMMAND, MAKEWPARAM(KXPICK_ID_BUTTON_BASE + 1, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        }
        if (WaitForSingleObject(thread, 50) == WAIT_OBJECT_0) return true;
    }
    return false;
}

class PickerCallersTest : public dllhost::PickerHostTest {};

// Of two threads started on one event, one runs its picker to the press of button 1 and the
// other is refused at once, its variables left alone, as a nested call is; no thread is ever
// left in a picker that cannot be ended.
TEST_F(PickerCallersTest, TwoThreadsAtOnceRunOnePickerAndRefuseTheOther) {
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        Caller callers[2];
        HANDLE threads[2] = {};
        for (int i = 0; i < 2; ++i) {
            callers[i].pick = pick_;
            callers[i].start = start;
            threads[i] = CreateThread(nullptr, 0, Caller::run, &callers[i], 0, nullptr);
            ASSERT_NE(threads[i], nullptr);
        }
        SetEvent(start);
        const DWORD first = WaitForMultipleObjects(2, threads, FALSE, 5000);
        ASSERT_LT(first - WAIT_OBJECT_0, 2u) << "neither call returned";
        const int loser = static_cast<int>(first - WAIT_OBJECT_0);
        const int winner = 1 - loser;
        const bool ended = endPicker(threads[winner]);
        if (!ended) {
            // Leave no picker behind for the next round: end it from outside, then report.
            PostMessageA(findFrame(), WM_CLOSE, 0, 0);
            WaitForSingleObject(threads[winner], 5000);
        }
        for (HANDLE thread : threads) CloseHandle(thread);
        CloseHandle(start);
        ASSERT_TRUE(ended) << "the winning picker could not be ended";

        EXPECT_EQ(callers[loser].result, 0);
        EXPECT_EQ(callers[loser].chosen.str(), "untouched path");
        EXPECT_EQ(callers[loser].name.str(), "untouched name");
        EXPECT_EQ(callers[winner].result, 1);
        EXPECT_NE(callers[winner].chosen.str(), "untouched path") << "results written";
        if (HasFailure()) return;
    }
}

// Titles of the lengths window creation refuses still show a picker, with the caption cut to
// 255 bytes; a scrolling title scrolls the cut text.
TEST_F(PickerCallersTest, TitlesLongerThanACaptionAreCut) {
    struct Row {
        const char* name;
        std::string title;
        std::string caption;
    };
    const Row rows[] = {
        {"40,000 bytes", std::string(40000, 'a'), std::string(255, 'a')},
        {"100,000 bytes, scrolling", "#" + std::string(100000, 'b'), std::string(255, 'b')},
        {"short title kept", "Pictures", "Pictures"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        using kx32dl20::text;
        kx32dl20::Variable chosen(""), name("");
        std::string caption = "<no frame>";
        const int32_t result = dllhost::pressFirstButton(
            [&] {
                return pick_(nullptr, text("C:\\*.*"), text(row.title), text("All|*.*"),
                             text("Cancel|Open"), text("Files"), text(""), text("Filter"), text(""),
                             text(""), 0, &chosen.value, &name.value);
            },
            [&] {
                char buffer[1024] = {};
                GetWindowTextA(findFrame(), buffer, sizeof buffer);
                caption = buffer;
            });
        EXPECT_EQ(result, 1) << "a picker was shown and ended by its first button";
        EXPECT_EQ(caption, row.caption);
    }
}

}  // namespace
