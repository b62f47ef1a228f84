// The module entry: the instance handle and the executable's folder (cut to 127 characters),
// the same values on every notification and thread, and an unload that takes the picker's
// window classes with it so the library can be loaded again.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "core/libmain.h"
#include "core/session.h"
#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"

namespace {

// Drives the module entry in two ways: by calling LIBMAIN and recordModuleFolder directly and
// reading the session, and by loading the built DLL and observing it through its exports and
// window classes. One test starts a copy of this program from a long folder and runs only the
// RecordsInstance test in it. This environment variable links the two processes: it carries the
// path of the file in which the copy leaves its stored folder, and it is set only while the copy
// is being started.
constexpr char kReportVariable[] = "KX_MODULE_FOLDER_REPORT";

std::string executablePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string folderOf(const std::string& path) {
    // The trailing backslash is kept. Without any backslash find_last_of returns npos, and npos +
    // 1 wraps to 0, so the result is empty.
    return path.substr(0, path.find_last_of('\\') + 1);
}

// moduleFolder as text, after checking that the field is terminated and clean past the text.
std::string storedFolder() {
    const char* field = session().moduleFolder;
    // The search is bounded by the field size because a test may have filled the whole field with
    // 'x', leaving no terminator.
    const void* end = std::memchr(field, 0, kModuleFolderSize);
    EXPECT_NE(end, nullptr) << "moduleFolder is not zero-terminated";
    if (!end) return {};
    const std::size_t length = static_cast<const char*>(end) - field;
    // Looks past the terminator too, so the tail of a longer, earlier folder is reported even
    // though the text itself reads correctly.
    for (std::size_t i = length; i < kModuleFolderSize; ++i) {
        EXPECT_EQ(field[i], '\0') << "stale byte at " << i;
    }
    return std::string(field, length);
}

TEST(LibMain, RecordsInstanceAndTheExecutablesFolder) {
    const std::string folder = folderOf(executablePath());
    ASSERT_FALSE(folder.empty());
    // One byte of the field is kept for the terminator.
    const std::string expected = folder.substr(0, kModuleFolderSize - 1);
    const auto instance = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));

    for (DWORD reason :
         {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        SCOPED_TRACE(reason);
        // Both fields are spoiled before each call, so a notification that wrote nothing, or only
        // part of the folder, cannot pass on values left by the previous one.
        std::memset(session().moduleFolder, 'x', kModuleFolderSize);
        session().instanceHandle = nullptr;
        EXPECT_EQ(LIBMAIN(instance, reason, nullptr), 1);
        EXPECT_EQ(session().instanceHandle, instance);
        EXPECT_EQ(storedFolder(), expected);
    }
    // Only a folder that fits keeps its final backslash; a cut one may end in the middle of a
    // name.
    if (folder.size() < kModuleFolderSize) {
        EXPECT_EQ(storedFolder().back(), '\\');
    }

    // Run from a long folder by the test below: hand the stored folder back to it.
    char report[MAX_PATH] = {};
    // Returns 0 when the variable is not set, so an ordinary run skips this block.
    if (GetEnvironmentVariableA(kReportVariable, report, MAX_PATH)) {
        HANDLE file = CreateFileA(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const std::string text = storedFolder();
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
}

TEST(LibMain, FolderIsCutTo127Characters) {
    // 3 + 123 + 1 = 127, the longest folder stored whole; f128 has one more letter and loses just
    // its final backslash.
    const std::string f127 = "C:\\" + std::string(123, 'a') + "\\";  // 127 characters
    ASSERT_EQ(f127.size(), 127u);
    const std::string f128 = "C:\\" + std::string(124, 'b') + "\\";
    const std::string deep = "C:\\" + std::string(200, 'c') + "\\" + std::string(50, 'd') + "\\";
    struct Row {
        const char* label;
        std::string path;
        std::string stored;
    };
    const Row rows[] = {
        {"ordinary", "C:\\APPS\\HOST\\HOST.EXE", "C:\\APPS\\HOST\\"},
        {"root", "C:\\HOST.EXE", "C:\\"},
        {"no folder", "HOST.EXE", ""},
        {"no path", "", ""},
        {"127 characters fit", f127 + "HOST.EXE", f127},
        {"128 characters are cut", f128 + "HOST.EXE", f128.substr(0, 127)},
        {"long path", deep + "HOST.EXE", deep.substr(0, 127)},
        {"shorter after longer", "D:\\X\\Y.EXE", "D:\\X\\"},
        {"high bytes", "C:\\\x84\x99\xE9\\H.EXE", "C:\\\x84\x99\xE9\\"},
    };
    // The order matters for "shorter after longer": the field still holds 127 characters from the
    // row before, and storedFolder fails if any of them remain behind "D:\X\".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        recordModuleFolder(row.path);
        EXPECT_EQ(storedFolder(), row.stored);
    }
}

TEST(LibMain, ThreadNotificationsKeepBothFields) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
    LIBMAIN(instance, DLL_PROCESS_ATTACH, nullptr);
    const std::string folder = storedFolder();
    // The system delivers thread notifications on the new thread itself.
    std::thread([instance] {
        LIBMAIN(instance, DLL_THREAD_ATTACH, nullptr);
        LIBMAIN(instance, DLL_THREAD_DETACH, nullptr);
    }).join();
    // The join above has finished the other thread, so these reads cannot race with its writes.
    EXPECT_EQ(session().instanceHandle, instance);
    EXPECT_EQ(storedFolder(), folder);
}

