// kxpick: shows one picker from the command line and prints what it returned.
//
//   kxpick [--owner none|window] [--start SPEC] [--title T] [--filters F] [--buttons B]
//          [--file-label T] [--folder-label T] [--filter-label T] [--preview-label T]
//          [--name-label T] [--name-mode N] [--name TEXT]
//          [--multi] [--natural] [--include .GIF.BMP] [--exclude .BAK] [--index FILE]
//          [--last-index FILE] [--script STEPS] [--screenshot FILE.png]
//
// The exit status is the number of the button that ended the picker, 0 when none did; 64 for
// a bad command line or script, 65 when a script step failed. Without --script the picker is
// interactive. Script steps, comma-separated, run one by one
// inside the picker's modal loop (see script.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx32dl20.h"
#include "script.h"

namespace {

// Exit statuses beside the button numbers (0 to 9).
constexpr int kBadCommandLine = 64;
constexpr int kScriptStepFailed = 65;

struct Options {
    std::string owner = "none";
    std::string startSpec, title, filters, buttons = "Cancel|Open";
    std::string fileLabel, folderLabel, filterLabel, previewLabel, nameLabel, name;
    int nameMode = 0;
    bool multi = false, natural = false;
    bool haveInclude = false, haveExclude = false, haveIndex = false, haveLastIndex = false;
    std::string include, exclude, index, lastIndex;
    bool haveScript = false;
    std::string script, screenshot;
};

void usage() {
    std::fputs(
        "usage: kxpick [options]\n"
        "  --start SPEC         folder and file pattern to open, C:\\DATA\\*.TXT (default: the\n"
        "                       current folder, *.*); a relative folder is taken from the\n"
        "                       current one\n"
        "  --title T            caption; a leading # makes it scroll\n"
        "  --filters F          description|mask|description|mask..., for instance\n"
        "                       \"Text files|*.TXT|Pictures|*.JPG;*.PNG\"\n"
        "  --buttons B          captions in button order, \"Cancel|Open\" (the default)\n"
        "  --file-label T  --folder-label T  --filter-label T  --preview-label T\n"
        "  --name-label T       labels; a folder label adds the folder list, a preview label\n"
        "                       the preview, a name label the name field\n"
        "  --name-mode N        0: the name field is a label showing the chosen path;\n"
        "                       1: an editable name; 2: editable, names listed without\n"
        "                       their extension\n"
        "  --name TEXT          initial name (\"prefix|name\" preselects the prefix's file)\n"
        "  --owner none|window  none (default): a window of kxpick's own, with a taskbar\n"
        "                       entry, owns the picker; window: a visible host window does\n"
        "  --multi  --natural  --include EXTS  --exclude EXTS  --index FILE\n"
        "  --last-index FILE    settings made before the picker (.GIF.BMP for EXTS)\n"
        "  --script STEPS  --screenshot FILE.png\n"
        "Prints button=N, path=..., name=... and filter=... when the picker ends.\n"
        "Exit status: the number of the button that ended the picker (1 for the first\n"
        "caption), 0 when none did (closed); 64 for a bad command line or script, 65 when a\n"
        "script step failed.\n"
        "Script steps, comma-separated, run inside the picker's loop:\n"
        "  wait:MS  tab shift-tab up down left right home end pgup pgdn enter esc space back\n"
        "  del  key:0xNN  text:abc  click:K  focus:file|folder|filter|name|button:K\n"
        "  select-file:N  select-folder:N  dblclick-file  dblclick-folder  shot:FILE.png\n"
        "  close  quit\n",
        stderr);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--multi") {
            o.multi = true;
            continue;
        }
        if (option == "--natural") {
            o.natural = true;
            continue;
        }
        static const char* const kValued[] = {
            "--owner",      "--start",        "--title",        "--filters",       "--buttons",
            "--file-label", "--folder-label", "--filter-label", "--preview-label", "--name-label",
            "--name-mode",  "--name",         "--include",      "--exclude",       "--index",
            "--last-index", "--script",       "--screenshot"};
        bool known = false;
        for (const char* name : kValued) known = known || option == name;
        if (!known) {
            std::fprintf(stderr, "kxpick: unknown option %s\n", option.c_str());
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kxpick: %s needs a value\n", option.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--owner")
            o.owner = value;
        else if (option == "--start")
            o.startSpec = value;
        else if (option == "--title")
            o.title = value;
        else if (option == "--filters")
            o.filters = value;
        else if (option == "--buttons")
            o.buttons = value;
        else if (option == "--file-label")
            o.fileLabel = value;
        else if (option == "--folder-label")
            o.folderLabel = value;
        else if (option == "--filter-label")
            o.filterLabel = value;
        else if (option == "--preview-label")
            o.previewLabel = value;
        else if (option == "--name-label")
            o.nameLabel = value;
        else if (option == "--name-mode") {
            char* end = nullptr;
            const long mode = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || mode < 0 || mode > 2) {
                std::fputs("kxpick: --name-mode takes 0, 1 or 2\n", stderr);
                return false;
            }
            o.nameMode = static_cast<int>(mode);
        } else if (option == "--name")
            o.name = value;
        else if (option == "--include")
            o.haveInclude = true, o.include = value;
        else if (option == "--exclude")
            o.haveExclude = true, o.exclude = value;
        else if (option == "--index")
            o.haveIndex = true, o.index = value;
        else if (option == "--last-index")
            o.haveLastIndex = true, o.lastIndex = value;
        else if (option == "--script")
            o.haveScript = true, o.script = value;
        else
            o.screenshot = value;
    }
    if (o.owner != "none" && o.owner != "window") {
        std::fputs("kxpick: --owner takes none or window\n", stderr);
        return false;
    }
    return true;
}

