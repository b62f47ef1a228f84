// Opening a picker on big folders, as users run it, beside two floors (benchkit.h): today's
// (one FindFirstFileA pass, then the window) and the bulk floor (the folder read in bulk on a
// second thread while the window is built, then filled chunk by chunk); and beside the
// system's open dialog on the same folder. The picker with its folder list opened on "*.JPG"
// in a folder where half the files are pictures goes beside each floor's pass that lists
// those. Times run from the call until the file list's first WM_PAINT leaves the queue; best
// of 3, the floors and pickers taking turns. Prints one table; "met" says which targets hold
// (<=1.05x the bulk floor everywhere; against today's floor <=1.0x at 1,000 files and fewer,
// <=0.75x above). The row "every, wide" opens every control through KXPICKFW; its last column
// is its time over the ANSI picker's.
//
//   filelist_bench [counts...]     default 1000 10000 100000
// The folders (kx-bench-<count>: count - 1 files and a marker) are made once under
// %KX_BENCH_DIR% or else %TEMP% and reused; tools/bench makes them from the Linux side.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchkit.h"
#include "core/session.h"
#include "kx32dl20.h"

namespace {

using namespace benchkit;

constexpr int kRuns = 3;
constexpr int kDialogLimit = 10000;   // the system dialog takes minutes above this
constexpr double kBulkTarget = 1.05;  // the picker against the bulk floor, at every count

// A folder of count empty files, made once; a marker file says it is complete. With pictures,
// every second file is a picture (photo%06d.JPG, odd numbers) and the rest text files.
std::string benchFolder(int count, bool pictures = false) {
    const std::string folder =
        scratchFolder() + (pictures ? "kx-bench-jpg-" : "kx-bench-") + std::to_string(count) + "\\";
    const std::string marker = folder + "complete.mark";
    if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return folder;
    std::fprintf(stderr, "making %d files in %s ...\n", count, folder.c_str());
    CreateDirectoryA(folder.c_str(), nullptr);
    char name[32];
    for (int i = 0; i < count - 1; ++i) {
        wsprintfA(name, pictures && i % 2 ? "photo%06d.JPG" : "file%06d.txt", i);
        const HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    const HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return folder;
}

// What a configuration asks of the picker.
struct Configuration {
    const char* name;
    const char* folderLabel;
    const char* previewLabel;
    const char* nameLabel;
    const char* filters;
};

constexpr Configuration kConfigurations[] = {
    {"files only", "", "", "", "All files|*.*"},
    {"+ folder list", "Folders", "", "", "All files|*.*"},
    {"every control", "Folders", "Preview", "Name",
     "All files|*.*|Text|*.txt|Pictures|*.bmp;*.gif;*.jpg;*.png|Data|*.dat"},
};

// The picker with the folder list opened on a mask other than "*.*": one pass over the folder
// still feeds both lists.
constexpr Configuration kPictureMask = {"*.JPG +folders", "Folders", "", "",
                                        "Pictures|*.JPG|All files|*.*"};
constexpr const char* kPictureTail = ".JPG";

double pickerOpen(const Configuration& c, const std::string& folder, int& listed,
                  const char* mask = "*.*") {
    PaintWatch watch;
    const PaintHook hook(watch);
    kx32dl20::Variable chosen;
    kx32dl20::Variable name("");
    watch.start = Clock::now();
    KXPICKF(nullptr, kx32dl20::text(folder + mask), kx32dl20::text("bench"),
            kx32dl20::text(c.filters), kx32dl20::text("Cancel|Open"), kx32dl20::text("Files"),
            kx32dl20::text(c.folderLabel), kx32dl20::text("Filter"), kx32dl20::text(c.previewLabel),
            kx32dl20::text(c.nameLabel), 0, &chosen.value, &name.value);
    listed = static_cast<int>(session().fileNames.size()) - 1;
    pump();
    return watch.ms;
}

// The same through the wide export, as a host of UTF-16 texts calls it.
double pickerOpenWide(const Configuration& c, const std::string& folder, int& listed) {
    const auto text = [](const std::string& ascii) {
        const std::wstring wide(ascii.begin(), ascii.end());
        return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    };
    BSTR texts[] = {text(folder + "*.*"), text("bench"),        text(c.filters),
                    text("Cancel|Open"),  text("Files"),        text(c.folderLabel),
                    text("Filter"),       text(c.previewLabel), text(c.nameLabel)};
    BSTR chosen = nullptr, name = nullptr;
    PaintWatch watch;
    const PaintHook hook(watch);
    watch.start = Clock::now();
    KXPICKFW(nullptr, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
             texts[7], texts[8], 0, &chosen, &name);
    listed = static_cast<int>(session().fileNames.size()) - 1;
    pump();
    for (BSTR t : texts) SysFreeString(t);
    SysFreeString(chosen);
    SysFreeString(name);
    return watch.ms;
}

// The system's dialog, from the call until its list view holds the folder's files.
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

std::string ratioText(double value, double against) {
    char text[32];
    if (value < 0 || against <= 0) return "-";
    std::snprintf(text, sizeof text, "%.2fx", value / against);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    LIBMAIN(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 100000};
    // One warm-up of each kind, so the first picker of the process (fonts, classes, the
    // system's own first-use costs) is not what the best of 3 measures by chance.
    int warm = 0;
    floorOpen(scratchFolder(), warm);
    bulkFloorOpen(scratchFolder(), warm);
    pickerOpen(kConfigurations[2], scratchFolder(), warm);

    std::printf("%-8s %-14s %8s %8s %9s %7s %7s %-8s %9s %9s\n", "files", "picker", "floor ms",
                "bulk ms", "picker ms", "/floor", "/bulk", "met", "dialog ms", "speedup");
    int failures = 0;
    for (const int count : counts) {
        const std::string folder = benchFolder(count);
        const int files = count;  // count - 1 files and the marker
        std::vector<double> floorRuns, bulkRuns;
        std::vector<std::vector<double>> pickerRuns(std::size(kConfigurations));
        std::vector<double> wideRuns;
        int listed = 0;
        auto checkFloor = [](const char* name, int listed, int expected) {
            if (listed != expected)
                std::fprintf(stderr, "%s listed %d of %d\n", name, listed, expected);
        };
        for (int run = 0; run < kRuns; ++run) {
            floorRuns.push_back(floorOpen(folder, listed));
            checkFloor("floor", listed, files);
            bulkRuns.push_back(bulkFloorOpen(folder, listed));
            checkFloor("bulk floor", listed, files);
            for (std::size_t c = 0; c < std::size(kConfigurations); ++c) {
                pickerRuns[c].push_back(pickerOpen(kConfigurations[c], folder, listed));
                if (listed != files) {
                    std::fprintf(stderr, "picker listed %d of %d\n", listed, files);
                    ++failures;
                }
            }
            wideRuns.push_back(pickerOpenWide(kConfigurations[2], folder, listed));
            if (listed != files) {
                std::fprintf(stderr, "wide picker listed %d of %d\n", listed, files);
                ++failures;
            }
        }
        // Half of its files are pictures, which the mask lists.
        const std::string pictureFolder = benchFolder(count, true);
        const int pictures = (count - 1) / 2;
        std::vector<double> pictureFloorRuns, pictureBulkRuns, pictureRuns;
        for (int run = 0; run < kRuns; ++run) {
            pictureFloorRuns.push_back(floorOpen(pictureFolder, listed, kPictureTail));
            checkFloor("floor", listed, pictures);
            pictureBulkRuns.push_back(bulkFloorOpen(pictureFolder, listed, kPictureTail));
            checkFloor("bulk floor", listed, pictures);
            pictureRuns.push_back(pickerOpen(kPictureMask, pictureFolder, listed, "*.JPG"));
            if (listed != pictures) {
                std::fprintf(stderr, "picker listed %d of %d\n", listed, pictures);
                ++failures;
            }
        }
        double dialog = -1;
        if (count <= kDialogLimit) {
            dialog = commonDialog(folder, files, listed, 300000.0);
            if (dialog < 0) std::fprintf(stderr, "dialog listed %d of %d\n", listed, files);
        }
        const char* dialogTarget = count <= 1000 ? ">=10x" : ">=20x";
        const double floorTarget = count <= 1000 ? 1.0 : 0.75;
        auto printRow = [&](const char* name, double floorMs, double bulkMs, double pickerMs,
                            const std::string& dialogText, const std::string& speedup) {
            const bool floorMet = pickerMs >= 0 && floorMs > 0 && pickerMs <= floorTarget * floorMs;
            const bool bulkMet = pickerMs >= 0 && bulkMs > 0 && pickerMs <= kBulkTarget * bulkMs;
            const char* met = floorMet && bulkMet ? "both"
                              : floorMet          ? "floor"
                              : bulkMet           ? "bulk"
                                                  : "none";
            std::printf("%-8d %-14s %8.1f %8.1f %9.1f %7s %7s %-8s %9s %9s\n", files, name, floorMs,
                        bulkMs, pickerMs, ratioText(pickerMs, floorMs).c_str(),
                        ratioText(pickerMs, bulkMs).c_str(), met, dialogText.c_str(),
                        speedup.c_str());
        };
        for (std::size_t c = 0; c < std::size(kConfigurations); ++c) {
            const double pickerMs = best(pickerRuns[c]);
            const bool full = c + 1 == std::size(kConfigurations);
            char dialogText[32] = "-";
            std::string speedup = "-";
            if (full && dialog >= 0) {
                std::snprintf(dialogText, sizeof dialogText, "%.1f", dialog);
                speedup = ratioText(dialog, pickerMs) + " " + dialogTarget;
            }
            printRow(kConfigurations[c].name, best(floorRuns), best(bulkRuns), pickerMs, dialogText,
                     speedup);
        }
        // The wide picker beside the ANSI one with every control: the speedup column shows
        // wide / ANSI (target <= 1.05x).
        const double ansiMs = best(pickerRuns[std::size(kConfigurations) - 1]);
        printRow("every, wide", best(floorRuns), best(bulkRuns), best(wideRuns), "-",
                 ratioText(best(wideRuns), ansiMs) + " /ansi");
        printRow(kPictureMask.name, best(pictureFloorRuns), best(pictureBulkRuns),
                 best(pictureRuns), "-", "-");
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
