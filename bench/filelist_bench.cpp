// Opening on big folders: the file list filled by the library beside the floor (bare
// FindFirstFileA/FindNextFileA plus redraw-off LB_ADDSTRING of the same names into the same
// kind of list) and beside the system's common file dialog on the same folder. Prints one table.
//
//   filelist_bench [counts...]     default 1000 10000 100000
// The folders are made once under %KX_BENCH_DIR% or else %TEMP% (kx-bench-<count>) and reused;
// tools/bench makes them from the Linux side, which is far faster than creating files here.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/settings.h"
#include "benchkit.h"
#include "core/session.h"
#include "kx32dl20.h"
#include "lists/filelist.h"
#include "platform/outside.h"

namespace {

using namespace benchkit;

constexpr int kRuns = 3;

// A folder of count empty files, made once; a marker file says it is complete.
std::string benchFolder(int count) {
    const std::string folder = scratchFolder() + "kx-bench-" + std::to_string(count) + "\\";
    const std::string marker = folder + "complete.mark";
    if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return folder;
    std::fprintf(stderr, "making %d files in %s ...\n", count, folder.c_str());
    CreateDirectoryA(folder.c_str(), nullptr);
    char name[32];
    for (int i = 0; i < count - 1; ++i) {
        wsprintfA(name, "file%06d.txt", i);
        const HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    const HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return folder;
}

double floorFill(const ListWindow& w, const std::string& folder, int& listed) {
    w.clear();
    const auto start = Clock::now();
    SendMessageA(w.list, WM_SETREDRAW, FALSE, 0);
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            SendMessageA(w.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SendMessageA(w.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w.list, nullptr, TRUE);
    UpdateWindow(w.list);
    const double ms = msSince(start);
    listed = static_cast<int>(SendMessageA(w.list, LB_GETCOUNT, 0, 0));
    return ms;
}

double libraryFill(const ListWindow& w, const std::string& folder, int& listed) {
    w.clear();
    resetPickerSession(nullptr);
    std::string none;
    settings::pickInFile(none, 1);
    settings::pickFilter(none, 1);
    settings::useFilter(none, 1);
    PickerSession& s = session();
    s.frameWindow = w.frame;
    s.fileList = w.list;
    s.defaultFont = TQDEFAULTFONT();
    s.searchMask = folder + "*.*";
    s.filterMask = "*.*";
    HWND frame = w.frame;
    const auto start = Clock::now();
    fillFileList(frame);
    UpdateWindow(w.list);
    const double ms = msSince(start);
    listed = static_cast<int>(SendMessageA(w.list, LB_GETCOUNT, 0, 0));
    s.fileList = nullptr;
    s.frameWindow = nullptr;
    return ms;
}

// The whole picker, from the call until its file list has been painted once; a message hook
// ends the modal loop right then.
struct PickerTiming {
    Clock::time_point start;
    double ms = -1;
    UINT endMessage = 0;
    bool painted = false;
};
PickerTiming* gPicker = nullptr;

LRESULT CALLBACK pickerHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && wParam == PM_REMOVE && gPicker) {
        if (message->message == WM_PAINT && message->hwnd == session().fileList &&
            !gPicker->painted) {
            gPicker->painted = true;
            PostThreadMessageA(GetCurrentThreadId(), gPicker->endMessage, 0, 0);
        } else if (message->message == gPicker->endMessage && message->hwnd == nullptr) {
            gPicker->ms = msSince(gPicker->start);
            PostQuitMessage(0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

double pickerOpen(const std::string& folder, int& listed) {
    PickerTiming timing;
    timing.endMessage = RegisterWindowMessageA("kx-bench-filled");
    gPicker = &timing;
    const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, pickerHook, nullptr, GetCurrentThreadId());
    kx32dl20::Variable chosen;
    kx32dl20::Variable name("");
    timing.start = Clock::now();
    KXPICKF(nullptr, kx32dl20::text(folder + "*.*"), kx32dl20::text("bench"),
            kx32dl20::text("All files|*.*"), kx32dl20::text("Cancel|Open"), kx32dl20::text("Files"),
            kx32dl20::text(""), kx32dl20::text("Filter"), kx32dl20::text(""), kx32dl20::text(""), 0,
            &chosen.value, &name.value);
    UnhookWindowsHookEx(hook);
    gPicker = nullptr;
    listed = static_cast<int>(session().fileNames.size()) - 1;
    pump();
    return timing.ms;
}

// The common dialog, from the call until its list view holds the folder's files.
struct DialogTiming {
    Clock::time_point start;
    double ms = -1;
    int expected = 0;
    int listed = 0;
    double limitMs = 0;
};
DialogTiming* gDialog = nullptr;

HWND findListView(HWND parent) {
    if (const HWND direct = FindWindowExA(parent, nullptr, "SysListView32", nullptr)) return direct;
    for (HWND child = FindWindowExA(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExA(parent, child, nullptr, nullptr)) {
        if (const HWND found = findListView(child)) return found;
    }
    return nullptr;
}

UINT_PTR CALLBACK dialogHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, 1, 5, nullptr);
    } else if (message == WM_TIMER && gDialog) {
        const HWND top = GetParent(dialog);
        const HWND view = findListView(top);
        const int count = view ? static_cast<int>(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0)) : 0;
        const double ms = msSince(gDialog->start);
        if (count >= gDialog->expected || ms > gDialog->limitMs) {
            KillTimer(dialog, 1);
            gDialog->listed = count;
            gDialog->ms = count >= gDialog->expected ? ms : -1;
            PostMessageA(top, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return 0;
}

double commonDialog(const std::string& folder, int expected, int& listed, double limitMs) {
    DialogTiming timing;
    timing.expected = expected;
    timing.limitMs = limitMs;
    gDialog = &timing;
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
    ofn.lpfnHook = dialogHook;
    timing.start = Clock::now();
    GetOpenFileNameA(&ofn);
    gDialog = nullptr;
    listed = timing.listed;
    pump();
    return timing.ms;
}

double best(const std::vector<double>& runs) {
    return runs.empty() ? -1 : *std::min_element(runs.begin(), runs.end());
}

}  // namespace

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 100000};

    std::printf("%8s %10s %12s %7s %12s %7s %14s %9s\n", "files", "floor ms", "fillFileList",
                "ratio", "KXPICKF ms", "ratio", "common dlg ms", "speedup");
    for (const int count : counts) {
        const std::string folder = benchFolder(count);
        const int files = count;  // count - 1 files and the marker
        std::vector<double> floorRuns, libraryRuns, pickerRuns;
        int listed = 0;
        {
            const ListWindow window;
            for (int run = 0; run < kRuns; ++run) {
                floorRuns.push_back(floorFill(window, folder, listed));
                if (listed != files) std::fprintf(stderr, "floor listed %d\n", listed);
                libraryRuns.push_back(libraryFill(window, folder, listed));
                if (listed != files) std::fprintf(stderr, "library listed %d\n", listed);
            }
        }
        for (int run = 0; run < kRuns; ++run) {
            const double ms = pickerOpen(folder, listed);
            if (ms >= 0) pickerRuns.push_back(ms);
            if (listed != files) std::fprintf(stderr, "picker listed %d\n", listed);
        }
        const double dialog = commonDialog(folder, files, listed, 300000.0);
        const double floorMs = best(floorRuns);
        const double libraryMs = best(libraryRuns);
        const double pickerMs = best(pickerRuns);
        char dialogText[32];
        char speedup[32];
        if (dialog >= 0) {
            std::snprintf(dialogText, sizeof dialogText, "%.1f", dialog);
            std::snprintf(speedup, sizeof speedup, "%.1fx", dialog / pickerMs);
        } else {
            std::snprintf(dialogText, sizeof dialogText, ">300000 (%d)", listed);
            std::snprintf(speedup, sizeof speedup, "-");
        }
        std::printf("%8d %10.1f %12.1f %6.2fx %12.1f %6.2fx %14s %9s\n", files, floorMs, libraryMs,
                    libraryMs / floorMs, pickerMs, pickerMs / floorMs, dialogText, speedup);
        std::fflush(stdout);
    }
    return 0;
}
