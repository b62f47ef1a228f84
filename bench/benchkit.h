// Pieces the benchmarks share: timing, message pumping, the scratch folder and a visible list
// window of the picker's file-list style, size and font.
#pragma once
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/session.h"
#include "layout.h"
#include "platform/outside.h"

namespace benchkit {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// %KX_BENCH_DIR% when set (tools/bench makes big folders there from the Linux side, far
// faster than creating files here), else the temporary folder; with a trailing backslash.
inline std::string scratchFolder() {
    char folder[MAX_PATH + 1] = {};
    if (!GetEnvironmentVariableA("KX_BENCH_DIR", folder, sizeof folder)) {
        GetTempPathA(sizeof folder, folder);
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

constexpr DWORD kFileListStyle = 0x50311001;

// A visible frame with a file list of the picker's style, size and font.
struct ListWindow {
    ListWindow() {
        frame = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 40, 40,
                                463, 246, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // The picker's file list: its height holds the horizontal scroll bar.
        list = CreateWindowExA(0, "LISTBOX", "", kFileListStyle, kx::kFileList.left,
                               kx::kFileList.top, kx::kFileList.width, kx::kFileList.height, frame,
                               reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr), nullptr);
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(TQDEFAULTFONT()), FALSE);
        pump();
    }
    ~ListWindow() { DestroyWindow(frame); }
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;
    void clear() const {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        pump();
        UpdateWindow(list);
    }
    int count() const { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
    HWND frame = nullptr;
    HWND list = nullptr;
};

// Committed private pages of the process, by a VirtualQuery walk.
inline double committedPrivateBytes() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION info{};
    const char* at = nullptr;
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) bytes += info.RegionSize;
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return bytes;
}

inline double best(const std::vector<double>& runs) {
    double least = -1;
    for (const double ms : runs)
        if (ms >= 0 && (least < 0 || ms < least)) least = ms;
    return least;
}

// ---- the first paint ---------------------------------------------------------------------
//
// The moment a user first sees the file list drawn: its first WM_PAINT, taken from the queue
// or sent by UpdateWindow. A WH_CBT hook subclasses every file list (a LISTBOX with id 1 on a
// picker frame or on the floor's frame) as it is created, so the list's own procedure notes
// the paint. A hook that saw every message would put a server call on each LB_ADDSTRING.

constexpr char kFloorClass[] = "kx-bench-floor";

struct PaintWatch {
    Clock::time_point start;
    double ms = -1;
    bool quitOnPaint = true;
    void (*onPaint)(PaintWatch&) = nullptr;  // runs once the paint is noted, before any quit
};

inline PaintWatch*& currentWatch() {
    static PaintWatch* watch = nullptr;
    return watch;
}

// The file lists subclassed now and their own procedures: one or two at a time. Kept here, not
// in a window property: under Wine a property read is a server call, on every LB_ADDSTRING.
struct Subclassed {
    HWND window;
    WNDPROC old;
    // Subclassed through the calls of the window's own kind: an ANSI procedure in a Unicode
    // window's chain converts every string message twice, which is the watch's cost, not the
    // window's.
    bool unicode;
};
inline std::vector<Subclassed>& subclassed() {
    static std::vector<Subclassed> lists;
    return lists;
}

// True while a floor fills a list: fillListInChunks runs the queue between its chunks, and a paint
// then (the list shown, its last state still to be painted) is not the filled list.
inline bool& floorFilling() {
    static bool filling = false;
    return filling;
}

// A paint of the picker's file list while its folder is still being read (the list shows the
// notice) or still being filled (slices remain) is not the list the user waits for; nor is a
// floor's list's paint while it fills.
inline bool pickerListComplete(HWND window) {
    const PickerSession& s = session();
    if (window != s.fileList) return !floorFilling();
    if (s.worker && s.worker->awaitingResult(worker::Lane::lists)) return false;
    const LRESULT count = SendMessageA(window, LB_GETCOUNT, 0, 0);
    return count == 0 || count >= static_cast<LRESULT>(s.fileNames.size()) - 1;
}

inline LRESULT CALLBACK watchedListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& lists = subclassed();
    WNDPROC old = nullptr;
    bool unicode = false;
    for (const auto& list : lists) {
        if (list.window != window) continue;
        old = list.old;
        unicode = list.unicode;
    }
    PaintWatch* watch = currentWatch();
    if (message == WM_PAINT && watch && watch->ms < 0 && pickerListComplete(window)) {
        watch->ms = msSince(watch->start);
        if (watch->onPaint) watch->onPaint(*watch);
        if (watch->quitOnPaint && watch->ms >= 0) PostQuitMessage(0);
    }
    if (message == WM_NCDESTROY) {
        (unicode ? SetWindowLongPtrW : SetWindowLongPtrA)(window, GWLP_WNDPROC,
                                                          reinterpret_cast<LONG_PTR>(old));
        lists.erase(std::remove_if(lists.begin(), lists.end(),
                                   [window](const Subclassed& l) { return l.window == window; }),
                    lists.end());
    }
    if (unicode)
        return old ? CallWindowProcW(old, window, message, wParam, lParam)
                   : DefWindowProcW(window, message, wParam, lParam);
    return old ? CallWindowProcA(old, window, message, wParam, lParam)
               : DefWindowProcA(window, message, wParam, lParam);
}

