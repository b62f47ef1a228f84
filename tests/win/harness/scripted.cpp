#include "scripted.h"

#include <gtest/gtest.h>

#include "core/session.h"
#include "input.h"
#include "kx32dl20.h"

namespace kxtest {
namespace {

using kxinput::clickEntry;
using kxinput::postKey;
using kxinput::setShift;

// The script being run; thread timers carry no user data.
struct Runner {
    const PickerScript* script = nullptr;
    std::size_t next = 0;
    UINT_PTR timer = 0;
    bool releaseShift = false;
    // True once no step is left, so the next tick means the watchdog time has run out.
    bool watching = false;
    UINT watchdog = 0;
};
Runner* active = nullptr;

void arm(Runner& runner, UINT pause);

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!active) return;
    Runner& runner = *active;
    // Ticks come only when no posted message waits, so a posted Tab has been read by now.
    if (runner.releaseShift) {
        setShift(false);
        runner.releaseShift = false;
    }
    const auto& steps = runner.script->steps();
    if (runner.next < steps.size()) {
        // next moves on before the action runs, so a tick dispatched by a message loop inside the
        // action takes the following step instead of repeating this one.
        const auto& step = steps[runner.next++];
        step.action();
        const UINT pause = runner.next < steps.size() ? steps[runner.next].pause : runner.watchdog;
        arm(runner, pause);
        runner.watching = runner.next >= steps.size();
        return;
    }
    KillTimer(nullptr, runner.timer);
    runner.timer = 0;
    // Still inside the call that shows the picker: it did not end. The quit message ends any
    // modal loop, also one whose frame is gone.
    if (runner.watching) {
        ADD_FAILURE() << "the picker was still open " << runner.watchdog
                      << " ms after the last step; ending its loop";
        PostQuitMessage(0);
    }
}

void arm(Runner& runner, UINT pause) {
    // With no window and id 0 SetTimer makes a new timer, and timers repeat, so the old one is
    // killed first or both would go on ticking.
    if (runner.timer) KillTimer(nullptr, runner.timer);
    runner.timer = SetTimer(nullptr, 0, pause ? pause : 1, tick);
}

BOOL CALLBACK countWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, countWindow, count);
    return TRUE;
}

}  // namespace

PickerScript& PickerScript::then(std::function<void()> action, UINT pause) {
    // Each pause counts from the step before: then(a, 40).wait(200).then(b) runs a after about 40
    // ms and b after about 280 (40 + 200 + 40).
    steps_.push_back(Step{pause, std::move(action)});
    return *this;
}

PickerScript& PickerScript::wait(UINT pause) {
    return then([] {}, pause);
}

PickerScript& PickerScript::key(UINT virtualKey) {
    return then([virtualKey] { postKey(GetFocus(), virtualKey); });
}

PickerScript& PickerScript::shiftTab() {
    return then([] {
        // Shift has to stay down until the picker has read the Tab, which is only posted here, so
        // the release is left to the next tick.
        setShift(true);
        if (active) active->releaseShift = true;
        postKey(GetFocus(), VK_TAB);
    });
}

PickerScript& PickerScript::text(const std::string& characters) {
    return then([characters] {
        for (unsigned char c : characters) PostMessageA(GetFocus(), WM_CHAR, c, 1);
    });
}

PickerScript& PickerScript::click(int button) {
    return then([button] {
        const auto& handles = session().buttonHandles;
        ASSERT_TRUE(button >= 1 && button < static_cast<int>(handles.size()))
            << "no button " << button;
        // Posted, not sent, so tick returns and the next timer is armed before the button's
        // handler runs.
        PostMessageA(handles[button], BM_CLICK, 0, 0);
    });
}

PickerScript& PickerScript::selectEntry(HWND (*list)(), int index) {
    return then([list, index] { EXPECT_TRUE(clickEntry(list(), index, false)); });
}

PickerScript& PickerScript::doubleClickEntry(HWND (*list)(), int index) {
    return then([list, index] { EXPECT_TRUE(clickEntry(list(), index, true)); });
}

PickerScript& PickerScript::close() {
    return then([] { PostMessageA(session().frameWindow, WM_CLOSE, 0, 0); });
}

void runScripted(const PickerScript& script, const std::function<void()>& call, UINT watchdog) {
    startLibrary();
    Runner runner;
    runner.script = &script;
    runner.watchdog = watchdog;
    Runner* outer = active;
    active = &runner;
    if (script.steps().empty()) {
        runner.watching = true;
        arm(runner, watchdog);
    } else {
        arm(runner, script.steps().front().pause);
    }
    call();
    // The picker may end before the script does. Steps left over must not run, since runner lives
    // only as long as this function.
    if (runner.timer) KillTimer(nullptr, runner.timer);
    if (runner.releaseShift) setShift(false);
    active = outer;
    // A WM_TIMER already queued for the killed timer must not reach a later picker.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

Picked narrowed(const PickResult& result) {
    return Picked{result.button, result.written, narrow(result.chosenPath),
                  narrow(result.nameText)};
}

Picked pick(const PickRequest& request, const std::string& nameInOut) {
    return narrowed(pickFile(request, wide(nameInOut)));
}

Picked runPicker(const PickRequest& request, const std::string& nameInOut,
                 const PickerScript& script, UINT watchdog) {
    Picked result;
    runScripted(
        script, [&] { result = pick(request, nameInOut); }, watchdog);
    return result;
}

HWND fileList() { return session().fileList; }
HWND folderList() { return session().folderList; }
HWND frameWindow() { return session().frameWindow; }

void chooseFilter(int item) {
    const auto& s = session();
    SendMessageA(s.filterCombo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(s.filterComboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(s.filterCombo));
}

std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT clientBox(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // Maps the two corners from the screen to the parent's client area. The result holds a size in
    // right and bottom: a child from (10, 20) to (90, 44) gives {10, 20, 80, 24}.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return RECT{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string listText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int listCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

int threadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace kxtest
