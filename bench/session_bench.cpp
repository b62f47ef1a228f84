// Costs of one picker session, side by side in one run. Prints one table:
//   - the file list filled from an index file of 32,767 keys, beside the floor (the bare key
//     walk plus redraw-off LB_ADDSTRING of the same keys into the same kind of list);
//   - one title-marquee tick and one caption paint on a real picker frame, beside the floor
//     (a bare window-DC fill and DrawTextA of the same band);
//   - GDI objects, USER windows and committed memory before, after 10 and after 1,000 pickers
//     opened on a small folder with folder list, name field and preview, each ended at once;
//   - committed private memory (a VirtualQuery walk) of one picker with every control on a
//     folder of 3 files above the host's, read while it is open once its fill has ended (its
//     worker threads alive); and per entry at 100,000 files (kx-bench-100000 under
//     %KX_BENCH_DIR%, when there) against the bulk floor (benchkit.h), a bare window that keeps
//     its listing and fills the same list, read once its list is first painted. Each figure
//     comes from a fresh process of its own, this program run again, so no heap freed by an
//     earlier measure is reused.
//
//   session_bench [pickers] [ticks]     default 1000 500
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/win/harness/threadcount.h"
#include "api/settings.h"
#include "benchkit.h"
#include "indexfill.h"
#include "core/session.h"
#include "indexfile.h"
#include "kx32dl20.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"
#include "picker/kxpickf.h"
#include "platform/outside.h"
#include "window/caption.h"
#include "../tests/win/harness/widetext.h"