inline bool isFileList(HWND window, const CREATESTRUCTA& create) {
    char kind[32] = {};
    if (reinterpret_cast<UINT_PTR>(create.lpszClass) <= 0xFFFF) return false;
    if (lstrcmpiA(create.lpszClass, "LISTBOX") != 0 || create.hMenu != reinterpret_cast<HMENU>(1))
        return false;
    if (!create.hwndParent || !GetClassNameA(create.hwndParent, kind, sizeof kind)) return false;
    (void)window;
    return lstrcmpA(kind, "MURDLG") == 0 || lstrcmpA(kind, kFloorClass) == 0;
}

inline LRESULT CALLBACK creationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        if (create && isFileList(window, *create)) {
            // The procedure is read now, before the window has its own instance data.
            const bool unicode = IsWindowUnicode(window) != FALSE;
            const auto old = reinterpret_cast<WNDPROC>(
                (unicode ? GetWindowLongPtrW : GetWindowLongPtrA)(window, GWLP_WNDPROC));
            subclassed().push_back({window, old, unicode});
            (unicode ? SetWindowLongPtrW : SetWindowLongPtrA)(
                window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchedListProc));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Installs the hook for the life of the object.
class PaintHook {
public:
    explicit PaintHook(PaintWatch& watch) {
        currentWatch() = &watch;
        hook_ = SetWindowsHookExA(WH_CBT, creationHook, nullptr, GetCurrentThreadId());
    }
    ~PaintHook() {
        if (hook_) UnhookWindowsHookEx(hook_);
        currentWatch() = nullptr;
    }
    PaintHook(const PaintHook&) = delete;
    PaintHook& operator=(const PaintHook&) = delete;

private:
    HHOOK hook_ = nullptr;
};

