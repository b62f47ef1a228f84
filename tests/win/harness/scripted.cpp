#include "scripted.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/session.h"
#include "kx32dl20.h"

namespace kxtest {
namespace {

// The script being run; thread timers carry no user data.
struct Runner {
    const PickerScript* script = nullptr;
    std::size_t next = 0;
    UINT_PTR timer = 0;
    bool releaseShift = false;
    bool watching = false;
    UINT watchdog = 0;
};
Runner* active = nullptr;

void setShift(bool down) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    state[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

void postKey(HWND target, UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    PostMessageA(target, WM_KEYUP, key, scan | 1 | 0xC0000000);
}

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
        const auto& step = steps[runner.next++];
        step.action();
        const UINT pause = runner.next < steps.size() ? steps[runner.next].pause : runner.watchdog;
        arm(runner, pause);
        runner.watching = runner.next >= steps.size();
        return;
    }
    KillTimer(nullptr, runner.timer);
    runner.timer = 0;
    if (runner.watching && session().pickerRunning) {
        ADD_FAILURE() << "the picker was still open " << runner.watchdog
                      << " ms after the last step; closing it";
        PostMessageA(session().frameWindow, WM_CLOSE, 0, 0);
    }
}

void arm(Runner& runner, UINT pause) {
    if (runner.timer) KillTimer(nullptr, runner.timer);
    runner.timer = SetTimer(nullptr, 0, pause ? pause : 1, tick);
}

bool clickEntry(HWND list, int index, bool twice) {
    if (!list) return false;
    if (index < 0) index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (index < 0) index = 0;
    RECT item{};
    if (SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
        return false;
    }
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    if (twice) {
        PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return true;
}

BOOL CALLBACK countWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, countWindow, count);
    return TRUE;
}

}  // namespace

void startLibrary() {
    static bool started = false;
    if (started) return;
    started = true;
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
}

PickerScript& PickerScript::then(std::function<void()> action, UINT pause) {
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
    if (runner.timer) KillTimer(nullptr, runner.timer);
    if (runner.releaseShift) setShift(false);
    active = outer;
    // A WM_TIMER already queued for the killed timer must not reach a later picker.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

PickResult runPicker(const PickRequest& request, const std::string& nameInOut,
                     const PickerScript& script, UINT watchdog) {
    PickResult result;
    runScripted(
        script, [&] { result = pickFile(request, nameInOut); }, watchdog);
    return result;
}

HWND fileList() { return session().fileList; }
HWND folderList() { return session().folderList; }
HWND frameWindow() { return session().frameWindow; }

std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT clientBox(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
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

int gdiObjectCount() {
    int count = 0;
    for (UINT_PTR handle = 1; handle <= 0xFFFF; ++handle) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(handle)) != 0) ++count;
    }
    return count;
}

int threadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

Picture::Picture(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return;
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = 0;
        return;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width_, height_, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const auto* from = static_cast<const std::uint32_t*>(bits);
        pixels_.assign(from, from + static_cast<std::size_t>(width_) * height_);
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (pixels_.empty()) width_ = height_ = 0;
}

COLORREF Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const std::uint32_t bgr = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

int Picture::count(COLORREF colour, const RECT& area) const {
    int found = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (at(x, y) == colour) ++found;
        }
    }
    return found;
}

ScratchFolder::ScratchFolder(const std::vector<std::string>& files,
                             const std::vector<std::string>& folders)
    : files_(files), folders_(folders) {
    static std::atomic<int> serial{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "kxpick" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(serial++) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
    for (const auto& folder : folders_) CreateDirectoryA((path_ + folder).c_str(), nullptr);
    for (const auto& file : files_) {
        HANDLE handle = CreateFileA((path_ + file).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

ScratchFolder::~ScratchFolder() {
    for (const auto& file : files_) DeleteFileA((path_ + file).c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        RemoveDirectoryA((path_ + *it).c_str());
    }
    RemoveDirectoryA(path_.c_str());
}

}  // namespace kxtest