namespace {

using namespace benchkit;

constexpr int kIndexKeys = 32767;
constexpr int kIndexRuns = 5;

bool writeFile(const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// ---- index-file fill --------------------------------------------------------------------

// Keys of varied length, so most are padded to the key width.
std::string makeIndexFile() {
    std::vector<std::string> keys;
    keys.reserve(kIndexKeys);
    char key[32];
    for (int i = 0; i < kIndexKeys; ++i) {
        wsprintfA(key, "client%05d%.*s", i, i % 7, "abcdefg");
        keys.emplace_back(key);
    }
    std::string image;
    const std::string path = scratchFolder() + "kx-bench-session.kxi";
    if (!kx::buildIndexImage(std::move(keys), image) || !writeFile(path, image)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return {};
    }
    return path;
}

double floorIndexFill(const ListWindow& w, const std::string& path) {
    w.clear();
    const auto start = Clock::now();
    KXBTHANDLE handle = 0;
    int status = 0;
    if (KXBTOPEN(path, 12, handle, status) != 0) return -1;
    SendMessageA(w.list, WM_SETREDRAW, FALSE, 0);
    std::string key;
    std::int32_t record = 0;
    for (int result = KXBTFIRST(handle, key, record, status); result == 0 && status == 0;
         result = KXBTNEXT(handle, key, record, status)) {
        SendMessageA(w.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
    }
    KXBTCLOSE(handle);
    SendMessageA(w.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w.list, nullptr, TRUE);
    UpdateWindow(w.list);
    return msSince(start);
}

struct IndexResult {
    double floorMs = -1;
    double libraryMs = -1;
    int floorListed = 0;
    int libraryListed = 0;
};

IndexResult measureIndexFill() {
    IndexResult r;
    const std::string path = makeIndexFile();
    if (path.empty()) return r;
    std::vector<double> floorRuns, libraryRuns;
    {
        const ListWindow window;
        for (int run = 0; run < kIndexRuns; ++run) {
            floorRuns.push_back(floorIndexFill(window, path));
            r.floorListed = window.count();
            libraryRuns.push_back(libraryIndexFill(window, path));
            r.libraryListed = window.count();
        }
    }
    pump();
    std::string none;
    settings::pickInFile(none, 1);
    settings::pickLastFile(none, 1);
    r.floorMs = *std::min_element(floorRuns.begin(), floorRuns.end());
    r.libraryMs = *std::min_element(libraryRuns.begin(), libraryRuns.end());
    DeleteFileA(path.c_str());
    return r;
}

// ---- scripted pickers ------------------------------------------------------------------

// What a thread timer does inside a picker's modal loop; thread timers carry no user data.
struct Script {
    int ticks = 0;
    void (*action)(Script&) = nullptr;
    int button = 1;
    int stuck = 0;  // pickers a watchdog had to end
    // Marquee figures.
    int marqueeTicks = 0;
    double tickUs = -1;
    double paintUs = -1;
    double floorUs = -1;
};
Script* gScript = nullptr;
constexpr int kWatchdogTicks = 200;  // about 2 s at the 10 ms minimum period

void CALLBACK scriptTick(HWND, UINT, UINT_PTR, DWORD) {
    if (!gScript || !session().pickerThread) return;
    Script& script = *gScript;
    if (script.ticks++ == 0) {
        script.action(script);
    } else if (script.ticks > kWatchdogTicks) {
        ++script.stuck;
        script.ticks = 1;
        PostQuitMessage(0);
    }
}

void clickButton(int button) {
    const auto& handles = session().buttonHandles;
    if (button >= 1 && button < static_cast<int>(handles.size())) {
        PostMessageA(handles[button], BM_CLICK, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

PickResult runScripted(Script& script, const PickRequest& request, const std::string& name) {
    script.ticks = 0;
    gScript = &script;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, scriptTick);
    PickResult result = pickFile(request, kxtest::wide(name));
    KillTimer(nullptr, timer);
    gScript = nullptr;
    // A WM_TIMER already queued for the killed timer must not reach the next picker.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return result;
}

// ---- marquee ---------------------------------------------------------------------------

// The floor of one band paint: the window DC, the band filled, the text drawn, the DC back.
void floorCaptionPaint(HWND frame, const std::string& text) {
    RECT window{};
    GetWindowRect(frame, &window);
    const int x0 = GetSystemMetrics(SM_CXFRAME);
    const int y0 = GetSystemMetrics(SM_CYFRAME) - 1;
    const HDC dc = GetWindowDC(frame);
    if (!dc) return;
    RECT band{x0, y0, window.right - window.left - x0, y0 + GetSystemMetrics(SM_CYSMCAPTION) - 1};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ old = SelectObject(dc, TQCAPTIONFONT());
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &band, DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
}

template <class F>
double averageUs(int count, F&& run) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) run();
    GdiFlush();
    return msSince(start) * 1000.0 / count;
}

void marqueeAction(Script& script) {
    PickerSession& s = session();
    const HWND frame = s.frameWindow;
    const int n = script.marqueeTicks;
    if (s.marqueeLength > 0) {
        // One warm-up round of each, so the first DC and font look-ups are not counted.
        advanceMarquee(frame);
        paintCaption(frame);
        floorCaptionPaint(frame, kxtest::narrow(s.captionText));
        script.tickUs = averageUs(n, [&] { advanceMarquee(frame); });
        script.paintUs = averageUs(n, [&] { paintCaption(frame); });
        script.floorUs =
            averageUs(n, [&] { floorCaptionPaint(frame, kxtest::narrow(s.captionText)); });
    }
    clickButton(1);
}

PickRequest pickerRequest(const std::string& folder, const std::string& title) {
    PickRequest request;
    request.startSpec = kxtest::wide(folder + "*.*");
    request.title = kxtest::wide(title);
    request.filterList = kxtest::wide("All files|*.*|Text|*.txt");
    request.buttonCaptions = kxtest::wide("Cancel|Open");
    request.fileLabel = kxtest::wide("Files");
    request.folderLabel = kxtest::wide("Folders");
    request.filterLabel = kxtest::wide("Filter");
    request.previewLabel = kxtest::wide("Preview");
    request.nameLabel = kxtest::wide("Name");
    request.nameMode = 1;
    return request;
}

// ---- resources -------------------------------------------------------------------------

struct Resources {
    int gdiObjects = 0;
    int windows = 0;
    double privateKb = -1;   // PagefileUsage: private committed bytes
    double committedKb = 0;  // committed private pages, by a VirtualQuery walk
};

int gdiObjectCount() {
    // GetGuiResources is a stub under Wine; its handle table answers GetObjectType for the
    // table index alone.
    int count = 0;
    for (std::uintptr_t i = 1; i <= 0xFFFF; ++i) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++count;
    }
    return count;
}

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK countTopLevel(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, countChild, count);  // all descendants
    return TRUE;
}

int windowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

double committedPrivateKb() { return committedPrivateBytes() / 1024.0; }

Resources resources(bool pumpFirst = true) {
    if (pumpFirst) pump();
    Resources r;
    r.gdiObjects = gdiObjectCount();
    r.windows = windowCount();
    using MemoryInfo = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
    static const auto memoryInfo = reinterpret_cast<MemoryInfo>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (memoryInfo && memoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        r.privateKb = counters.PagefileUsage / 1024.0;
    }
    r.committedKb = committedPrivateKb();
    return r;
}

// A small folder: two sub-folders, a few text files and a small picture that the preview shows
// (it sorts first, so it is the selected entry).
std::string makeFixtureFolder() {
    const std::string folder = scratchFolder() + "kx-bench-session\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "older").c_str(), nullptr);
    CreateDirectoryA((folder + "sub").c_str(), nullptr);
    for (const char* name : {"notes.txt", "readme.txt", "zeta.dat"}) {
        writeFile(folder + name, "some text\r\n");
    }
    // An 8 x 8 24-bit bottom-up BMP.
    constexpr int kSide = 8;
    constexpr int kRow = kSide * 3;
    std::string bmp(54 + kRow * kSide, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kSide);
    put32(22, kSide);
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, kRow * kSide);
    for (int i = 54; i < static_cast<int>(bmp.size()); ++i) bmp[i] = static_cast<char>(i * 37);
    writeFile(folder + "a-picture.bmp", bmp);
    return folder;
}

