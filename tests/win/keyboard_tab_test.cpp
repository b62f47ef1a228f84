// The modal loop's keyboard pre-filter: Tab order in running pickers, its fall-back places, and
// what it passes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "kx32dl20.h"
#include "scripted.h"
#include "window/prefilter.h"

using kxtest::PickerScript;

namespace {

// Drives the keyboard filter in two ways: scripted keys in a running picker, and hand-built
// messages passed straight to DLDIALOGMESSAGE. Both rest on the session's TabOrderList, whose
// index 0 is an empty slot, so places run from 1 to tabCount. A scripted test queues all its steps
// first; they run in order inside runPicker, and a final button click ends the picker. The direct
// tests fill or clear the list themselves and read the return value: 1 for a consumed message, 0
// for one left to the loop.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("keys", {"a.txt", "b.txt"});
    }
    // Everything focusable: file list, folder list, filter, name field, two buttons (n = 6).
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.folderLabel = kxtest::wide("Folders");
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        return r;
    }
    kxtest::TempFolder folder;
};

// Valid only once the controls are registered, so scripted tests call it inside steps. The access
// is bounds-checked and throws for a place beyond the list.
HWND place(int p) { return session().TabOrderList.at(static_cast<std::size_t>(p)); }

TEST_F(KeyboardTest, TabAndShiftTabCycleThroughTheRegisteredControls) {
    struct Row {
        const char* name;
        int from;  // place; 0 = the frame itself (not registered, parent not registered)
        bool backwards;
        int to;
    };
    // With n = 6, going backward from place 1 wraps to 6, while going backward from an
    // unregistered focus gives 5. The two cases are separate and both are pinned here.
    const Row rows[] = {
        {"forward from place 1", 1, false, 2},
        {"forward from the last place wraps to 1", 6, false, 1},
        {"backward from place 1 wraps to the last", 1, true, 6},
        {"backward from the middle", 4, true, 3},
        {"unregistered focus forward: place 1", 0, false, 1},
        {"unregistered focus backward: place n - 1", 0, true, 5},
    };
    PickerScript script;
    script.then([] { ASSERT_EQ(session().tabCount, 6); });
    for (const auto& row : rows) {
        // The step runs long after this loop has ended. The captured reference names the array
        // element, which lives until the test returns.
        script.then([&row] { SetFocus(row.from ? place(row.from) : session().frameWindow); });
        if (row.backwards) {
            script.shiftTab();
        } else {
            script.key(VK_TAB);
        }
        script.then([&row] {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(GetFocus(), place(row.to));
        });
    }
    // Ends the modal loop; without it runPicker would have no step that closes the picker.
    script.click(1);
    EXPECT_EQ(kxtest::runPicker(request(), "", script).button, 1);
}

// A focusable child (and grandchild) inside a registered control.
struct Nested {
    HWND child = nullptr;
    HWND grandchild = nullptr;
};

TEST_F(KeyboardTest, FocusInsideARegisteredControlCountsAsThatControl) {
    Nested nested;
    struct Row {
        const char* name;
        bool grandchild;
        bool backwards;
        int to;
    };
    // The filter box is place 3.
    const Row rows[] = {
        {"child, forward", false, false, 4},
        {"child, backward", false, true, 2},
        {"grandchild, forward", true, false, 4},
        {"grandchild, backward", true, true, 2},
    };
    PickerScript script;
    // The filter box exists only while the picker runs, so the nested windows are created in the
    // first step. Later steps capture nested by reference and read the handles when they run.
    script.then([&] {
        nested.child = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, place(3),
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
        // Sits two levels below the registered control, so finding its place takes more than a
        // look at the focused window's direct parent. Both windows are destroyed along with the
        // filter box.
        nested.grandchild =
            CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 5, nested.child,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
        // Ties place 3 to the filter box, which makes 4 and 2 in the table its two neighbours.
        ASSERT_EQ(place(3), session().filterCombo);
    });
    for (const auto& row : rows) {
        script.then([&] { SetFocus(row.grandchild ? nested.grandchild : nested.child); });
        if (row.backwards) {
            script.shiftTab();
        } else {
            script.key(VK_TAB);
        }
        script.then([&row] {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(GetFocus(), place(row.to));
        });
    }
    script.click(1);
    kxtest::runPicker(request(), "", script);
}

// Records the key messages a control receives.
struct Seen {
    WNDPROC original = nullptr;
    std::vector<std::pair<UINT, WPARAM>> keys;
};
// A window procedure gets no context argument, so recordKeys finds its record here. It must be set
// before the procedure is installed and stay set until the original is restored.
Seen* seen = nullptr;

