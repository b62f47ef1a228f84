// Scripted steps for kxpick: a thread timer runs them one by one inside the picker's modal
// loop (SetTimer(NULL, ...) fires in whatever loop the thread runs).
//
// Steps, comma-separated:
//   wait:MS            pause before the next step (default pause 60 ms)
//   tab shift-tab up down left right home end pgup pgdn enter esc space back del
//                      a key-down and key-up posted to the focused control
//   key:0xNN           the same for any virtual-key code
//   text:abc           characters posted to the focused control
//   click:K            a click on button K (1 = first caption)
//   focus:file|folder|filter|name|button:K
//   select-file:N select-folder:N       a mouse click on list entry N (from 0)
//   dblclick-file dblclick-folder       a double-click on the selected (or first) entry
//   shot:FILE.png      a picture of the frame, caption included (.bmp writes a bitmap file)
//   close              WM_CLOSE to the frame       quit   a quit message on the thread
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace kxpick {

// steps with a shot of file before their last step; without a script: wait, shot, button 1.
std::string withFinalShot(const std::string& steps, const std::string& file, bool haveScript);

class ScriptRunner {
public:
    bool load(const std::string& steps, std::string& error);
    void start();
    void stop();
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct Step {
        std::string verb;
        std::string argument;
    };
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void runNext();
    void run(const Step& step, UINT& pause);
    void arm(UINT pause);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
    bool releaseShift_ = false;
    bool finished_ = false;
    std::vector<std::string> problems_;
};

}  // namespace kxpick