Resources* gOpen = nullptr;  // filled once, inside the first picker

void clickAction(Script& script) {
    if (gOpen) {
        *gOpen = resources(false);
        gOpen = nullptr;
    }
    clickButton(script.button);
}

struct PickerRounds {
    Resources before, open, after10, after1000;
    int threadsBefore = 0, threadsAfter = 0;
    int pickers = 0;
    int stuck = 0;
    int wrongButton = 0;
    double msPerPicker = 0;
};

PickerRounds measurePickers(int total) {
    PickerRounds r;
    const std::string folder = makeFixtureFolder();
    const PickRequest request = pickerRequest(folder, "bench");
    Script script;
    script.action = clickAction;
    auto one = [&](int i) {
        script.button = 1 + (i & 1);
        const PickResult result = runScripted(script, request, "name.txt");
        if (result.button != script.button) ++r.wrongButton;
        ++r.pickers;
    };
    r.before = resources();
    gOpen = &r.open;
    const auto start = Clock::now();
    for (int i = 0; i < std::min(total, 10); ++i) one(i);
    r.after10 = resources();
    for (int i = 10; i < total; ++i) one(i);
    r.msPerPicker = msSince(start) / std::max(total, 1);
    r.after1000 = resources();
    r.stuck = script.stuck;
    return r;
}

// Pickers each ended while its worker still holds a job, as a drive that answers slowly or a
// big picture holds one: even pickers during their preview's decode, odd ones during their
// folder's search. The hook keeps each job waiting on the worker for a while after the click.
PickerRounds measurePendingPickers(int total) {
    // A search held longer than the picker waits before it shows, a decode longer than the
    // click takes to arrive.
    constexpr DWORD kSearchHeldMs = 150;
    constexpr DWORD kDecodeHeldMs = 60;
    PickerRounds r;
    const std::string folder = makeFixtureFolder();
    const PickRequest request = pickerRequest(folder, "bench");
    Script script;
    script.action = clickAction;
    int round = 0;
    session().workerHook = [&round](worker::Lane lane, const std::wstring&) {
        if ((round & 1) && lane == worker::Lane::lists) Sleep(kSearchHeldMs);
        if (!(round & 1) && lane == worker::Lane::pictures) Sleep(kDecodeHeldMs);
    };
    // Threads still running a held job end within that time; they are not counted.
    auto settled = [&] {
        Sleep(3 * kSearchHeldMs);
        pump();
        return resources();
    };
    r.threadsBefore = kxtest::processThreadCount();
    r.before = resources();
    const auto start = Clock::now();
    for (round = 0; round < total; ++round) {
        script.button = 1 + (round & 1);
        const PickResult result = runScripted(script, request, "name.txt");
        if (result.button != script.button) ++r.wrongButton;
        ++r.pickers;
        if (round == 9) r.after10 = settled();
    }
    r.msPerPicker = msSince(start) / std::max(total, 1);
    r.after1000 = settled();
    r.threadsAfter = kxtest::processThreadCount();
    r.stuck = script.stuck;
    session().workerHook = nullptr;
    return r;
}