// Runs a message loop until the watched paint has been noted (or a quit arrives).
inline void loopUntilPainted(const PaintWatch& watch) {
    MSG message;
    while (watch.ms < 0 && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// ---- the floor -------------------------------------------------------------------------
//
// The least any picker of the same look must do: a bare popup with a caption (a tool window)
// and the same kinds of controls at the picker's places (two list boxes, a combo box, two
// buttons, two statics), filled from one FindFirstFileA pass over the folder that splits files
// and folders, both sorted, the file list filled with redraw off after LB_INITSTORAGE.

struct FolderScan {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::size_t fileBytes = 0;
};

// True when name ends with tail, letters compared without case.
inline bool endsWithNoCase(const char* name, const char* tail) {
    const std::size_t length = std::strlen(name), tailLength = std::strlen(tail);
    return length >= tailLength && lstrcmpiA(name + length - tailLength, tail) == 0;
}

// fileTail, when given, keeps only the files whose names end with it (a mask "*.JPG" matched
// in memory from the same pass).
inline FolderScan scanOnce(const std::string& folder, const char* mask,
                           const char* fileTail = nullptr) {
    FolderScan scan;
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + mask).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return scan;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (std::string(found.cFileName) != ".") scan.folders.emplace_back(found.cFileName);
        } else if (!fileTail || endsWithNoCase(found.cFileName, fileTail)) {
            scan.files.emplace_back(found.cFileName);
            scan.fileBytes += scan.files.back().size() + 1;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(scan.files.begin(), scan.files.end());
    std::sort(scan.folders.begin(), scan.folders.end());
    return scan;
}

inline void fillList(HWND list, const std::vector<std::string>& names, std::size_t bytes) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (bytes) SendMessageA(list, LB_INITSTORAGE, names.size(), static_cast<LPARAM>(bytes));
    for (const auto& name : names)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

inline void registerFloorClass() {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = DefWindowProcA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    record.lpszClassName = kFloorClass;
    RegisterClassExA(&record);
}

struct FloorWindow {
    HWND frame = nullptr;
    HWND files = nullptr;
    HWND folders = nullptr;

    // Created hidden, at the picker's wide size; shown by show().
    FloorWindow() {
        registerFloorClass();
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        const HFONT font = TQDEFAULTFONT();
        const int dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
        frame = CreateWindowExA(WS_EX_TOOLWINDOW, kFloorClass, "floor", WS_POPUP | WS_CAPTION, 300,
                                300, 463 + 2 * dialogFrame,
                                246 + GetSystemMetrics(SM_CYSMCAPTION) + 2 * dialogFrame, nullptr,
                                nullptr, instance, nullptr);
        auto child = [&](const char* kind, DWORD style, int x, int y, int w, int h, int id) {
            const HWND window = CreateWindowExA(0, kind, "", style, x, y, w, h, frame,
                                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                                instance, nullptr);
            SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            return window;
        };
        child("STATIC", WS_CHILD | WS_VISIBLE, 13, 9, 100, 14, 10);
        files = child("LISTBOX", 0x50311001, kx::kFileList.left, kx::kFileList.top,
                      kx::kFileList.width, kx::kFileList.height, 1);
        child("STATIC", WS_CHILD | WS_VISIBLE, 207, 9, 100, 14, 11);
        folders = child("LISTBOX", 0x50311001, 206, 26, 135, 164, 2);
        child("COMBOBOX", 0x50210003, 11, 211, 182, 104, 3);
        child("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 353, 24, 100, 20, 5);
        child("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 353, 49, 100, 20, 6);
    }
    ~FloorWindow() { DestroyWindow(frame); }
    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    // One pass over the folder feeds both lists; fileTail as in scanOnce.
    void fill(const std::string& folder, const char* fileTail = nullptr) const {
        const FolderScan scan = scanOnce(folder, "*.*", fileTail);
        fillList(folders, scan.folders, 0);
        fillList(files, scan.files, scan.fileBytes);
    }
    // Only the files that pass the mask, as a filter change lists them.
    void fillFiles(const std::string& folder, const char* mask) const {
        const FolderScan scan = scanOnce(folder, mask);
        fillList(files, scan.files, scan.fileBytes);
    }
    int fileCount() const { return static_cast<int>(SendMessageA(files, LB_GETCOUNT, 0, 0)); }
};

// The floor of opening: window, controls, one pass, fills, shown, until the file list's first
// paint leaves the queue.
inline double floorOpen(const std::string& folder, int& listed, const char* fileTail = nullptr) {
    PaintWatch watch;
    watch.quitOnPaint = false;
    const PaintHook hook(watch);
    watch.start = Clock::now();
    const FloorWindow floor;
    floor.fill(folder, fileTail);
    ShowWindow(floor.frame, SW_SHOW);
    loopUntilPainted(watch);
    listed = floor.fileCount();
    return watch.ms;
}

// ---- the bulk floor --------------------------------------------------------------------
//
// The least a program must do that reads the folder in bulk while its window is built: a
// second thread opens the folder and reads it with GetFileInformationByHandleEx
// (FileIdBothDirectoryInfo, one 256 KB buffer: names, attributes and short names in one pass),
// splits files and folders and sorts both; the window's thread builds the same window as the
// floor meanwhile, then adds the names chunk by chunk, letting its queue run between chunks.

constexpr std::size_t kBulkBuffer = 256 * 1024;
constexpr double kChunkMs = 8;  // the longest the fill holds the window's thread at a time

// Names in one text buffer, each followed by its short name ("" when it has none), each ended
// by '\0', and where each name starts.
struct NameBuffer {
    std::string text;
    std::vector<std::uint32_t> at;
    std::size_t nameBytes = 0;  // the names' own, each with its '\0'
    void add(const char* name, std::size_t length, const char* shortName = "",
             std::size_t shortLength = 0) {
        at.push_back(static_cast<std::uint32_t>(text.size()));
        text.append(name, length).push_back('\0');
        text.append(shortName, shortLength).push_back('\0');
        nameBytes += length + 1;
    }
    std::size_t size() const { return at.size(); }
    const char* operator[](std::size_t i) const { return text.data() + at[i]; }
    const char* shortName(std::size_t i) const {
        const char* name = (*this)[i];
        return name + std::strlen(name) + 1;
    }
    // Byte order, as the floor's std::sort of strings.
    void sort() {
        const char* base = text.data();
        std::sort(at.begin(), at.end(), [base](std::uint32_t a, std::uint32_t b) {
            return std::strcmp(base + a, base + b) < 0;
        });
    }
};

struct BulkScan {
    NameBuffer files;
    NameBuffer folders;
    bool bulk = false;  // read in bulk (false: the volume refused it, searched one by one)
};

// Files pass when fileTail is null or ends their name (a mask "*.JPG" matched in memory).
inline void keepEntry(BulkScan& scan, const char* name, std::size_t length, const char* shortName,
                      DWORD attributes, const char* fileTail) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(length == 1 && name[0] == '.')) scan.folders.add(name, length);
    } else if (!fileTail || endsWithNoCase(name, fileTail) ||
               (*shortName && endsWithNoCase(shortName, fileTail))) {
        scan.files.add(name, length, shortName, std::strlen(shortName));
    }
}

