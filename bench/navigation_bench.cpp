// Inside a running picker on big folders, beside both floors (benchkit.h) in one run:
//   - opening a sub-folder of many files by double-click in the folder list, and going back up,
//     against each floor's fill of each folder (today's: one FindFirstFileA pass; the bulk
//     floor: one bulk read, then the names chunk by chunk);
//   - a filter change to a mask that passes a tenth of the files, and back to all, against
//     today's floor's listing of the files that pass and the bulk floor's filtering of the
//     listing it keeps (a program that read the folder in bulk need not read it again).
// Each action starts once the picker is idle; times run until the file list's next WM_PAINT
// leaves the queue; best of 3. "met" as in filelist_bench: <=1.05x the bulk floor; against
// today's floor <=1.0x for a folder of 1,000 entries or fewer, <=0.75x above. The memory of
// a picker on a big folder is in session_bench.
//
//   navigation_bench PARENT_FOLDER BIG_NAME COUNT
// PARENT_FOLDER holds a few files and the sub-folder BIG_NAME of COUNT entries (tools/bench
// makes it as a link to kx-bench-COUNT).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../tests/win/harness/widetext.h"
#include "benchkit.h"
#include "core/session.h"
#include "kx32dl20.h"

namespace {

using namespace benchkit;

constexpr int kRuns = 3;
constexpr char kSubsetMask[] = "*1.txt";
constexpr char kSubsetTail[] = "1.txt";  // the same mask, matched in memory
constexpr char kFilters[] = "All files|*.*|Ones|*1.txt|Pictures|*.bmp;*.gif";

// The folder list's entry of a sub-folder, from its name in folderNames (drives come first).
int folderEntry(bool parent, const std::string& name) {
    const auto& s = session();
    for (std::size_t e = 1; e < s.folderNames.size(); ++e) {
        const std::string folder = kxtest::narrow(s.folderNames[e]);
        if (parent ? (!folder.empty() && folder.front() == '.') : folder == name)
            return s.driveCount + static_cast<int>(e) - 1;
    }
    return -1;
}

// One action per paint: each paint ends the timing of the action before it.
struct Scenario {
    std::vector<void (*)(Scenario&)> actions;
    std::vector<double> ms;
    std::vector<int> listed;
    std::size_t next = 0;
    Clock::time_point start;
    std::string bigName;
};
Scenario* gScenario = nullptr;

void doubleClickFolder(Scenario& sc, bool parent) {
    const auto& s = session();
    const int entry = folderEntry(parent, sc.bigName);
    if (entry < 0) {
        PostQuitMessage(0);
        return;
    }
    SendMessageA(s.folderList, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    sc.start = Clock::now();
    PostMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(s.folderListId, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(s.folderList));
}

void chooseFilter(Scenario& sc, int item) {
    const auto& s = session();
    SendMessageA(s.filterCombo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    sc.start = Clock::now();
    PostMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(s.filterComboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(s.filterCombo));
}

// A thread timer's message is only made when no posted message and no paint is waiting, so
// the next action starts once the picker is idle: the rest of the paint that ended the last
// action, and the tail of the picker's start after its first paint, are not counted in it.
PaintWatch* gWatch = nullptr;
UINT_PTR gIdleTimer = 0;

void CALLBACK startNextAction(HWND, UINT, UINT_PTR, DWORD) {
    KillTimer(nullptr, gIdleTimer);
    gIdleTimer = 0;
    if (!gScenario || !gWatch) return;
    Scenario& sc = *gScenario;
    sc.actions[sc.next++](sc);
    gWatch->ms = -1;  // watch for the next paint
}

void onScenarioPaint(PaintWatch& watch) {
    Scenario& sc = *gScenario;

    if (sc.next > 0) {
        sc.ms.push_back(msSince(sc.start));
        sc.listed.push_back(static_cast<int>(session().fileNames.size()) - 1);
    }
    if (sc.next == sc.actions.size()) {
        PostQuitMessage(0);
        return;
    }
    gWatch = &watch;
    gIdleTimer = SetTimer(nullptr, 0, 0, startNextAction);
    if (gIdleTimer == 0) PostQuitMessage(0);
}

void runPicker(Scenario& sc, const std::string& folder) {
    gScenario = &sc;
    PaintWatch watch;
    watch.quitOnPaint = false;
    watch.onPaint = onScenarioPaint;
    const PaintHook hook(watch);
    kx32dl20::Variable chosen;
    kx32dl20::Variable name("");
    watch.start = Clock::now();
    KXPICKF(nullptr, kx32dl20::text(folder + "*.*"), kx32dl20::text("bench"),
            kx32dl20::text(kFilters), kx32dl20::text("Cancel|Open"), kx32dl20::text("Files"),
            kx32dl20::text("Folders"), kx32dl20::text("Filter"), kx32dl20::text("Preview"),
            kx32dl20::text("Name"), 0, &chosen.value, &name.value);
    if (gIdleTimer) KillTimer(nullptr, gIdleTimer);
    gIdleTimer = 0;
    gScenario = nullptr;
    gWatch = nullptr;
    pump();
}

// The floor's refill of a shown floor window, until the file list's next paint. Like the
// picker's actions, it starts once the window is idle (the last refill's paints done).
template <class Fill>
double floorRefill(Fill&& fill) {
    pump();
    PaintWatch watch;
    watch.quitOnPaint = false;
    const PaintHook hook(watch);
    watch.start = Clock::now();
    fill();
    loopUntilPainted(watch);
    return watch.ms;
}

struct Row {
    explicit Row(const char* label) : name(label) {}
    const char* name;
    std::vector<double> picker, floor, bulk;
    int pickerListed = 0, floorListed = 0, bulkListed = 0;
};

std::string ratioText(double value, double against) {
    char text[32] = "-";
    if (value >= 0 && against > 0) std::snprintf(text, sizeof text, "%.2fx", value / against);
    return text;
}

void printRow(const Row& row) {
    const double p = best(row.picker), f = best(row.floor), b = best(row.bulk);
    const double floorTarget = row.floorListed <= 1000 ? 1.0 : 0.75;
    const bool floorMet = p >= 0 && f > 0 && p <= floorTarget * f;
    const bool bulkMet = p >= 0 && b > 0 && p <= 1.05 * b;
    const char* met = floorMet && bulkMet ? "both" : floorMet ? "floor" : bulkMet ? "bulk" : "none";
    std::printf("%-38s %8.1f %8.1f %9.1f %7s %7s %-6s %7d %7d %8d\n", row.name, f, b, p,
                ratioText(p, f).c_str(), ratioText(p, b).c_str(), met, row.floorListed,
                row.bulkListed, row.pickerListed);
}

}  // namespace

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    if (argc < 4) {
        std::fprintf(stderr, "usage: navigation_bench PARENT_FOLDER BIG_NAME COUNT\n");
        return 2;
    }
    std::string parent = argv[1];
    if (!parent.empty() && parent.back() != '\\') parent += '\\';
    const std::string bigName = argv[2];
    const std::string big = parent + bigName + "\\";
    const int count = std::atoi(argv[3]);

    Row into("open sub-folder by double-click"), back("back up to the parent folder");
    Row subset("filter change to a tenth"), all("filter change back to all");
    for (int run = 0; run < kRuns; ++run) {
        Scenario nav;
        nav.bigName = bigName;
        nav.actions = {[](Scenario& sc) { doubleClickFolder(sc, false); },
                       [](Scenario& sc) { doubleClickFolder(sc, true); }};
        runPicker(nav, parent);
        if (nav.ms.size() == 2) {
            into.picker.push_back(nav.ms[0]);
            into.pickerListed = nav.listed[0];
            back.picker.push_back(nav.ms[1]);
            back.pickerListed = nav.listed[1];
        }
        Scenario filter;
        filter.actions = {[](Scenario& sc) { chooseFilter(sc, 1); },
                          [](Scenario& sc) { chooseFilter(sc, 0); }};
        runPicker(filter, big);
        if (filter.ms.size() == 2) {
            subset.picker.push_back(filter.ms[0]);
            subset.pickerListed = filter.listed[0];
            all.picker.push_back(filter.ms[1]);
            all.pickerListed = filter.listed[1];
        }
        {
            // Created under the hook, so its file list is watched.
            PaintWatch creation;
            std::optional<PaintHook> hook(creation);
            const FloorWindow floor;
            hook.reset();
            floor.fill(parent);
            ShowWindow(floor.frame, SW_SHOW);
            pump();
            into.floor.push_back(floorRefill([&] { floor.fill(big); }));
            into.floorListed = floor.fileCount();
            back.floor.push_back(floorRefill([&] { floor.fill(parent); }));
            back.floorListed = floor.fileCount();
            floor.fill(big);
            pump();
            subset.floor.push_back(floorRefill([&] { floor.fillFiles(big, kSubsetMask); }));
            subset.floorListed = floor.fileCount();
            all.floor.push_back(floorRefill([&] { floor.fillFiles(big, "*.*"); }));
            all.floorListed = floor.fileCount();
        }
        pump();
        {
            PaintWatch creation;
            std::optional<PaintHook> hook(creation);
            const FloorWindow floor;
            hook.reset();
            fillFloorInChunks(floor, bulkScan(parent));
            ShowWindow(floor.frame, SW_SHOW);
            pump();
            BulkScan kept;
            into.bulk.push_back(floorRefill([&] {
                kept = bulkScan(big);
                fillFloorInChunks(floor, kept);
            }));
            into.bulkListed = floor.fileCount();
            back.bulk.push_back(floorRefill([&] { fillFloorInChunks(floor, bulkScan(parent)); }));
            back.bulkListed = floor.fileCount();
            fillFloorInChunks(floor, kept);
            pump();
            subset.bulk.push_back(floorRefill(
                [&] { fillListInChunks(floor.files, filesEndingWith(kept.files, kSubsetTail)); }));
            subset.bulkListed = floor.fileCount();
            all.bulk.push_back(floorRefill([&] { fillListInChunks(floor.files, kept.files); }));
            all.bulkListed = floor.fileCount();
        }
        pump();
    }
    std::printf("%-38s %8s %8s %9s %7s %7s %-6s %7s %7s %8s\n", "in a running picker", "floor ms",
                "bulk ms", "picker ms", "/floor", "/bulk", "met", "floor n", "bulk n", "picker n");
    for (const Row* row : {&into, &back, &subset, &all}) printRow(*row);
    std::fflush(stdout);
    const bool complete = into.floorListed == count && into.pickerListed == into.floorListed &&
                          into.bulkListed == into.floorListed &&
                          subset.pickerListed == subset.floorListed &&
                          subset.bulkListed == subset.floorListed;
    return complete ? 0 : 1;
}
