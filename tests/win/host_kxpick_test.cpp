// kxpick.exe as a user runs it: its exit status, its answers to a bad command line, its help,
// the owner it gives the picker, the folder it starts in and its wide picker.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "folders.h"

namespace {

struct Outcome {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
};

std::string besideThisProgram(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::wstring widened(const std::string& text, UINT page = CP_ACP) {
    std::wstring wide(text.size(), L'\0');
    const int units = MultiByteToWideChar(page, 0, text.data(), static_cast<int>(text.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
    return wide;
}

HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// kxpick.exe with arguments (a wide command line), in folder; whileRunning gets its process id
// while it runs.
Outcome runKxpick(const std::wstring& arguments, const std::string& folder,
                  const std::function<void(DWORD)>& whileRunning = {}) {
    const kxtest::TempFolder streams = kxtest::makeFolder("kxpick-streams", {});
    const std::string outPath = streams.path() + "out.txt", errPath = streams.path() + "err.txt";
    HANDLE out = inheritableFile(outPath), err = inheritableFile(errPath);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = err;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + widened(besideThisProgram("kxpick.exe")) + L"\" " + arguments;
    const std::wstring in = widened(folder);
    Outcome run;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : in.c_str(), &start, &process)) {
        if (whileRunning) whileRunning(process.dwProcessId);
        if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 99);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = readWhole(outPath);
    run.err = readWhole(errPath);
    return run;
}

// The same with a command line of the code page's bytes, as CreateProcessA takes it.
Outcome runKxpick(const std::string& arguments, const std::string& folder,
                  const std::function<void(DWORD)>& whileRunning = {}) {
    return runKxpick(widened(arguments), folder, whileRunning);
}

std::string lineValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(std::string(key).append("="), 0) == 0) return line.substr(key.size() + 1);
    }
    return std::string("(no ").append(key).append(" line)");
}

// The picker frame of process id, once it shows (null after 10 s).
HWND pickerOf(DWORD id) {
    for (int i = 0; i < 500; ++i) {
        HWND frame = nullptr;
        while ((frame = FindWindowExA(nullptr, frame, "MURDLG", nullptr))) {
            DWORD owner = 0;
            GetWindowThreadProcessId(frame, &owner);
            if (owner == id && IsWindowVisible(frame)) return frame;
        }
        Sleep(20);
    }
    return nullptr;
}

class KxpickTest : public ::testing::Test {
protected:
    void SetUp() override { folder = kxtest::makeFolder("kxpick", {"alpha.txt", "beta.txt"}); }
    kxtest::TempFolder folder;
};

