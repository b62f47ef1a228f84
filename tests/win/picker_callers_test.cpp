// Hostile callers of the real DLL: two threads calling KXPICKF at the same moment, and titles
// longer than any caption.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"
#include "scripted.h"

using kxtest::PickerScript;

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

// Waits for the object while answering the messages other threads send to this one (the
// picker's thread disables and enables windows of this thread). False after timeout ms.
bool waitAnswering(HANDLE object, DWORD timeout) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = MsgWaitForMultipleObjects(1, &object, FALSE, 50, QS_SENDMESSAGE);
        if (waited == WAIT_OBJECT_0) return true;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (GetTickCount() - start > timeout) return false;
    }
}

// A host thread that shows a picker over an owner of the test's thread and ends inside it.
struct DyingCaller {
    dllhost::PickExport pick = nullptr;
    HWND owner = nullptr;
    std::string start;
    bool exitInside = false;  // ExitThread from the picker's own loop; else terminated from outside
    kx32dl20::Variable chosen{"untouched"}, name{"untouched"};

    static inline DyingCaller* current = nullptr;
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND frame = FindWindowA("MURDLG", nullptr);
        if (current && current->exitInside && frame && IsWindowVisible(frame)) ExitThread(7);
    }
    static DWORD WINAPI run(void* self) {
        auto* caller = static_cast<DyingCaller*>(self);
        using kx32dl20::text;
        SetTimer(nullptr, 0, 30, tick);
        caller->pick(caller->owner, text(caller->start), text("Dies"), text("All|*.*"),
                     text("Cancel|Open"), text("Files"), text("Folders"), text("Filter"), text(""),
                     text(""), 0, &caller->chosen.value, &caller->name.value);
        return 0;  // not reached: the thread ends inside the call
    }
};

// A host thread that ends inside KXPICKF (ExitThread from its loop, or TerminateThread from
// another thread) leaves the claim free: the next picker opens, over an owner the dead picker
// had disabled and that is enabled again, and returns the file chosen in it.
TEST_F(PickerCallersTest, AThreadThatEndsInsideThePickerLeavesItFree) {
    kxtest::TempFolder folder{"dies"};
    folder.write("a.txt", "file a");
    folder.write("b.txt", "file b");
    WNDCLASSA record{};
    record.lpfnWndProc = DefWindowProcA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = "KXDYINGOWNER";
    RegisterClassA(&record);
    struct Row {
        const char* name;
        bool exitInside;
    };
    for (const Row row :
         {Row{"ExitThread inside the picker", true}, Row{"TerminateThread from outside", false}}) {
        SCOPED_TRACE(row.name);
        HWND owner = CreateWindowExA(0, "KXDYINGOWNER", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 500,
                                     400, nullptr, nullptr, record.hInstance, nullptr);
        ASSERT_NE(owner, nullptr);
        DyingCaller caller;
        caller.pick = pick_;
        caller.owner = owner;
        caller.start = folder.path() + "*.*";
        caller.exitInside = row.exitInside;
        DyingCaller::current = &caller;
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 0, DyingCaller::run, &caller, 0, &id);
        ASSERT_NE(thread, nullptr);
        if (!row.exitInside) {
            // Terminated once its picker shows, with the owner disabled.
            const DWORD start = GetTickCount();
            HWND frame = nullptr;
            while (!(frame && IsWindowVisible(frame) && !IsWindowEnabled(owner)) &&
                   GetTickCount() - start < 5000) {
                MSG message;
                PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                Sleep(10);
                frame = FindWindowA("MURDLG", nullptr);
            }
            ASSERT_NE(frame, nullptr) << "the dying thread's picker never showed";
            EXPECT_FALSE(IsWindowEnabled(owner)) << "the running picker disabled its owner";
            TerminateThread(thread, 9);
        }
        const bool ended = waitAnswering(thread, 5000);
        DyingCaller::current = nullptr;
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        CloseHandle(thread);
        ASSERT_TRUE(ended) << "the host thread did not end";
        EXPECT_EQ(code, row.exitInside ? 7u : 9u) << "it ended inside the picker";
        EXPECT_EQ(caller.chosen.str(), "untouched");

        using kx32dl20::text;
        kx32dl20::Variable chosen(""), name("");
        int32_t button = -1;
        PickerScript script;
        script.selectEntry(dllhost::dllFileList, 1);
        script.then([] {
            PostMessageA(GetDlgItem(dllhost::dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0,
                         0);
        });
        kxtest::runScripted(script, [&] {
            button = pick_(nullptr, text(folder.path() + "*.*"), text("Next"), text("All|*.*"),
                           text("Cancel|Open"), text("Files"), text(""), text(""), text(""),
                           text(""), 0, &chosen.value, &name.value);
        });
        EXPECT_EQ(button, 2) << "the next picker opened and was ended by its second button";
        EXPECT_EQ(dllhost::contentAt(chosen.str()), "file b") << chosen.str();
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the dead picker's owner is usable again";
        DestroyWindow(owner);
    }
}

}  // namespace