// ---- committed memory of one picker ----------------------------------------------------

constexpr int kBigCount = 100000;
constexpr long kNoFigure = 0x7FFFFFFF;  // a child's answer when it could not measure
constexpr int kFillWaitTicks = 3000;    // about 30 s at the 10 ms minimum period

std::string makeThreeFileFolder() {
    const std::string folder = scratchFolder() + "kx-bench-three\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : {"notes.txt", "readme.txt", "zeta.dat"}) {
        writeFile(folder + name, "some text\r\n");
    }
    return folder;
}

std::string bigFolder() {
    const std::string folder = scratchFolder() + "kx-bench-" + std::to_string(kBigCount) + "\\";
    return GetFileAttributesA((folder + "complete.mark").c_str()) != INVALID_FILE_ATTRIBUTES
               ? folder
               : std::string();
}

// What the open picker showed when it was read.
struct OpenReading {
    double committed = -1;
    int threads = 0;
    int listed = 0;
};
OpenReading* gReading = nullptr;
int gFillWaits = 0;

// Ticks until the picker has ended its fill (no search or decode pending, every name in the
// list), then reads the process and cancels.
void readWhenFilled(Script& script) {
    const PickerSession& s = session();
    const int listed = static_cast<int>(SendMessageA(s.fileList, LB_GETCOUNT, 0, 0));
    const bool filled = s.worker && !s.worker->awaitingResult(worker::Lane::lists) &&
                        !s.worker->awaitingResult(worker::Lane::pictures) && listed > 0 &&
                        listed == static_cast<int>(s.fileNames.size()) - 1;
    if (!filled && ++gFillWaits < kFillWaitTicks) {
        script.ticks = 0;  // ask again on the next tick
        return;
    }
    if (filled && gReading) {
        gReading->committed = committedPrivateBytes();
        gReading->threads = kxtest::processThreadCount();
        gReading->listed = listed;
    }
    clickButton(1);
}

OpenReading openPickerReading(const std::string& folder) {
    OpenReading reading;
    gReading = &reading;
    gFillWaits = 0;
    Script script;
    script.action = readWhenFilled;
    runScripted(script, pickerRequest(folder, "bench"), "name.txt");
    gReading = nullptr;
    pump();
    return reading;
}

// The child's side. "first": the first picker of the process on the 3 files, above the
// committed memory before it; "threads": the threads it adds; "later": a picker on the 3 files
// after one such picker has come and gone; "big": the same on the big folder; "bare-small" and
// "bare-big": the bulk floor on each, after one bulk floor on the 3 files. Bytes, or kNoFigure.
long childMemory(const std::string& mode) {
    const std::string small = makeThreeFileFolder();
    const bool bare = mode.rfind("bare-", 0) == 0;
    const std::string folder = mode == "big" || mode == "bare-big" ? bigFolder() : small;
    if (folder.empty()) return kNoFigure;
    if (bare) {
        int listed = 0;
        bulkFloorOpen(small, listed);
        pump();
        const double before = committedPrivateBytes();
        double atPaint = -1;
        {
            PaintWatch watch;
            watch.quitOnPaint = false;
            const PaintHook hook(watch);
            BulkReader reader(folder, nullptr);
            const FloorWindow floor;
            const BulkScan& kept = reader.wait();  // kept until the reading
            fillFloorInChunks(floor, kept);
            ShowWindow(floor.frame, SW_SHOW);
            loopUntilPainted(watch);
            if (floor.fileCount() == static_cast<int>(kept.files.size()) && watch.ms >= 0)
                atPaint = committedPrivateBytes();
        }
        return atPaint < 0 ? kNoFigure : static_cast<long>(atPaint - before);
    }
    if (mode != "first" && mode != "threads") openPickerReading(small);
    const double before = committedPrivateBytes();
    const int threadsBefore = kxtest::processThreadCount();
    const OpenReading open = openPickerReading(folder);
    if (open.committed < 0) return kNoFigure;
    return mode == "threads" ? open.threads - threadsBefore
                             : static_cast<long>(open.committed - before);
}