void setText(void(__stdcall* setting)(BSTR*, int32_t), const std::string& value) {
    kx32dl20::Variable variable(value);
    setting(&variable.value, 1);
}

void applySettings(const Options& o) {
    if (o.multi) KXPICKMULTI(1);
    if (o.natural) KXNOTICONISE(1);
    if (o.haveInclude) setText(KXUSEFILTER, o.include);
    if (o.haveExclude) setText(KXPICKFILTER, o.exclude);
    if (o.haveIndex) setText(KXPICKINFILE, o.index);
    if (o.haveLastIndex) setText(KXPICKLASTFILE, o.lastIndex);
}

// The picker's owner. --owner window: a plain visible host window. Otherwise a window of
// kxpick's own that shows no frame but has a taskbar entry, so Alt+Tab reaches the picker (a
// picker without an owner is a tool window, which has none).
HWND createOwner(bool visibleHost) {
    WNDCLASSA record{};
    record.lpfnWndProc = DefWindowProcA;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    record.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    record.lpszClassName = "KXPICKOWNER";
    RegisterClassA(&record);
    if (visibleHost)
        return CreateWindowExA(0, "KXPICKOWNER", "kxpick", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                               80, 640, 480, nullptr, nullptr, record.hInstance, nullptr);
    // A shown window with no area at the work area's centre, where the picker centres itself
    // over it: the taskbar lists it, the screen shows nothing of it.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = CreateWindowExA(WS_EX_APPWINDOW, "KXPICKOWNER", "kxpick", WS_POPUP,
                                 (work.left + work.right) / 2, (work.top + work.bottom) / 2, 0, 0,
                                 nullptr, nullptr, record.hInstance, nullptr);
    if (owner) ShowWindow(owner, SW_SHOWNA);
    return owner;
}

// The start folder given absolutely: a relative or missing folder is the current one's.
std::string absoluteStart(const std::string& spec) {
    const std::string given = spec.empty() ? std::string("*.*") : spec;
    const std::size_t cut = given.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? std::string() : given.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? given : given.substr(cut + 1);
    char full[MAX_PATH + 1] = {};
    const DWORD length =
        GetFullPathNameA(folder.empty() ? "." : folder.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return given;
    folder = full;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + (pattern.empty() ? std::string("*.*") : pattern);
}

void printLine(const char* key, const std::string& value) {
    std::fputs(key, stdout);
    std::fputc('=', stdout);
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
    }
    if (!parse(argc, argv, o)) {
        usage();
        return kBadCommandLine;
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    applySettings(o);
    HWND owner = createOwner(o.owner == "window");

    std::string steps = o.script;
    if (!o.screenshot.empty()) steps = kxpick::withFinalShot(steps, o.screenshot, o.haveScript);
    kxpick::ScriptRunner runner;
    std::string error;
    if (!steps.empty() && !runner.load(steps, error)) {
        std::fprintf(stderr, "kxpick: bad script: %s\n", error.c_str());
        return kBadCommandLine;
    }
    if (!steps.empty()) runner.start();

    kx32dl20::Variable chosen;
    kx32dl20::Variable name(o.name);
    const int32_t button =
        KXPICKF(owner, kx32dl20::text(absoluteStart(o.startSpec)), kx32dl20::text(o.title),
                kx32dl20::text(o.filters), kx32dl20::text(o.buttons), kx32dl20::text(o.fileLabel),
                kx32dl20::text(o.folderLabel), kx32dl20::text(o.filterLabel),
                kx32dl20::text(o.previewLabel), kx32dl20::text(o.nameLabel), o.nameMode,
                &chosen.value, &name.value);
    runner.stop();

    kx32dl20::Variable filter;
    KXFILTERCHOICE(&filter.value, 0);
    std::printf("button=%d\n", static_cast<int>(button));
    printLine("path", chosen.str());
    printLine("name", name.str());
    printLine("filter", filter.str());
    for (const std::string& problem : runner.problems()) {
        std::fprintf(stderr, "kxpick: %s\n", problem.c_str());
    }
    std::fflush(stdout);

    if (owner) DestroyWindow(owner);
    if (SUCCEEDED(com)) CoUninitialize();
    return runner.problems().empty() ? static_cast<int>(button) : kScriptStepFailed;
}
