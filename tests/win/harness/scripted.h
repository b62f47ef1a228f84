// Scripted pickers for white-box Windows tests: a thread timer runs steps inside the picker's
// modal loop (posting keys and clicks, or inspecting session(), focus, controls and pixels),
// then the test checks what pickFile or KXPICKF returned.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picker/kxpickf.h"
#include "listframe.h"  // startLibrary
#include "widetext.h"

namespace kxtest {

class PickerScript {
public:
    // Runs action after pause milliseconds, inside the modal loop.
    PickerScript& then(std::function<void()> action, UINT pause = 40);
    PickerScript& wait(UINT pause);
    // Key-down and key-up of a virtual key, posted to the focused control.
    PickerScript& key(UINT virtualKey);
    PickerScript& shiftTab();
    PickerScript& text(const std::string& characters);
    // BM_CLICK on button k (1 = first caption).
    PickerScript& click(int button);
    // A mouse click (or double-click) on entry index of a list; -1 = the selected entry.
    PickerScript& selectEntry(HWND (*list)(), int index);
    PickerScript& doubleClickEntry(HWND (*list)(), int index = -1);
    PickerScript& close();

    struct Step {
        UINT pause;
        std::function<void()> action;
    };
    const std::vector<Step>& steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

// Runs call (which shows a picker) with script's steps fired inside its loop. When the picker
// is still open watchdog milliseconds after the last step, the harness records a failure and
// ends its loop, so a broken picker fails a test instead of hanging the run.
void runScripted(const PickerScript& script, const std::function<void()>& call,
                 UINT watchdog = 3000);
// A picker's results in the code page's bytes, as a code-page host reads them.
struct Picked {
    std::int32_t button = 0;
    bool written = false;
    std::string chosenPath;
    std::string nameText;
};
Picked narrowed(const PickResult& result);
// pickFile with the initial name in bytes.
Picked pick(const PickRequest& request, const std::string& nameInOut);
Picked runPicker(const PickRequest& request, const std::string& nameInOut,
                 const PickerScript& script, UINT watchdog = 3000);

// The controls of the running picker, for PickerScript::selectEntry and inspection.
HWND fileList();
HWND folderList();
HWND frameWindow();

// Chooses filter entry item of the running picker, as a user's choice in the box does.
void chooseFilter(int item);

std::string className(HWND window);
// The window's rectangle in the frame's client coordinates (left, top, width, height).
RECT clientBox(HWND window);
std::string listText(HWND list, int index);
int listCount(HWND list);

// Windows of this thread, children included.
int threadWindowCount();

}  // namespace kxtest
