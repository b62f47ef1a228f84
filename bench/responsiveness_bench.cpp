// How long the host's thread cannot answer while a picker works, measured from outside as a
// host runs the loaded DLL: a second thread sends WM_NULL to a window of the host's thread every
// 5 ms, and the longest round trip is the longest the picker could not have answered a sent
// message; a third posts that window a timed message every 5 ms, and the longest a post waited
// to be handled is the longest input would have waited. The same thread drives the picker (keys,
// clicks, buttons) and watches the lists and the pane.
//   responsiveness_bench.exe PHOTOS PNG GIF BIG-FOLDER FOLDERS-FOLDER [STUCK-FOLDER OTHER]
#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "kx32dl20.h"
#include "platform/outside.h"

namespace {

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Joins a thread that may be sending to this thread's windows: messages are answered while
// it ends, or both would wait for each other.
void joinPumping(std::thread& thread, const std::atomic<bool>& ended) {
    while (!ended) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    thread.join();
}

using PickExport = int32_t(__stdcall*)(HWND, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,
                                       int32_t, BSTR*, BSTR*);
PickExport pickExport = nullptr;
HWND hostWindow = nullptr;

// The posted ping: lParam is the post's time in milliseconds since the run began; the host's
// window notes how long the longest one waited.
constexpr UINT kPostedPing = WM_APP + 1;
// Posted once the frame shows: when the host's window has it, everything posted before it has
// been handled, and the start is over.
constexpr UINT kStartOver = WM_APP + 2;
std::atomic<bool> startOver{false};
const Clock::time_point runStart = Clock::now();
std::atomic<double> postedLongest{0};
// Each posted ping's wait counts in the phase it was posted in: one posted before a reset and
// handled after it waited in the phase before (the start's queue, handled once the loop runs).
std::atomic<LPARAM> phaseStart{0};
std::atomic<double> earlierLongest{0};
LPARAM nowStamp() { return static_cast<LPARAM>(msBetween(runStart, Clock::now()) * 10); }

// The pinger: longest WM_NULL round trip to the host's window, and longest wait of a message
// posted to it, since the last reset.
struct Pinger {
    std::atomic<bool> running{true};
    std::atomic<double> longest{0};
    std::atomic<bool> ended{false}, postEnded{false};
    std::thread thread, poster;
    Pinger() {
        postedLongest = 0;
        earlierLongest = 0;
        phaseStart = 0;
        thread = std::thread([this] {
            while (running) {
                const auto start = Clock::now();
                DWORD_PTR answer = 0;
                SendMessageTimeoutA(hostWindow, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &answer);
                const double ms = msBetween(start, Clock::now());
                if (ms > longest) longest = ms;
                Sleep(5);
            }
            ended = true;
        });
        poster = std::thread([this] {
            while (running) {
                PostMessageA(hostWindow, kPostedPing, 0, nowStamp());
                Sleep(5);
            }
            postEnded = true;
        });
    }
    ~Pinger() {
        running = false;
        joinPumping(thread, ended);
        joinPumping(poster, postEnded);
    }
    void reset() {
        longest = 0;
        earlierLongest = postedLongest.load();
        phaseStart = nowStamp();
        postedLongest = 0;
    }
    // The longest wait of a ping posted since the last reset.
    double posted() const { return postedLongest; }
    // The longest wait of a ping posted before the last reset, handled before it or after.
    double postedBefore() const { return earlierLongest; }
};

HWND pickerFrame() { return FindWindowA("MURDLG", nullptr); }
HWND control(const char* kind, int id) {
    HWND frame = pickerFrame();
    if (!frame) return nullptr;
    if (id) return GetDlgItem(frame, id);
    return FindWindowExA(frame, nullptr, kind, nullptr);
}
LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 120000, &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}
bool waitUntil(const std::function<bool()>& done, DWORD timeout) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeout) return false;
        Sleep(2);
    }
    return true;
}
// The pane's centre as the screen shows it.
COLORREF paneCentre() {
    HWND pane = control("LEAD", 0);
    RECT rect{};
    if (!pane || !GetWindowRect(pane, &rect)) return CLR_INVALID;
    HDC screen = GetDC(nullptr);
    const COLORREF colour =
        GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}
bool similar(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 24 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 24 && std::abs(GetBValue(a) - GetBValue(b)) < 24;
}

struct Picker {
    std::string start, name, preview = "Preview", folders = "";
};
int32_t runPicker(const Picker& p) {
    using kx32dl20::text;
    kx32dl20::Variable chosen, name(p.name);
    return pickExport(hostWindow, text(p.start), text("Responsiveness"), text("All|*.*"),
                      text("Cancel|Open"), text("Files"), text(p.folders), text(""),
                      text(p.preview), text(""), 0, &chosen.value, &name.value);
}