// The loaded DLL receives a thread's notifications; they leave its state alone.
TEST(LoadedLibrary, ThreadStartAndEndKeepTheSettings) {
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    auto setting = dllhost::procedure<dllhost::TextExport>(module, "KXPICKINFILE");
    auto multi = dllhost::procedure<dllhost::OneShotExport>(module, "KXPICKMULTI");
    ASSERT_TRUE(setting && multi);

    kx32dl20::Variable given("C:\\KEYS.IDX");
    // A second argument of -1 stores the text; 0, used below, reads it back.
    setting(&given.value, -1);
    // The call answers with the earlier value: 0 here, then -1 below once this request is in
    // place.
    EXPECT_EQ(multi(-1), 0);
    for (int i = 0; i < 3; ++i) std::thread([] {}).join();
    kx32dl20::Variable got;
    setting(&got.value, 0);
    EXPECT_EQ(got.str(), "C:\\KEYS.IDX");
    EXPECT_EQ(multi(0), -1) << "the request survives other threads";
    FreeLibrary(module);
}

// Runs this program again from a folder whose path is longer than the field, and reads back
// what its LIBMAIN stored.
TEST(LibMain, LongExecutableFolderIsCut) {
    kxtest::TempFolder root("libmain");
    const std::string folder = root.path() + std::string(140, 'L') + "\\";
    // The long folder has to exist before the program can be copied into it.
    root.add({std::string(140, 'L') + "\\"});
    const std::string copy = folder + "libmain_copy.exe";
    ASSERT_TRUE(CopyFileA(executablePath().c_str(), copy.c_str(), FALSE)) << GetLastError();
    const std::string report = root.path() + "report.txt";
    // Set in this process because the copy inherits its environment: CreateProcessA gets a null
    // environment block below.
    SetEnvironmentVariableA(kReportVariable, report.c_str());

    // The path is quoted in case it contains spaces. The filter keeps the copy from running this
    // test as well and starting further copies.
    std::string command =
        "\"" + copy + "\" --gtest_filter=LibMain.RecordsInstanceAndTheExecutablesFolder";
    // The copy's own test report would mix into this one's output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The handle is inheritable and CreateProcessA is told to pass handles on; both are needed for
    // the copy to write to NUL.
    HANDLE quiet =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = quiet;
    startup.hStdError = quiet;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(copy.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(quiet);
    // Cleared before the first assertion that can leave the test, so a later test in this process
    // does not write a report.
    SetEnvironmentVariableA(kReportVariable, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    // Starts as a failure, so a failed query is not taken for a successful exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    // A copy still running after 60 seconds is ended, and the handles are closed before the wait
    // is asserted, so a timeout leaves neither behind.
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);

    // Were the folder to fit, the comparison below would prove nothing about cutting.
    ASSERT_GT(folder.size(), 127u);
    char stored[512] = {};
    DWORD length = 0;
    HANDLE file = CreateFileA(report.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "the copy did not report its folder";
    ReadFile(file, stored, sizeof stored, &length, nullptr);
    CloseHandle(file);
    // The report has no terminator, so its length comes from the number of bytes read.
    EXPECT_EQ(std::string(stored, length), folder.substr(0, 127));
}

// Runs one picker through the DLL's export and returns the number of the button that closed it, or
// -1 if the export is not found. The lookup is repeated for each call because an address from an
// earlier load is not valid after the DLL is unloaded.
int32_t runPicker(HMODULE module, const std::string& folder) {
    auto pick = dllhost::procedure<dllhost::PickExport>(module, "KXPICKF");
    EXPECT_NE(pick, nullptr);
    if (!pick) return -1;
    using kx32dl20::text;
    kx32dl20::Variable chosen, name("");
    return dllhost::pressFirstButton([&] {
        return pick(nullptr, text(folder + "*.*"), text("Reload"), text("All|*.*"),
                    text("Close|Open"), text("Files"), text(""), text("Filter"), text("Preview"),
                    text(""), 0, &chosen.value, &name.value);
    });
}

TEST(LoadedLibrary, UnloadRemovesTheWindowClasses) {
    kxtest::TempFolder folder("reload");
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(runPicker(module, folder.path()), 1);

    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    ASSERT_TRUE(GetClassInfoExA(module, "MURDLG", &record)) << "the picker registers its frame";
    ASSERT_TRUE(GetClassInfoExA(module, "LEAD", &record)) << "and its preview pane";
    // Taken before the unload; the second query overwrote record, so this is the brush of "LEAD".
    // The type check shows it alive now, which gives the 0 after the unload its meaning.
    HBRUSH brush = record.hbrBackground;
    ASSERT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));

    FreeLibrary(module);
    // Any other reference would keep the DLL in memory, and the checks below would then say
    // nothing about unloading.
    ASSERT_EQ(GetModuleHandleA("KX32DL20.dll"), nullptr) << "the DLL is still loaded";
    // Windows does not remove a DLL's classes when it is unloaded, so the DLL must unregister
    // them. The old module value serves here only as the key under which they were registered.
    EXPECT_FALSE(GetClassInfoExA(module, "MURDLG", &record));
    EXPECT_FALSE(GetClassInfoExA(module, "LEAD", &record));
    EXPECT_EQ(GetObjectType(brush), 0u) << "the preview class's brush is deleted";

    // Loaded again, the library registers its classes afresh and a picker runs.
    module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(runPicker(module, folder.path()), 1);
    EXPECT_TRUE(GetClassInfoExA(module, "MURDLG", &record));
    FreeLibrary(module);
}

}  // namespace
