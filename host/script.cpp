/*
 * Drives an open picker from a comma-separated list of steps. load splits and checks the text,
 * start sets a thread timer, and each tick runs the next step and sets the timer again, so the
 * script moves on only while the thread dispatches messages, as in the picker's modal loop. A
 * missing button, control or list entry is noted as a problem and the script carries on. The timer
 * callback finds its runner through one global pointer, so a single runner can be active at a
 * time, from start to stop.
 */
#include "script.h"

#include <cstdlib>
#include <utility>

#include "input.h"
#include "kx32dl20.h"
#include "screenshot.h"

namespace kxpick {
namespace {

using kxinput::clickEntry;
using kxinput::postKey;
using kxinput::setShift;

constexpr UINT kDefaultPause = 60;
constexpr UINT kCloseAfterScript = 5000;  // a picker still open then is closed

// The script's runner; thread timers carry no user data.
ScriptRunner* current = nullptr;

struct NamedKey {
    const char* name;
    UINT key;
};
constexpr NamedKey kKeys[] = {
    {"tab", VK_TAB},     {"up", VK_UP},        {"down", VK_DOWN},  {"left", VK_LEFT},
    {"right", VK_RIGHT}, {"home", VK_HOME},    {"end", VK_END},    {"pgup", VK_PRIOR},
    {"pgdn", VK_NEXT},   {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"space", VK_SPACE},
    {"back", VK_BACK},   {"del", VK_DELETE},
};

// Serves load as a test for a known verb and run as the lookup of its key code. The match is
// exact, so "Tab" is not known, and key is left alone when nothing matches.
bool namedKey(const std::string& name, UINT& key) {
    for (const auto& entry : kKeys) {
        if (name == entry.name) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

// Gets the address of pickerFrame's handle in found. Returning FALSE ends the enumeration at the
// first visible frame; hidden ones are passed over.
BOOL CALLBACK findFrame(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "MURDLG") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND pickerFrame() {
    HWND frame = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findFrame, reinterpret_cast<LPARAM>(&frame));
    return frame;
}

HWND namedControl(HWND frame, const std::string& name) {
    if (name == "file") return GetDlgItem(frame, KXPICK_ID_FILE_LIST);
    if (name == "folder") return GetDlgItem(frame, KXPICK_ID_FOLDER_LIST);
    if (name == "filter") return GetDlgItem(frame, KXPICK_ID_FILTER_COMBO);
    if (name == "name") return GetDlgItem(frame, KXPICK_ID_NAME_FIELD);
    // The 7 is the length of "button:". For "button:2" the number read is 2 and the control id 4 +
    // 2 = 6.
    if (name.rfind("button:", 0) == 0) {
        return GetDlgItem(frame, KXPICK_ID_BUTTON_BASE + std::atoi(name.c_str() + 7));
    }
    return nullptr;
}

}  // namespace

// The shot goes before the last step because that step may close the picker and leave no window to
// copy. A lone "click:1" becomes "shot:a.png,click:1".
std::string withFinalShot(const std::string& steps, const std::string& file, bool haveScript) {
    const std::string shot = "shot:" + file;
    if (!haveScript || steps.empty()) return "wait:400," + shot + ",click:1";
    const std::size_t last = steps.rfind(',');
    if (last == std::string::npos) return shot + "," + steps;
    return steps.substr(0, last) + "," + shot + steps.substr(last);
}

// Replaces the steps held so far. Only verbs are checked here; a wrong argument, such as a button
// that does not exist, shows up when the step runs.
bool ScriptRunner::load(const std::string& text, std::string& error) {
    steps_.clear();
    std::size_t from = 0;
    // For the last item end is the size of the text, so from lands one past it and the loop stops.
    // Empty items, as in "tab,,up", add no step.
    while (from <= text.size()) {
        std::size_t end = text.find(',', from);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(from, end - from);
        from = end + 1;
        if (item.empty()) continue;
        // Only the first colon divides, so "focus:button:2" keeps "button:2" as its argument and a
        // path in a shot step keeps the colon of its drive.
        const std::size_t colon = item.find(':');
        Step step{item.substr(0, colon),
                  colon == std::string::npos ? std::string() : item.substr(colon + 1)};
        UINT key = 0;
        static const char* const kVerbs[] = {
            "wait",        "key",           "text",          "click",           "focus",
            "select-file", "select-folder", "dblclick-file", "dblclick-folder", "shot",
            "close",       "quit",          "shift-tab"};
        bool known = namedKey(step.verb, key);
        for (const char* verb : kVerbs) known = known || step.verb == verb;
        if (!known) {
            error = "unknown step \"" + item + "\"";
            return false;
        }
        steps_.push_back(std::move(step));
    }
    return true;
}

// Goes back to the first step but keeps the problems already noted. The first tick is due after 3
// * 60 = 180 ms, which gives the picker some time to open.
void ScriptRunner::start() {
    current = this;
    next_ = 0;
    finished_ = false;
    arm(kDefaultPause * 3);
}

void ScriptRunner::stop() {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = 0;
    // Needed when the picker ended right after a shift-tab step, before the tick that would have
    // released Shift.
    if (releaseShift_) setShift(false);
    releaseShift_ = false;
    if (current == this) current = nullptr;
}

// Timers repeat until killed, so the old one goes before the new one is set. A timer without a
// window gets its id from SetTimer, which is why the returned value is kept for KillTimer.
void ScriptRunner::arm(UINT pause) {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = SetTimer(nullptr, 0, pause, &ScriptRunner::tick);
}

void CALLBACK ScriptRunner::tick(HWND, UINT, UINT_PTR, DWORD) {
    // A tick already in the queue can still arrive after KillTimer; stop has cleared current by
    // then, and the tick does nothing.
    if (current) current->runNext();
}

void ScriptRunner::runNext() {
    // Timer ticks come only once the posted keys are handled, so Shift is released after its
    // Tab has been read.
    if (releaseShift_) {
        setShift(false);
        releaseShift_ = false;
    }
    // Reached twice if the picker stays open. The first time sets finished_ and waits 5 seconds,
    // in which the last step can take effect; the second time closes a frame still visible and
    // notes a problem, which makes kxpick exit with 1.
    if (next_ >= steps_.size()) {
        if (timer_) KillTimer(nullptr, timer_);
        timer_ = 0;
        if (finished_) {
            if (HWND frame = pickerFrame()) {
                problems_.push_back("the picker was still open after the script; closed it");
                PostMessageA(frame, WM_CLOSE, 0, 0);
            }
            return;
        }
        finished_ = true;
        arm(kCloseAfterScript);
        return;
    }
    UINT pause = kDefaultPause;
    run(steps_[next_++], pause);
    // Set only after the step has run, so that the pause counts from the end of a slow step such
    // as a shot.
    arm(pause);
}

void ScriptRunner::run(const Step& step, UINT& pause) {
    HWND frame = pickerFrame();
    HWND focus = GetFocus();
    UINT key = 0;
    if (step.verb == "wait") {
        pause = static_cast<UINT>(std::strtoul(step.argument.c_str(), nullptr, 10));
    } else if (namedKey(step.verb, key)) {
        postKey(focus, key);
    } else if (step.verb == "shift-tab") {
        setShift(true);
        releaseShift_ = true;
        postKey(focus, VK_TAB);
    } else if (step.verb == "key") {
        // Base 0 takes 0x0D and 13 alike as Enter; a leading zero means octal, so 010 is 8.
        postKey(focus, static_cast<UINT>(std::strtoul(step.argument.c_str(), nullptr, 0)));
    } else if (step.verb == "text") {
        // The unsigned type keeps bytes above 0x7F from being sign-extended: 0xE9 is posted as
        // 0xE9. A comma cannot be typed this way, since load splits there.
        for (unsigned char c : step.argument) PostMessageA(focus, WM_CHAR, c, 1);
    } else if (step.verb == "click") {
        HWND button = frame ? namedControl(frame, "button:" + step.argument) : nullptr;
        // The click is posted, not sent, so this timer callback has returned before the button
        // acts on it.
        if (button)
            PostMessageA(button, BM_CLICK, 0, 0);
        else
            problems_.push_back("no button " + step.argument);
    } else if (step.verb == "focus") {
        HWND control = frame ? namedControl(frame, step.argument) : nullptr;
        if (control)
            SetFocus(control);
        else
            problems_.push_back("no control " + step.argument);
    } else if (step.verb == "select-file" || step.verb == "dblclick-file") {
        // Without an argument, -1 lets clickEntry use the selected entry.
        const int entry = step.argument.empty() ? -1 : std::atoi(step.argument.c_str());
        if (!clickEntry(frame ? namedControl(frame, "file") : nullptr, entry,
                        step.verb == "dblclick-file")) {
            problems_.push_back("no file entry for " + step.verb);
        }
    } else if (step.verb == "select-folder" || step.verb == "dblclick-folder") {
        const int entry = step.argument.empty() ? -1 : std::atoi(step.argument.c_str());
        if (!clickEntry(frame ? namedControl(frame, "folder") : nullptr, entry,
                        step.verb == "dblclick-folder")) {
            problems_.push_back("no folder entry for " + step.verb);
        }
    } else if (step.verb == "shot") {
        std::string error;
        if (!frame) {
            problems_.push_back("no picker to take a picture of");
        } else {
            // Paints the frame and its children before the call returns; the picture is copied
            // from the window's own pixels and would otherwise lack whatever is still waiting to
            // be painted.
            RedrawWindow(frame, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            if (!saveWindowPicture(frame, step.argument, error)) problems_.push_back(error);
        }
    } else if (step.verb == "close") {
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
    } else if (step.verb == "quit") {
        PostQuitMessage(0);
    }
}

}  // namespace kxpick
