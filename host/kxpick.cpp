// kxpick: shows one picker from the command line and prints what it returned.
//
//   kxpick [--wide] [--owner none|window] [--start SPEC] [--title T] [--filters F] [--buttons B]
//          [--file-label T] [--folder-label T] [--filter-label T] [--preview-label T]
//          [--name-label T] [--name-mode N] [--name TEXT]
//          [--multi] [--natural] [--include .GIF.BMP] [--exclude .BAK] [--index FILE]
//          [--last-index FILE] [--script STEPS] [--screenshot FILE.png]
//
// --wide runs the wide picker (KXPICKFW and the wide settings) on the texts of the wide command
// line and prints the results as UTF-8; otherwise the ANSI picker runs on the code page's
// command line and the results are printed as the code page's bytes.
// The exit status is the number of the button that ended the picker, 0 when none did; 64 for
// a bad command line or script, 65 when a script step failed. Without --script the picker is
// interactive. Script steps, comma-separated, run one by one
// inside the picker's modal loop (see script.h).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kx32dl20.h"
#include "script.h"

namespace {

// Exit statuses beside the button numbers (0 to 9).
constexpr int kBadCommandLine = 64;
constexpr int kScriptStepFailed = 65;

// The ANSI family: texts are the code page's bytes, by-value BSTRs the library's.
struct Ansi {
    using Text = std::string;
    using Variable = kx32dl20::Variable;
    static constexpr auto useFilter = KXUSEFILTER;
    static constexpr auto pickFilter = KXPICKFILTER;
    static constexpr auto pickInFile = KXPICKINFILE;
    static constexpr auto pickLastFile = KXPICKLASTFILE;
    static constexpr auto filterChoice = KXFILTERCHOICE;
    static std::string narrow(const Text& text) { return text; }
    static std::string printed(const Text& text) { return text; }
    static DWORD fullPath(const Text& path, Text& full) {
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
        if (length > 0 && length < sizeof buffer) full = buffer;
        return length > 0 && length < sizeof buffer;
    }
};

// The wide family: UTF-16 texts, by-value BSTRs the caller's (wtext frees them).
struct Wide {
    using Text = std::wstring;
    using Variable = kx32dl20::WideVariable;
    static constexpr auto useFilter = KXUSEFILTERW;
    static constexpr auto pickFilter = KXPICKFILTERW;
    static constexpr auto pickInFile = KXPICKINFILEW;
    static constexpr auto pickLastFile = KXPICKLASTFILEW;
    static constexpr auto filterChoice = KXFILTERCHOICEW;
    static std::string convert(UINT page, const Text& text) {
        if (text.empty()) return std::string();
        const int size = static_cast<int>(text.size());
        const int bytes =
            WideCharToMultiByte(page, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
        if (bytes > 0)
            WideCharToMultiByte(page, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
        return out;
    }
    // Script steps and picture files are read in the code page, as without --wide.
    static std::string narrow(const Text& text) { return convert(CP_ACP, text); }
    static std::string printed(const Text& text) { return convert(CP_UTF8, text); }
    static DWORD fullPath(const Text& path, Text& full) {
        wchar_t buffer[MAX_PATH + 1] = {};
        const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH + 1, buffer, nullptr);
        if (length > 0 && length < MAX_PATH + 1) full = buffer;
        return length > 0 && length < MAX_PATH + 1;
    }
};

// An ASCII text in either family's form.
template <class Text>
Text ascii(const char* text) {
    return Text(text, text + std::char_traits<char>::length(text));
}

template <class Text>
bool is(const Text& text, const char* ascii) {
    std::size_t i = 0;
    for (; ascii[i]; ++i)
        if (i >= text.size() || text[i] != static_cast<typename Text::value_type>(ascii[i]))
            return false;
    return i == text.size();
}

template <class Family>
struct Options {
    using Text = typename Family::Text;
    std::string owner = "none";
    Text startSpec, title, filters, buttons = ascii<Text>("Cancel|Open");
    Text fileLabel, folderLabel, filterLabel, previewLabel, nameLabel, name;
    int nameMode = 0;
    bool multi = false, natural = false;
    bool haveInclude = false, haveExclude = false, haveIndex = false, haveLastIndex = false;
    Text include, exclude, index, lastIndex;
    bool haveScript = false;
    std::string script, screenshot;
};

void usage() {
    std::fputs(
        "usage: kxpick [options]\n"
        "  --wide               the wide picker: texts from the wide command line, names\n"
        "                       exactly as the file system holds them, results printed as\n"
        "                       UTF-8 (without it: the ANSI picker, the code page's bytes)\n"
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
        "  --script STEPS  --screenshot FILE.png   (read in the code page, also with --wide)\n"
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

// arguments: the command line's, the program's name first.
template <class Family>
bool parse(const std::vector<typename Family::Text>& arguments, Options<Family>& o) {
    using Text = typename Family::Text;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const Text& option = arguments[i];
        if (is(option, "--wide")) continue;
        if (is(option, "--multi")) {
            o.multi = true;
            continue;
        }
        if (is(option, "--natural")) {
            o.natural = true;
            continue;
        }
        static const char* const kValued[] = {
            "--owner",      "--start",        "--title",        "--filters",       "--buttons",
            "--file-label", "--folder-label", "--filter-label", "--preview-label", "--name-label",
            "--name-mode",  "--name",         "--include",      "--exclude",       "--index",
            "--last-index", "--script",       "--screenshot"};
        bool known = false;
        for (const char* name : kValued) known = known || is(option, name);
        if (!known) {
            std::fprintf(stderr, "kxpick: unknown option %s\n", Family::printed(option).c_str());
            return false;
        }
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "kxpick: %s needs a value\n", Family::printed(option).c_str());
            return false;
        }
        const Text& value = arguments[++i];
        if (is(option, "--owner"))
            o.owner = Family::narrow(value);
        else if (is(option, "--start"))
            o.startSpec = value;
        else if (is(option, "--title"))
            o.title = value;
        else if (is(option, "--filters"))
            o.filters = value;
        else if (is(option, "--buttons"))
            o.buttons = value;
        else if (is(option, "--file-label"))
            o.fileLabel = value;
        else if (is(option, "--folder-label"))
            o.folderLabel = value;
        else if (is(option, "--filter-label"))
            o.filterLabel = value;
        else if (is(option, "--preview-label"))
            o.previewLabel = value;
        else if (is(option, "--name-label"))
            o.nameLabel = value;
        else if (is(option, "--name-mode")) {
            long mode = value.empty() ? -1 : 0;
            for (const auto c : value)
                mode = c >= '0' && c <= '9' && mode >= 0 && mode <= 2 ? mode * 10 + (c - '0') : -1;
            if (mode < 0 || mode > 2) {
                std::fputs("kxpick: --name-mode takes 0, 1 or 2\n", stderr);
                return false;
            }
            o.nameMode = static_cast<int>(mode);
        } else if (is(option, "--name"))
            o.name = value;
        else if (is(option, "--include"))
            o.haveInclude = true, o.include = value;
        else if (is(option, "--exclude"))
            o.haveExclude = true, o.exclude = value;
        else if (is(option, "--index"))
            o.haveIndex = true, o.index = value;
        else if (is(option, "--last-index"))
            o.haveLastIndex = true, o.lastIndex = value;
        else if (is(option, "--script"))
            o.haveScript = true, o.script = Family::narrow(value);
        else
            o.screenshot = Family::narrow(value);
    }
    if (o.owner != "none" && o.owner != "window") {
        std::fputs("kxpick: --owner takes none or window\n", stderr);
        return false;
    }
    return true;
}

template <class Family>
void setText(void(__stdcall* setting)(BSTR*, int32_t), const typename Family::Text& value) {
    typename Family::Variable variable(value);
    setting(&variable.value, 1);
}

template <class Family>
void applySettings(const Options<Family>& o) {
    if (o.multi) KXPICKMULTI(1);
    if (o.natural) KXNOTICONISE(1);
    if (o.haveInclude) setText<Family>(Family::useFilter, o.include);
    if (o.haveExclude) setText<Family>(Family::pickFilter, o.exclude);
    if (o.haveIndex) setText<Family>(Family::pickInFile, o.index);
    if (o.haveLastIndex) setText<Family>(Family::pickLastFile, o.lastIndex);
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
template <class Family>
typename Family::Text absoluteStart(const typename Family::Text& spec) {
    using Text = typename Family::Text;
    const Text given = spec.empty() ? ascii<Text>("*.*") : spec;
    const std::size_t cut = given.find_last_of(ascii<Text>("\\/:"));
    const Text folder = cut == Text::npos ? Text() : given.substr(0, cut + 1);
    const Text pattern = cut == Text::npos ? given : given.substr(cut + 1);
    Text full;
    if (!Family::fullPath(folder.empty() ? ascii<Text>(".") : folder, full)) return given;
    if (!full.empty() && full.back() != '\\') full += '\\';
    return full + (pattern.empty() ? ascii<Text>("*.*") : pattern);
}

int32_t pick(HWND owner, const Options<Ansi>& o, Ansi::Variable& chosen, Ansi::Variable& name) {
    using kx32dl20::text;
    return KXPICKF(owner, text(absoluteStart<Ansi>(o.startSpec)), text(o.title), text(o.filters),
                   text(o.buttons), text(o.fileLabel), text(o.folderLabel), text(o.filterLabel),
                   text(o.previewLabel), text(o.nameLabel), o.nameMode, &chosen.value, &name.value);
}

int32_t pick(HWND owner, const Options<Wide>& o, Wide::Variable& chosen, Wide::Variable& name) {
    using kx32dl20::wtext;
    return KXPICKFW(owner, wtext(absoluteStart<Wide>(o.startSpec)), wtext(o.title),
                    wtext(o.filters), wtext(o.buttons), wtext(o.fileLabel), wtext(o.folderLabel),
                    wtext(o.filterLabel), wtext(o.previewLabel), wtext(o.nameLabel), o.nameMode,
                    &chosen.value, &name.value);
}

// Writes by length and not as a C string, because the returned text may hold zero bytes, which
// would cut it short.
void printLine(const char* key, const std::string& value) {
    std::fputs(key, stdout);
    std::fputc('=', stdout);
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::fputc('\n', stdout);
}

template <class Family>
int run(const std::vector<typename Family::Text>& arguments) {
    Options<Family> o;
    if (!parse(arguments, o)) {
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

    typename Family::Variable chosen;
    typename Family::Variable name(o.name);
    const int32_t button = pick(owner, o, chosen, name);
    runner.stop();

    typename Family::Variable filter;
    Family::filterChoice(&filter.value, 0);
    std::printf("button=%d\n", static_cast<int>(button));
    printLine("path", Family::printed(chosen.str()));
    printLine("name", Family::printed(name.str()));
    printLine("filter", Family::printed(filter.str()));
    for (const std::string& problem : runner.problems()) {
        std::fprintf(stderr, "kxpick: %s\n", problem.c_str());
    }
    std::fflush(stdout);

    if (owner) DestroyWindow(owner);
    if (SUCCEEDED(com)) CoUninitialize();
    return runner.problems().empty() ? static_cast<int>(button) : kScriptStepFailed;
}

// The wide command line's arguments, the program's name first.
std::vector<std::wstring> wideArguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(list[i]);
    LocalFree(list);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    bool wide = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
        wide = wide || option == "--wide";
    }
    if (wide) return run<Wide>(wideArguments());
    return run<Ansi>(std::vector<std::string>(argv, argv + argc));
}