inline BulkScan bulkScan(const std::string& folder, const char* fileTail = nullptr) {
    BulkScan scan;
    const HANDLE handle = CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        std::vector<std::uint64_t> buffer(kBulkBuffer / sizeof(std::uint64_t));  // aligned
        auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
        FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
        char name[2 * MAX_PATH + 2], shortName[32];
        while (GetFileInformationByHandleEx(handle, request, bytes, kBulkBuffer)) {
            request = FileIdBothDirectoryInfo;
            scan.bulk = true;
            for (std::size_t at = 0; at < kBulkBuffer;) {
                const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
                const int length = WideCharToMultiByte(CP_ACP, 0, entry->FileName,
                                                       static_cast<int>(entry->FileNameLength / 2),
                                                       name, sizeof name - 1, nullptr, nullptr);
                name[length] = '\0';
                const int shortLength = WideCharToMultiByte(
                    CP_ACP, 0, entry->ShortName,
                    std::min<int>(static_cast<unsigned char>(entry->ShortNameLength), 24) / 2,
                    shortName, sizeof shortName - 1, nullptr, nullptr);
                shortName[shortLength] = '\0';
                keepEntry(scan, name, static_cast<std::size_t>(length), shortName,
                          entry->FileAttributes, fileTail);
                if (entry->NextEntryOffset == 0) break;
                at += entry->NextEntryOffset;
            }
        }
        CloseHandle(handle);
    }
    if (!scan.bulk) {
        scan = BulkScan{};
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                keepEntry(scan, found.cFileName, std::strlen(found.cFileName),
                          found.cAlternateFileName, found.dwFileAttributes, fileTail);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
    }
    scan.files.sort();
    scan.folders.sort();
    return scan;
}

// The kept listing's files whose name or short name ends with fileTail (as the system matches
// a mask "*<tail>"), as a filter change lists them without reading the folder again.
inline NameBuffer filesEndingWith(const NameBuffer& files, const char* fileTail) {
    NameBuffer kept;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const char* shortName = files.shortName(i);
        if (endsWithNoCase(files[i], fileTail) ||
            (*shortName && endsWithNoCase(shortName, fileTail)))
            kept.add(files[i], std::strlen(files[i]), shortName, std::strlen(shortName));
    }
    return kept;
}

// The read on a thread of its own, from construction to wait().
class BulkReader {
public:
    BulkReader(std::string folder, const char* fileTail)
        : folder_(std::move(folder)), tail_(fileTail) {
        thread_ =
            CreateThread(nullptr, 64 * 1024, run, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!thread_) run(this);
    }
    ~BulkReader() { wait(); }
    BulkReader(const BulkReader&) = delete;
    BulkReader& operator=(const BulkReader&) = delete;
    const BulkScan& wait() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return scan_;
    }

private:
    static DWORD WINAPI run(void* self) {
        auto& reader = *static_cast<BulkReader*>(self);
        reader.scan_ = bulkScan(reader.folder_, reader.tail_);
        return 0;
    }
    std::string folder_;
    const char* tail_;
    BulkScan scan_;
    HANDLE thread_ = nullptr;
};

// Redraw off, storage reserved once, then the names in chunks of at most kChunkMs each with
// the thread's queue run between them.
inline void fillListInChunks(HWND list, const NameBuffer& names) {
    floorFilling() = true;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (names.size())
        SendMessageA(list, LB_INITSTORAGE, names.size(), static_cast<LPARAM>(names.nameBytes));
    auto chunkStart = Clock::now();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
        if (i % 256 == 255 && msSince(chunkStart) >= kChunkMs) {
            pump();
            chunkStart = Clock::now();
        }
    }
    floorFilling() = false;
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

inline void fillFloorInChunks(const FloorWindow& floor, const BulkScan& scan) {
    fillListInChunks(floor.folders, scan.folders);
    fillListInChunks(floor.files, scan.files);
}

// The bulk floor of opening: the read started, the window built meanwhile, the names added
// once read, shown, until the file list's first paint leaves the queue.
inline double bulkFloorOpen(const std::string& folder, int& listed,
                            const char* fileTail = nullptr) {
    PaintWatch watch;
    watch.quitOnPaint = false;
    const PaintHook hook(watch);
    watch.start = Clock::now();
    BulkReader reader(folder, fileTail);
    const FloorWindow floor;
    fillFloorInChunks(floor, reader.wait());
    ShowWindow(floor.frame, SW_SHOW);
    loopUntilPainted(watch);
    listed = floor.fileCount();
    return watch.ms;
}

// ---- child processes ---------------------------------------------------------------------

// Runs this program again with the arguments; its exit code is the answer (-1: not started).
inline long childAnswer(const std::string& arguments) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string line = "\"";
    line.append(self).append("\" ").append(arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

}  // namespace benchkit