// Runs the picker on this (the host's) thread while driver runs on another.
void withPicker(const Picker& p, const std::function<void()>& driver) {
    std::atomic<bool> ended{false};
    std::thread drive([&] {
        waitUntil([] { return control("LISTBOX", 1) != nullptr; }, 120000);
        driver();
        ended = true;
    });
    runPicker(p);
    joinPumping(drive, ended);
}
void pressButton(int k) {
    HWND frame = pickerFrame();
    if (frame) PostMessageA(frame, WM_COMMAND, MAKEWPARAM(4 + k, BN_CLICKED), 0);
}

// One bare decode of the picture on a thread of its own: the floor of a preview.
double bareDecode(const std::string& path) {
    double ms = 0;
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const auto start = Clock::now();
        PXFILEINFO info{};
        PX_FileInfo(path.c_str(), &info, 1);
        PXBITMAP bitmap{};
        PX_InitBitmap(&bitmap, 200, 150, 24);
        PX_LoadBitmap(path.c_str(), &bitmap, 0, 1);
        ms = msBetween(start, Clock::now());
        PX_FreeBitmap(&bitmap);
        CoUninitialize();
    }).join();
    return ms;
}

void row(const char* what, double hold, double posted, double holdFloor, double list,
         double preview, double previewFloor, double button) {
    auto cell = [](double v) {
        if (v < 0) return std::string("      -");
        char text[32];
        std::snprintf(text, sizeof text, "%7.0f", v);
        return std::string(text);
    };
    std::printf("%-34s %s %s %s %s %s %s %s\n", what, cell(hold).c_str(), cell(posted).c_str(),
                cell(holdFloor).c_str(), cell(list).c_str(), cell(preview).c_str(),
                cell(previewFloor).c_str(), cell(button).c_str());
}

// Holds the down arrow for 30 repeats (every 50 ms) from the first photo; the 31st is the odd one.
void scrollRow(const std::string& folder, bool pane, double& hold, double& posted, double& list,
               double& preview) {
    Pinger pinger;
    Clock::time_point lastKey;
    list = preview = -1;
    Picker p{folder + "*.*", "", pane ? "Preview" : ""};
    withPicker(p, [&] {
        HWND files = control("LISTBOX", 1);
        Sleep(300);
        pinger.reset();
        for (int i = 0; i < 30; ++i) {
            PostMessageA(files, WM_KEYDOWN, VK_DOWN, 1);
            PostMessageA(files, WM_KEYUP, VK_DOWN, 0xC0000001);
            lastKey = Clock::now();
            Sleep(50);
        }
        if (waitUntil([&] { return ask(files, LB_GETCURSEL) == 30; }, 60000))
            list = msBetween(lastKey, Clock::now());
        if (pane && waitUntil([] { return similar(paneCentre(), RGB(20, 200, 40)); }, 60000))
            preview = msBetween(lastKey, Clock::now());
        hold = pinger.longest;
        posted = pinger.posted();
        pressButton(1);
    });
}

// Selects the picture (a click's selection change) and measures until the pane shows it; a
// second run presses a button 100 ms after the selection.
void pictureRow(const char* what, const std::string& path, COLORREF colour) {
    const size_t cut = path.find_last_of('\\');
    const std::string folder = path.substr(0, cut + 1);
    Picker p{folder + "*.*", "aaa.txt"};
    double hold = 0, posted = 0, preview = -1, button = -1;
    {
        Pinger pinger;
        withPicker(p, [&] {
            HWND files = control("LISTBOX", 1);
            Sleep(300);
            pinger.reset();
            const auto start = Clock::now();
            ask(files, LB_SETCURSEL, 1);
            PostMessageA(pickerFrame(), WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(files));
            if (waitUntil([&] { return similar(paneCentre(), colour); }, 60000))
                preview = msBetween(start, Clock::now());
            hold = pinger.longest;
            posted = pinger.posted();
            pressButton(1);
        });
    }
    {
        Clock::time_point pressed;
        withPicker(p, [&] {
            HWND files = control("LISTBOX", 1);
            Sleep(300);
            ask(files, LB_SETCURSEL, 1);
            PostMessageA(pickerFrame(), WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(files));
            Sleep(100);
            pressed = Clock::now();
            pressButton(1);
        });
        button = msBetween(pressed, Clock::now());
    }
    row(what, hold, posted, -1, -1, preview, bareDecode(path), button);
}

