// kxpick: shows one picker from the command line and prints what it returned.
//
//   kxpick [--owner none|window] [--start SPEC] [--title T] [--filters F] [--buttons B]
//          [--file-label T] [--folder-label T] [--filter-label T] [--preview-label T]
//          [--name-label T] [--name-mode N] [--name TEXT]
//          [--multi] [--natural] [--include .GIF.BMP] [--exclude .BAK] [--index FILE]
//          [--last-index FILE] [--script STEPS] [--screenshot FILE.png]
//
// Without --script the picker is interactive. Script steps, comma-separated, run one by one
// inside the picker's modal loop (see script.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx32dl20.h"
#include "script.h"

namespace {

// The parsed command line. The have flags tell an option given with an empty value from one not
// given at all: --index "" still calls KXPICKINFILE, with the empty text, while leaving --index
// out does not touch that setting.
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
        "usage: kxpick [--owner none|window] [--start SPEC] [--title T] [--filters F]\n"
        "  [--buttons B] [--file-label T] [--folder-label T] [--filter-label T]\n"
        "  [--preview-label T] [--name-label T] [--name-mode N] [--name TEXT] [--multi]\n"
        "  [--natural] [--include EXTS] [--exclude EXTS] [--index FILE] [--last-index FILE]\n"
        "  [--script STEPS] [--screenshot FILE.png]\n"
        "Prints button=N, path=..., name=... and filter=... when the picker ends.\n"
        "Script steps, comma-separated, run inside the picker's loop:\n"
        "  wait:MS  tab shift-tab up down left right home end pgup pgdn enter esc space back\n"
        "  del  key:0xNN  text:abc  click:K  focus:file|folder|filter|name|button:K\n"
        "  select-file:N  select-folder:N  dblclick-file  dblclick-folder  shot:FILE.png\n"
        "  close  quit\n",
        stderr);
}

// Fills o from left to right, so a repeated option keeps its last value. False makes main print
// the usage and exit with 2; --help takes the same way out, only without an error line before it.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") return false;
        // The options without a value come first, so that one of them standing last on the command
        // line does not run into the check for a missing value below.
        if (option == "--multi") {
            o.multi = true;
            continue;
        }
        if (option == "--natural") {
            o.natural = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kxpick: %s needs a value\n", option.c_str());
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--title --multi" makes
        // "--multi" the title and does not turn on multi-select.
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
        else if (option == "--name-mode")
            o.nameMode = std::atoi(value.c_str());
        else if (option == "--name")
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
        else if (option == "--screenshot")
            o.screenshot = value;
        else {
            std::fprintf(stderr, "kxpick: unknown option %s\n", option.c_str());
            return false;
        }
    }
    // Checked after the loop, so only the last --owner counts.
    if (o.owner != "none" && o.owner != "window") {
        std::fputs("kxpick: --owner takes none or window\n", stderr);
        return false;
    }
    return true;
}

// The settings take the address of a host string, and the flag 1 makes them store its text. The
// Variable provides that address and frees whatever BSTR it holds on return.
void setText(void(__stdcall* setting)(BSTR*, int32_t), const std::string& value) {
    kx32dl20::Variable variable(value);
    setting(&variable.value, 1);
}

// Has to run before KXPICKF, since these settings shape the next picker. KXPICKMULTI and
// KXNOTICONISE are called at most once each: a second call would find the request pending and
// clear it instead of setting it.
void applySettings(const Options& o) {
    if (o.multi) KXPICKMULTI(1);
    if (o.natural) KXNOTICONISE(1);
    if (o.haveInclude) setText(KXUSEFILTER, o.include);
    if (o.haveExclude) setText(KXPICKFILTER, o.exclude);
    if (o.haveIndex) setText(KXPICKINFILE, o.index);
    if (o.haveLastIndex) setText(KXPICKLASTFILE, o.lastIndex);
}

// A plain visible top-level window for --owner window.
HWND createOwner() {
    WNDCLASSA record{};
    record.lpfnWndProc = DefWindowProcA;
    record.hInstance = GetModuleHandleA(nullptr);
    // A window class takes a system colour number plus one in place of a brush handle; the one
    // added keeps colour 0 from looking like no brush.
    record.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    record.lpszClassName = "KXPICKOWNER";
    RegisterClassA(&record);
    return CreateWindowExA(0, "KXPICKOWNER", "kxpick", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80,
                           640, 480, nullptr, nullptr, record.hInstance, nullptr);
}

// Writes by length and not as a C string, because the returned text may hold zero bytes, which
// would cut it short.
void printLine(const char* key, const std::string& value) {
    std::fputs(key, stdout);
    std::fputc('=', stdout);
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

// Runs one picker from start to end. The exit code is 2 for a bad command line or script, 1 when
// the script met problems and 0 otherwise; the button that ended the picker is only printed and
// does not change it.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    // A shot step creates its WIC objects on this thread while the picker is open, so COM must be
    // started before then. The result is kept because only a successful call is to be paired with
    // CoUninitialize.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    applySettings(o);
    HWND owner = o.owner == "window" ? createOwner() : nullptr;

    std::string steps = o.script;
    // Adds the picture as a step of the script: "tab,enter" with --screenshot a.png becomes
    // "tab,shot:a.png,enter". With no --script it yields a whole script, so the picker is no
    // longer interactive.
    if (!o.screenshot.empty()) steps = kxpick::withFinalShot(steps, o.screenshot, o.haveScript);
    kxpick::ScriptRunner runner;
    std::string error;
    if (!steps.empty() && !runner.load(steps, error)) {
        std::fprintf(stderr, "kxpick: bad script: %s\n", error.c_str());
        return 2;
    }
    // KXPICKF does not return until the picker has ended, so the timer must be set before the
    // call; its ticks then arrive through the picker's own message loop.
    if (!steps.empty()) runner.start();

    kx32dl20::Variable chosen;
    kx32dl20::Variable name(o.name);
    // The library frees every BSTR made by text() here, so none is kept or freed. The strings in
    // chosen and name are replaced through their addresses, and the Variables free the final ones.
    const int32_t button = KXPICKF(
        owner, kx32dl20::text(o.startSpec), kx32dl20::text(o.title), kx32dl20::text(o.filters),
        kx32dl20::text(o.buttons), kx32dl20::text(o.fileLabel), kx32dl20::text(o.folderLabel),
        kx32dl20::text(o.filterLabel), kx32dl20::text(o.previewLabel), kx32dl20::text(o.nameLabel),
        o.nameMode, &chosen.value, &name.value);
    // Also called when no script was started, where it finds no timer and no held Shift to undo.
    runner.stop();

    kx32dl20::Variable filter;
    // The flag 0 reads the setting into the variable instead of storing it.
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
    return runner.problems().empty() ? 0 : 1;
}