// Notes the key and passes every message on, so the field goes on working as before.
LRESULT CALLBACK recordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_CHAR) seen->keys.emplace_back(message, wParam);
    return CallWindowProcA(seen->original, window, message, wParam, lParam);
}

TEST_F(KeyboardTest, HandledTabIsNeverSeenAndEnterReachesBoth) {
    Seen record;
    seen = &record;
    PickerScript script;
    script.then([&] {
        HWND field = session().nameField;
        record.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordKeys)));
        SetFocus(field);
    });
    // The Tab must be consumed before it is translated or dispatched: the field gets neither the
    // key-down nor a tab character, and the focus still moves to the first button.
    script.key(VK_TAB).then([&] {
        EXPECT_TRUE(record.keys.empty()) << "the name field saw the Tab";
        EXPECT_EQ(GetFocus(), session().buttonHandles[1]);
        // Puts the focus back so that Enter is typed into the field. The record is still empty, so
        // what follows holds Enter alone.
        SetFocus(session().nameField);
    });
    script.key(VK_RETURN).then([&] {
        // The frame moved the focus to button 2, and the field still got its key and character.
        EXPECT_EQ(GetFocus(), session().buttonHandles[2]);
        // The character shows that the loop still translated the key after the filter had seen it.
        const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, VK_RETURN},
                                                            {WM_CHAR, '\r'}};
        EXPECT_EQ(record.keys, expected);
        // Restored while the field still exists, because the closing picker sends it more messages
        // and seen is cleared afterwards.
        SetWindowLongPtrA(session().nameField, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(record.original));
    });
    script.click(1);
    kxtest::runPicker(request(), "", script);
    seen = nullptr;
}

TEST_F(KeyboardTest, OtherMessagesAndKeysPassThrough) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    auto& s = session();
    // No picker runs here; the popup is registered by hand as the only place.
    s.TabOrderList = {nullptr, edit};
    s.tabCount = 1;
    SetFocus(edit);
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Row rows[] = {
        {"letter key", WM_KEYDOWN, 'A'},       {"arrow key", WM_KEYDOWN, VK_DOWN},
        {"system Tab", WM_SYSKEYDOWN, VK_TAB}, {"Tab key-up", WM_KEYUP, VK_TAB},
        {"Tab character", WM_CHAR, '\t'},      {"paint", WM_PAINT, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MSG message{edit, row.message, row.wParam, 0, 0, {}};
        // With a single place even a handled Tab would leave the focus where it is, so the zero
        // result is what shows that the message was passed on.
        EXPECT_EQ(DLDIALOGMESSAGE(nullptr, &message), 0);
        EXPECT_EQ(GetFocus(), edit);
    }
    // A null message is answered with 0 as well.
    EXPECT_EQ(DLDIALOGMESSAGE(nullptr, nullptr), 0);
    DestroyWindow(edit);
}

TEST_F(KeyboardTest, NothingRegisteredLeavesTabToTheLoop) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    SetFocus(edit);
    auto& s = session();
    s.TabOrderList.clear();
    s.tabCount = 0;
    MSG tab{edit, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // With no places there is nowhere to move, so the key is left to the caller.
    EXPECT_EQ(DLDIALOGMESSAGE(nullptr, &tab), 0);
    EXPECT_EQ(GetFocus(), edit);

    // One registered window that has the focus: Tab stays on it, and is consumed.
    s.TabOrderList = {nullptr, edit};
    s.tabCount = 1;
    // Place 1 is also the last place, so forward wraps from 1 to 1. The same message that gave 0
    // above now gives 1.
    EXPECT_EQ(DLDIALOGMESSAGE(nullptr, &tab), 1);
    EXPECT_EQ(GetFocus(), edit);
    DestroyWindow(edit);
}

TEST_F(KeyboardTest, RegistrationSizesTheListToTheCount) {
    auto& s = session();
    // Made-up handle values: they are only stored and compared, never used as windows.
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20),
         c = reinterpret_cast<HWND>(0x30);
    s.TabOrderList.clear();
    s.tabCount = 0;
    registerTabStop(a);
    registerTabStop(b);
    registerTabStop(c);
    EXPECT_EQ(s.TabOrderList, (std::vector<HWND>{nullptr, a, b, c}));
    // A new picker starts from place 1 without clearing; the places beyond its count go.
    s.tabCount = 0;
    // The count goes from 0 to 1, so c replaces a at index 1 and the old entries at 2 and 3 are
    // cut off.
    registerTabStop(c);
    EXPECT_EQ(s.tabCount, 1);
    EXPECT_EQ(s.TabOrderList, (std::vector<HWND>{nullptr, c}));
}

}  // namespace