struct MemoryFigures {
    long first = kNoFigure, threads = kNoFigure, later = kNoFigure, big = kNoFigure;
    long bareSmall = kNoFigure, bareBig = kNoFigure;
};

MemoryFigures measureMemory() {
    MemoryFigures m;
    m.first = childAnswer("--memory first");
    m.threads = childAnswer("--memory threads");
    m.later = childAnswer("--memory later");
    if (!bigFolder().empty()) {
        m.big = childAnswer("--memory big");
        m.bareSmall = childAnswer("--memory bare-small");
        m.bareBig = childAnswer("--memory bare-big");
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    if (argc == 3 && std::string(argv[1]) == "--memory") return childMemory(argv[2]);
    const int pickers = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;

    const IndexResult index = measureIndexFill();

    const std::string folder = makeFixtureFolder();
    Script marquee;
    marquee.action = marqueeAction;
    marquee.marqueeTicks = ticks;
    runScripted(marquee, pickerRequest(folder, "#Long title"), "");
    pump();

    const PickerRounds rounds = measurePickers(pickers);
    const PickerRounds pending = measurePendingPickers(pickers);
    const MemoryFigures memory = measureMemory();

    auto ratio = [](double value, double floor) {
        char text[32];
        if (value < 0 || floor <= 0) return std::string("-");
        std::snprintf(text, sizeof text, "%.2fx", value / floor);
        return std::string(text);
    };
    std::printf("%-44s %12s %12s %12s %12s\n", "measure", "library", "floor", "ratio", "");
    std::printf("%-44s %12.2f %12.2f %12s %12s\n", "index file, 32767 keys: fillFileList (ms)",
                index.libraryMs, index.floorMs, ratio(index.libraryMs, index.floorMs).c_str(), "");
    std::printf("%-44s %12d %12d %12s %12s\n", "  keys listed", index.libraryListed,
                index.floorListed, "", "");
    char label[64];
    std::snprintf(label, sizeof label, "marquee tick: advanceMarquee (us, avg %d)", ticks);
    std::printf("%-44s %12.1f %12.1f %12s %12s\n", label, marquee.tickUs, marquee.floorUs,
                ratio(marquee.tickUs, marquee.floorUs).c_str(), "");
    std::snprintf(label, sizeof label, "caption paint: paintCaption (us, avg %d)", ticks);
    std::printf("%-44s %12.1f %12.1f %12s %12s\n", label, marquee.paintUs, marquee.floorUs,
                ratio(marquee.paintUs, marquee.floorUs).c_str(), "");

    std::snprintf(label, sizeof label, "after %d", rounds.pickers);
    std::printf("%-44s %12s %12s %12s %12s\n", "resources of pickers", "before", "after 10", label,
                "growth");
    auto row = [](const char* name, double before, double after10, double after) {
        std::printf("%-44s %12.0f %12.0f %12.0f %+12.0f\n", name, before, after10, after,
                    after - after10);
    };
    row("GDI objects", rounds.before.gdiObjects, rounds.after10.gdiObjects,
        rounds.after1000.gdiObjects);
    std::printf("%-44s %12d\n", "  GDI objects while the first picker is open",
                rounds.open.gdiObjects);
    row("USER windows (thread, children included)", rounds.before.windows, rounds.after10.windows,
        rounds.after1000.windows);
    std::printf("%-44s %12d\n", "  USER windows while the first picker is open",
                rounds.open.windows);
    row("private committed (KB, PagefileUsage)", rounds.before.privateKb, rounds.after10.privateKb,
        rounds.after1000.privateKb);
    row("committed private pages (KB, VirtualQuery)", rounds.before.committedKb,
        rounds.after10.committedKb, rounds.after1000.committedKb);
    std::printf("%-44s %12.1f\n", "  ms per picker (open, fill, click, close)", rounds.msPerPicker);
    if (rounds.stuck || rounds.wrongButton) {
        std::printf("%-44s %12d %12d\n", "  pickers ended by watchdog / wrong button", rounds.stuck,
                    rounds.wrongButton);
    }

    std::snprintf(label, sizeof label, "after %d", pending.pickers);
    std::printf("%-44s %12s %12s %12s %12s\n", "pickers ended during a held job", "before",
                "after 10", label, "growth");
    row("GDI objects", pending.before.gdiObjects, pending.after10.gdiObjects,
        pending.after1000.gdiObjects);
    row("USER windows (thread, children included)", pending.before.windows, pending.after10.windows,
        pending.after1000.windows);
    row("committed private pages (KB, VirtualQuery)", pending.before.committedKb,
        pending.after10.committedKb, pending.after1000.committedKb);
    std::printf("%-44s %12d %12s %12d %+12d\n", "threads of the process", pending.threadsBefore, "",
                pending.threadsAfter, pending.threadsAfter - pending.threadsBefore);
    std::printf("%-44s %12.1f\n", "  ms per picker (open, click, close)", pending.msPerPicker);
    if (pending.stuck || pending.wrongButton) {
        std::printf("%-44s %12d %12d\n", "  pickers ended by watchdog / wrong button",
                    pending.stuck, pending.wrongButton);
    }

    // Committed memory: KB above the host's, and bytes per entry.
    auto known = [](long bytes) { return bytes != kNoFigure && bytes != -1; };
    auto kbText = [&](long bytes) {
        char text[32] = "-";
        if (known(bytes)) std::snprintf(text, sizeof text, "%.0f", bytes / 1024.0);
        return std::string(text);
    };
    auto metText = [&](bool figure, bool met) { return figure ? (met ? "yes" : "no") : "-"; };
    std::printf("%-44s %12s %12s %12s\n", "committed memory, picker on 3 files (KB)", "above host",
                "target", "met");
    std::printf("%-44s %12s %12s %12s\n", "  the process's first picker",
                kbText(memory.first).c_str(), "<=1024",
                metText(known(memory.first), memory.first <= 1024 * 1024));
    std::printf("%-44s %12s %12s %12s\n", "  a later picker", kbText(memory.later).c_str(),
                "<=1024", metText(known(memory.later), memory.later <= 1024 * 1024));
    std::printf("%-44s %12s\n", "  threads it adds while open",
                memory.threads == kNoFigure ? "-" : std::to_string(memory.threads).c_str());
    std::printf("%-44s %12s %12s %12s %12s\n", "committed memory, 100000 files", "picker", "bare",
                "above bare", "target");
    const bool bigKnown = known(memory.big) && known(memory.later) && known(memory.bareBig) &&
                          known(memory.bareSmall);
    std::printf("%-44s %12s %12s\n", "  KB above the host's", kbText(memory.big).c_str(),
                kbText(memory.bareBig).c_str());
    if (bigKnown) {
        // Per entry: above the same program on the 3 files, so what each adds for the entries.
        const double entries = kBigCount - 3;
        const double picker = (memory.big - memory.later) / entries;
        const double bare = (memory.bareBig - memory.bareSmall) / entries;
        std::printf("%-44s %12.1f %12.1f %12.1f %12s %s\n", "  bytes per entry", picker, bare,
                    picker - bare, "<=64", picker - bare <= 64 ? "met" : "not met");
        std::printf("%-44s %12.1f %12.1f\n", "  bytes per entry, whole growth",
                    memory.big / static_cast<double>(kBigCount),
                    memory.bareBig / static_cast<double>(kBigCount));
    }
    std::fflush(stdout);
    const bool failed = rounds.stuck || rounds.wrongButton || pending.stuck || pending.wrongButton;
    return failed || index.libraryListed != kIndexKeys ? 1 : 0;
}
