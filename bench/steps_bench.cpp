// Where the time of one picker's start goes: the picker with every control (folder list,
// preview, name label, several filters, scrolling title) on a folder of 1,000 files, timed step
// by step from the call to the file list's first WM_PAINT leaving the queue. Built against the
// library compiled with its step marks (KX_STEP_MARKS). Prints the first picker of the process
// and, for each step, the least time of the next five (a shared machine's noise lands on one
// step or another), beside the floor's best of 3.
//
//   steps_bench [FOLDER [LABEL]]   default %KX_BENCH_DIR%kx-bench-1000 and "1,000 files"
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "benchkit.h"
#include "core/session.h"
#include "core/stepmarks.h"
#include "kx32dl20.h"

namespace {

using namespace benchkit;

constexpr int kRuns = 5;
constexpr int kFloorRuns = 3;

std::vector<std::pair<const char*, Clock::time_point>>* gMarks = nullptr;

struct Steps {
    std::vector<std::pair<std::string, double>> ms;  // each step's own time
    double total = -1;
};

Steps timedPicker(const std::string& folder) {
    std::vector<std::pair<const char*, Clock::time_point>> marks;
    gMarks = &marks;
    PaintWatch watch;
    const PaintHook hook(watch);
    kx32dl20::Variable chosen;
    kx32dl20::Variable name("");
    watch.start = Clock::now();
    KXPICKF(nullptr, kx32dl20::text(folder + "*.*"), kx32dl20::text("#bench"),
            kx32dl20::text("All files|*.*|Text|*.txt|Pictures|*.bmp;*.gif;*.jpg;*.png|Data|*.dat"),
            kx32dl20::text("Cancel|Open"), kx32dl20::text("Files"), kx32dl20::text("Folders"),
            kx32dl20::text("Filter"), kx32dl20::text("Preview"), kx32dl20::text("Name"), 0,
            &chosen.value, &name.value);
    gMarks = nullptr;
    pump();
    Steps steps;
    steps.total = watch.ms;
    auto at = watch.start;
    double sum = 0;
    std::size_t i = 0;
    for (; i < marks.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(marks[i].second - at).count();
        if (sum + ms > watch.ms) break;
        steps.ms.emplace_back(marks[i].first, ms);
        sum += ms;
        at = marks[i].second;
    }
    steps.ms.emplace_back("show, to the file list's first paint", watch.ms - sum);
    // What the call still does after that paint, before its loop runs ("+ ...").
    at = watch.start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::milli>(watch.ms));
    for (; i < marks.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(marks[i].second - at).count();
        steps.ms.emplace_back(std::string("+ ") + marks[i].first, ms);
        at = marks[i].second;
    }
    return steps;
}

}  // namespace

void kxStepMark(const char* step) {
    if (gMarks) gMarks->emplace_back(step, Clock::now());
}

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    std::string folder = argc > 1 ? argv[1] : scratchFolder() + "kx-bench-1000";
    if (!folder.empty() && folder.back() != '\\') folder += '\\';

    const Steps first = timedPicker(folder);
    Steps quickest;
    std::vector<double> floorRuns;
    int listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        Steps steps = timedPicker(folder);
        if (quickest.total < 0) {
            quickest = std::move(steps);
            continue;
        }
        quickest.total = std::min(quickest.total, steps.total);
        for (std::size_t i = 0; i < steps.ms.size() && i < quickest.ms.size(); ++i) {
            if (steps.ms[i].first == quickest.ms[i].first)
                quickest.ms[i].second = std::min(quickest.ms[i].second, steps.ms[i].second);
        }
    }
    for (int run = 0; run < kFloorRuns; ++run) floorRuns.push_back(floorOpen(folder, listed));
    const std::string title =
        "step (every control, " + std::string(argc > 2 ? argv[2] : "1,000 files") + ")";
    std::printf("%-38s %9s %9s\n", title.c_str(), "first ms", "least ms");
    for (std::size_t i = 0; i < first.ms.size(); ++i) {
        const double later = i < quickest.ms.size() && quickest.ms[i].first == first.ms[i].first
                                 ? quickest.ms[i].second
                                 : -1;
        std::printf("%-38s %9.2f %9.2f\n", first.ms[i].first.c_str(), first.ms[i].second, later);
    }
    std::printf("%-38s %9.2f %9.2f\n", "total", first.total, quickest.total);
    std::printf("%-38s %9s %9.2f\n", "floor (best of 3)", "", best(floorRuns));
    std::fflush(stdout);
    return first.total >= 0 && quickest.total >= 0 ? 0 : 1;
}
