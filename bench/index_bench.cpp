// Index files of any size cost what their listed keys cost. Prints one table, side by side in
// one run: an index of 32,767 keys and one of 256 MB (8,388,608 keys) of the same key width,
//   - KXBTOPEN, the walk of every key it delivers and KXBTCLOSE (the reader alone);
//   - fillFileList showing the index in a file list of the picker's kind;
//   - the peak of private committed memory after each;
// with the big file's times as ratios of the small one's, and, for scale, one plain read of
// the whole big file in 1 MiB pieces (what a reader of every key would pay at least).
// tools/bench index makes both files from the Linux side in %KX_BENCH_DIR%.
//
//   index_bench [runs]     default 5 (median of the runs)
//   index_bench wide       the memory of one fill of 32,767 keys of 4,096 bytes
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/settings.h"
#include "benchkit.h"
#include "indexfill.h"
#include "core/session.h"
#include "indexapi.h"
#include "kx32dl20.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"

namespace {

using namespace benchkit;

constexpr char kSmallName[] = "kx-bench-index-32767.kxi";
constexpr char kBigName[] = "kx-bench-index-256mb.kxi";
constexpr char kWideName[] = "kx-bench-index-wide.kxi";

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakPrivateKb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<double>(counters.PeakPagefileUsage) / 1024.0;
}

double committedKb() { return committedPrivateBytes() / 1024.0; }

// The reader alone: open, every key it delivers, close. -1 when the file does not open.
double readerWalk(const std::string& path, int& delivered) {
    const auto start = Clock::now();
    KXBTHANDLE handle = 0;
    int status = 0;
    if (KXBTOPEN(path, 12, handle, status) != 0) return -1;
    std::string key;
    std::int32_t record = 0;
    delivered = 0;
    for (int result = KXBTFIRST(handle, key, record, status); result == 0 && status == 0;
         result = KXBTNEXT(handle, key, record, status)) {
        ++delivered;
    }
    KXBTCLOSE(handle);
    return msSince(start);
}

double wholeFileRead(const std::string& path) {
    const auto start = Clock::now();
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    std::vector<char> piece(1 << 20);
    DWORD got = 0;
    while (ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) && got) {
    }
    CloseHandle(file);
    return msSince(start);
}

struct Measured {
    double walkMs = -1;
    double fillMs = -1;
    int delivered = 0;
    int listed = 0;
    double peakKb = -1;
};

Measured measure(const ListWindow& w, const std::string& path, int runs) {
    Measured m;
    std::vector<double> walks, fills;
    for (int run = 0; run < runs; ++run) {
        walks.push_back(readerWalk(path, m.delivered));
        fills.push_back(libraryIndexFill(w, path));
        m.listed = w.count();
    }
    m.walkMs = median(walks);
    m.fillMs = median(fills);
    m.peakKb = peakPrivateKb();
    return m;
}

}  // namespace

// The memory one fill of the widest keys costs, in a process of its own (the peak counter only
// grows): 32,767 keys of 4,096 bytes, against the size of the keys themselves.
int measureWide() {
    const std::string wide = scratchFolder() + kWideName;
    if (GetFileAttributesA(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "index_bench: %s is made by tools/bench index\n", wide.c_str());
        return 1;
    }
    const ListWindow window;
    // Sampled while the fill runs: this platform's peak counter does not follow every change.
    const double before = committedKb();
    std::atomic<bool> running{true};
    std::atomic<double> peak{before};
    std::thread sampler([&] {
        while (running) {
            const double now = committedKb();
            if (now > peak) peak = now;
            Sleep(1);
        }
    });
    const double ms = libraryIndexFill(window, wide);
    running = false;
    sampler.join();
    const double keysMb = 32767.0 * 4096.0 / (1024.0 * 1024.0);
    std::printf("%-44s %12.2f\n", "fillFileList, 32767 keys of 4096 bytes (ms)", ms);
    std::printf("%-44s %12d\n", "  keys listed", window.count());
    std::printf("%-44s %12.1f %12.2fx of the keys' %.1f MB\n",
                "  peak private committed above (MB)", (peak - before) / 1024.0,
                (peak - before) / 1024.0 / keysMb, keysMb);
    return window.count() == 32767 ? 0 : 1;
}

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    if (argc > 1 && std::string(argv[1]) == "wide") return measureWide();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string small = scratchFolder() + kSmallName;
    const std::string big = scratchFolder() + kBigName;
    if (GetFileAttributesA(small.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA(big.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "index_bench: %s and %s are made by tools/bench index\n",
                     small.c_str(), big.c_str());
        return 1;
    }
    const double peakBefore = peakPrivateKb();
    Measured a, b;
    {
        const ListWindow window;
        a = measure(window, small, runs);
        b = measure(window, big, runs);
    }
    const double wholeMs = wholeFileRead(big);

    auto ratio = [](double value, double base) {
        char text[32];
        if (value < 0 || base <= 0) return std::string("-");
        std::snprintf(text, sizeof text, "%.2fx", value / base);
        return std::string(text);
    };
    std::printf("%-44s %12s %12s %12s\n", "measure (median of runs)", "256 MB", "32767 keys",
                "ratio");
    std::printf("%-44s %12.2f %12.2f %12s\n", "KXBTOPEN, walk, KXBTCLOSE (ms)", b.walkMs, a.walkMs,
                ratio(b.walkMs, a.walkMs).c_str());
    std::printf("%-44s %12.2f %12.2f %12s\n", "fillFileList from the index (ms)", b.fillMs,
                a.fillMs, ratio(b.fillMs, a.fillMs).c_str());
    std::printf("%-44s %12d %12d\n", "  keys delivered by the walk", b.delivered, a.delivered);
    std::printf("%-44s %12d %12d\n", "  keys listed", b.listed, a.listed);
    std::printf("%-44s %12.0f %12.0f %12s\n", "peak private committed after (KB)", b.peakKb,
                a.peakKb, ratio(b.peakKb - peakBefore, a.peakKb - peakBefore).c_str());
    std::printf("%-44s %12.0f\n", "  before either (KB)", peakBefore);
    std::printf("%-44s %12.2f\n", "one plain read of the whole 256 MB file (ms)", wholeMs);
    std::fflush(stdout);
    const bool listedAll = a.listed == 32767 && b.listed == 32767;
    return listedAll ? 0 : 1;
}