TEST_F(KxpickTest, ExitStatusIsTheButtonThatEndedThePicker) {
    struct Row {
        const char* name;
        std::string script;
        DWORD exitCode;
    };
    const Row rows[] = {
        {"button 2", "wait:200,click:2", 2},
        {"button 3", "wait:200,click:3", 3},
        {"button 1", "wait:200,click:1", 1},
        {"closed: no button", "wait:200,close", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = runKxpick(std::string("--start \"")
                                          .append(folder.path())
                                          .append("*.TXT\" --buttons \"A|B|C\" --script \"")
                                          .append(row.script)
                                          .append("\""),
                                      "");
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(lineValue(run.out, "button"), std::to_string(row.exitCode));
    }
}

TEST_F(KxpickTest, WithoutStartItOpensTheCurrentFolderGivenAbsolutely) {
    const Outcome run = runKxpick("--script \"wait:200,select-file:1,click:2\"", folder.path());
    EXPECT_EQ(run.exitCode, 2u) << run.err;
    const std::string path = lineValue(run.out, "path");
    ASSERT_GE(path.size(), 3u) << run.out;
    EXPECT_EQ(path.substr(1, 2), ":\\") << "absolute: " << path;
    // The path opens the file the user chose, from any folder.
    std::ofstream(folder.path() + "beta.txt") << "beta contents";
    EXPECT_EQ(readWhole(path), "beta contents") << path;
}

TEST_F(KxpickTest, BadCommandLinesAreNamed) {
    struct Row {
        const char* name;
        std::wstring arguments;
        std::string says;
        std::string doesNotSay;
    };
    const Row rows[] = {
        {"an unknown option", L"--bogus", "unknown option --bogus", "needs a value"},
        {"an unknown option with a value", L"--bogus 1", "unknown option --bogus", "needs a value"},
        {"a known option without its value", L"--title", "--title needs a value", "unknown"},
        {"a name mode out of range", L"--name-mode 7", "--name-mode takes 0, 1 or 2", "unknown"},
        {"a name mode of two digits", L"--name-mode 12", "--name-mode takes 0, 1 or 2", "unknown"},
        {"a bad script", L"--script \"hop\"", "bad script", "unknown option"},
        {"wide: an unknown option", L"--wide --bogus 1", "unknown option --bogus", "needs a value"},
        {"wide: an unknown option named in UTF-8", L"--wide --\u0436\u0443\u043A",
         "unknown option --\xD0\xB6\xD1\x83\xD0\xBA", "needs a value"},
        {"wide: a known option without its value", L"--wide --title", "--title needs a value",
         "unknown"},
        {"wide: a name mode out of range", L"--name-mode 3 --wide", "--name-mode takes 0, 1 or 2",
         "unknown"},
        {"wide: a bad owner", L"--wide --owner \u0436", "--owner takes none or window", "unknown"},
        {"wide: a bad script", L"--wide --script \"hop\"", "bad script", "unknown option"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = runKxpick(row.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 64u);
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(row.doesNotSay), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no picker ran";
    }
}

TEST_F(KxpickTest, HelpGivesTheSyntaxOfEachValue) {
    const Outcome run = runKxpick("--help", folder.path());
    EXPECT_EQ(run.exitCode, 0u);
    for (const char* part : {"--start SPEC", "C:\\DATA\\*.TXT", "--filters F", "description|mask",
                             "--buttons B", "Cancel|Open", "--name-mode N", "2: editable",
                             "Exit status", "select-file:N", "--wide", "UTF-8"}) {
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " in\n" << run.err;
    }
}

// Without --owner the picker's owner is kxpick's own window, shown with a taskbar entry, so the
// picker can be reached from the taskbar and with Alt+Tab.
TEST_F(KxpickTest, WithoutOwnerThePickerHasAnOwnerWithATaskbarEntry) {
    struct Row {
        const char* name;
        std::string arguments;
        bool ownerShowsArea;
    };
    const Row rows[] = {
        {"no --owner", "", false},
        {"--owner none", "--owner none", false},
        {"--owner window", "--owner window", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HWND owner = nullptr;
        LONG_PTR ownerExStyle = 0, frameExStyle = 0;
        bool ownerVisible = false, ownerOwned = true;
        RECT ownerRect{};
        const Outcome run = runKxpick(row.arguments, folder.path(), [&](DWORD id) {
            HWND frame = pickerOf(id);
            if (!frame) return;
            owner = GetWindow(frame, GW_OWNER);
            frameExStyle = GetWindowLongPtrA(frame, GWL_EXSTYLE);
            if (owner) {
                ownerExStyle = GetWindowLongPtrA(owner, GWL_EXSTYLE);
                ownerVisible = IsWindowVisible(owner) != FALSE;
                ownerOwned = GetWindow(owner, GW_OWNER) != nullptr;
                GetWindowRect(owner, &ownerRect);
            }
            PostMessageA(frame, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        ASSERT_NE(owner, nullptr) << "the picker has an owner";
        EXPECT_TRUE(ownerVisible);
        EXPECT_FALSE(ownerOwned) << "a top-level owner";
        EXPECT_EQ(ownerExStyle & WS_EX_TOOLWINDOW, 0) << "tool windows have no taskbar entry";
        if (!row.ownerShowsArea) {
            EXPECT_NE(ownerExStyle & WS_EX_APPWINDOW, 0) << "listed on the taskbar";
            EXPECT_TRUE(IsRectEmpty(&ownerRect)) << "and nothing of it shows";
        }
        EXPECT_NE(frameExStyle & WS_EX_TOOLWINDOW, 0) << "the picker itself stays a tool window";
    }
}

// --wide: the texts come from the wide command line, the wide picker lists and returns names
// the code page cannot carry exactly as the file system holds them, and the results are printed
// as UTF-8 whether stdout is a console or, as here, a file.
TEST_F(KxpickTest, WideTakesUnicodeTextsAndPrintsUtf8) {
    const std::wstring inner = widened(folder.path()) + L"\u041F\u0430\u043F\u043A\u0430\\";
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    const std::wstring beetle = L"\u0416\u0443\u043A.txt";
    HANDLE file = CreateFileW((inner + beetle).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "beetle contents", 15, &written, nullptr);
    CloseHandle(file);

    struct Row {
        const char* name;
        std::wstring arguments;
        std::wstring nameText;  // the name= line, decoded
    };
    const Row rows[] = {
        {"the path label", L"", L""},
        {"an editable name as typed", L"--name-mode 1 --name-label N --name \u0436\u0443\u043A",
         L"\u0436\u0443\u043A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = runKxpick(L"--wide --start \"" + inner +
                                          L"*.TXT\" --buttons \"\u041D\u0435\u0442|\u0414\u0430\" "
                                          L"--script \"wait:200,select-file:0,click:2\" " +
                                          row.arguments,
                                      "");
        ASSERT_EQ(run.exitCode, 2u) << run.err << run.out;
        EXPECT_EQ(lineValue(run.out, "button"), "2");
        const std::string printed = lineValue(run.out, "path");
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, printed.data(),
                                              static_cast<int>(printed.size()), nullptr, 0);
        ASSERT_GT(units, 0) << "not UTF-8: " << printed;
        const std::wstring path = widened(printed, CP_UTF8);
        ASSERT_GT(path.size(), beetle.size());
        EXPECT_EQ(path.substr(path.size() - beetle.size()), beetle) << "the name as it is held";
        EXPECT_EQ(CompareStringOrdinal(path.c_str(), -1, (inner + beetle).c_str(), -1, TRUE),
                  CSTR_EQUAL)
            << printed;
        EXPECT_EQ(widened(lineValue(run.out, "name"), CP_UTF8), row.nameText);
        EXPECT_EQ(lineValue(run.out, "filter"), "*.TXT") << "the wide setting, printed";
        // The printed path opens the file the user chose.
        HANDLE chosen = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(chosen, INVALID_HANDLE_VALUE) << printed;
        char contents[32] = {};
        DWORD read = 0;
        ReadFile(chosen, contents, sizeof contents - 1, &read, nullptr);
        CloseHandle(chosen);
        EXPECT_STREQ(contents, "beetle contents");
    }
}

}  // namespace