// Starts a picker on the folder: the holds while it starts and while it shows, and the time
// until the list (the file list, or the folder list) holds count entries.
void openRow(const char* what, const std::string& folder, int count, bool folderList = false) {
    Pinger pinger;
    double list = -1, hold = 0, posted = 0, startHold = 0, startPosted = 0;
    const auto start = Clock::now();
    Picker p{folder + "*.*", "", "", folderList ? "Folders" : ""};
    withPicker(p, [&] {
        // Up to the first posted message handled after the frame shows: the start.
        waitUntil([] { return pickerFrame() && IsWindowVisible(pickerFrame()); }, 120000);
        startOver = false;
        PostMessageA(hostWindow, kStartOver, 0, 0);
        waitUntil([] { return startOver.load(); }, 120000);
        startHold = pinger.longest;
        pinger.reset();
        HWND shown = control("LISTBOX", folderList ? 2 : 1);
        if (waitUntil([&] { return ask(shown, LB_GETCOUNT) >= count; }, 120000))
            list = msBetween(start, Clock::now());
        Sleep(100);
        hold = pinger.longest;
        posted = pinger.posted();
        startPosted = pinger.postedBefore();
        pressButton(1);
    });
    std::string starting = std::string(what) + " (start)";
    row(starting.c_str(), startHold, startPosted, -1, -1, -1, -1, -1);
    std::string shownRow = std::string(what) + " (shown)";
    row(shownRow.c_str(), hold, posted, -1, list, -1, -1, -1);
}

// A folder whose search does not answer: the picker shows, a click on another drive's folder
// lists, and a button ends it.
void stuckRow(const std::string& stuck, const std::string& other) {
    Pinger pinger;
    double shown = -1, button = -1, hold = 0, posted = 0;
    const auto start = Clock::now();
    Picker p{stuck + "*.*", "", "", "Folders"};
    Clock::time_point pressed;
    std::atomic<bool> ended{false};
    std::thread drive([&] {
        if (waitUntil([] { return pickerFrame() && IsWindowVisible(pickerFrame()); }, 120000))
            shown = msBetween(start, Clock::now());
        Sleep(2000);
        hold = pinger.longest;
        posted = pinger.posted();
        pressed = Clock::now();
        pressButton(1);
        ended = true;
    });
    runPicker(p);
    button = msBetween(pressed, Clock::now());
    joinPumping(drive, ended);
    row("not-answering drive: start, button", hold, posted, -1, shown, -1, -1, button);
    (void)other;
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStartOver) {
        startOver = true;
        return 0;
    }
    if (message == kPostedPing) {
        const double waited = (nowStamp() - lParam) / 10.0;
        std::atomic<double>& phase = lParam < phaseStart ? earlierLongest : postedLongest;
        if (waited > phase) phase = waited;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: responsiveness_bench PHOTOS PNG GIF BIG FOLDERS [STUCK OTHER]\n");
        return 2;
    }
    WNDCLASSA record{};
    record.lpfnWndProc = hostProc;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = "kx-bench-host";
    RegisterClassA(&record);
    hostWindow = CreateWindowExA(0, "kx-bench-host", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 300, 200, nullptr, nullptr, record.hInstance, nullptr);
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    pickExport =
        reinterpret_cast<PickExport>(reinterpret_cast<void*>(GetProcAddress(module, "KXPICKF")));
    if (!pickExport) return 1;

    std::printf("%-34s %7s %7s %7s %7s %7s %7s %7s\n", "(ms)", "hold", "posted", "floor", "list",
                "preview", "decode", "button");
    double hold = 0, posted = 0, list = 0, preview = 0, floorHold = 0, floorList = 0, unused = 0;
    const std::string photos = argv[1];
    scrollRow(photos, false, floorHold, unused, floorList, unused);
    scrollRow(photos, true, hold, posted, list, preview);
    const double decode = bareDecode(photos + "photo31.jpg");
    row("down arrow 1.5 s over 24 MP photos", hold, posted, floorHold, list, preview, decode, -1);
    // The final picture of the held key against one decode alone: what replaced decodes that
    // still ran (or waited) in front of the last one cost.
    if (preview >= 0 && decode > 0)
        std::printf("%-34s %7.2f (preview after the last key / one bare decode)\n",
                    "  final-preview ratio", preview / decode);
    pictureRow("selects a 9,000 x 9,000 PNG", argv[2], RGB(200, 40, 40));
    pictureRow("selects a 10,000 x 10,000 GIF", argv[3], RGB(40, 40, 200));
    openRow("100,000 files", argv[4], 100000);
    openRow("20,000 sub-folders", argv[5], 20000, true);
    if (argc >= 8) stuckRow(argv[6], argv[7]);
    std::printf("floor of the scroll row: the same keys without the pane (list %.0f ms)\n",
                floorList);
    FreeLibrary(module);
    DestroyWindow(hostWindow);
    return 0;
}
