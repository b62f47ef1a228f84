// Hosts of the real DLL that reach the picker from other threads and windows: a window that
// posts the frame the worker's wake-up with made-up parameters, and a thread that works the
// settings exports while pickers run.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "kx32dl20.h"
#include "listframe.h"

namespace {

using kx32dl20::text;

class WorkerHostTest : public dllhost::PickerHostTest {
protected:
    int32_t pickIn(const std::string& folder, kx32dl20::Variable& chosen) {
        kx32dl20::Variable name{""};
        return pick_(nullptr, text(folder + "*.*"), text("Host"), text("All|*.*|Text|*.TXT"),
                     text("Cancel|Open"), text("Files"), text("Folders"), text("Show"), text(""),
                     text(""), 0, &chosen.value, &name.value);
    }
    static std::string tempFolder(const char* name) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        std::string folder = std::string(temp) + name + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* file : {"a.txt", "b.txt"}) {
            const HANDLE h = CreateFileA((folder + file).c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, 0, nullptr);
            CloseHandle(h);
        }
        return folder;
    }
};

// The old frame freed whatever its result message's lParam pointed at. Now the message only
// wakes the frame: a host's memory passed in it is never touched, and the picker answers.
TEST_F(WorkerHostTest, AForgedWakeUpWithAHostPointerChangesNothing) {
    const std::string folder = tempFolder("kx-forged-host");
    std::vector<unsigned char> block(256, 0xA5);
    kx32dl20::Variable chosen{""};
    bool answered = false;
    const int32_t button = dllhost::pressFirstButton(
        [&] { return pickIn(folder, chosen); },
        [&] {
            const HWND frame = dllhost::dllFrame();
            const UINT wake = WM_APP + 0x4B0;
            for (const LPARAM value :
                 {reinterpret_cast<LPARAM>(block.data()), LPARAM(16), LPARAM(0xDEADBEEF)}) {
                PostMessageA(frame, wake, WPARAM(value), value);
                DWORD_PTR result = 0;
                SendMessageTimeoutA(frame, wake, WPARAM(value), value, SMTO_NORMAL, 1000, &result);
            }
            DWORD_PTR result = 0;
            answered = SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
        });
    EXPECT_EQ(button, 1);
    EXPECT_TRUE(answered);
    for (const unsigned char byte : block) ASSERT_EQ(byte, 0xA5);
}

// One thread sets and reads every text setting in a loop while
// the host's thread runs pickers that read them. Every value read is one that was set (whole,
// never torn), and nothing fails.
TEST_F(WorkerHostTest, SettingsWorkedFromAnotherThreadWhilePickersRun) {
    struct Setting {
        const char* name;
        dllhost::TextExport call = nullptr;
        std::vector<std::string> values;
        std::set<std::string> readable;  // what a read may give: the values as stored
    };
    std::vector<Setting> settings = {
        {"KXPICKFILTER", nullptr, {".BAK", ".TMP|.OLD", ""}, {}},
        {"KXUSEFILTER", nullptr, {".GIF|.BMP", ".TXT", ""}, {}},
        {"KXFILTERCHOICE", nullptr, {"*.TXT", "*.*", std::string(300, 'x')}, {}},
        {"KXPICKLASTFILE", nullptr, {"C:\\A.KXI", "", "C:\\LONGER\\NAME.KXI"}, {}},
    };
    for (Setting& setting : settings) {
        setting.call = dllhost::procedure<dllhost::TextExport>(module_, setting.name);
        ASSERT_NE(setting.call, nullptr) << setting.name;
        for (const std::string& value : setting.values) {
            BSTR in = SysAllocStringByteLen(value.data(), static_cast<UINT>(value.size()));
            setting.call(&in, -1);
            SysFreeString(in);
            BSTR out = nullptr;
            setting.call(&out, 0);
            setting.readable.insert(
                std::string(reinterpret_cast<const char*>(out), SysStringByteLen(out)));
            SysFreeString(out);
        }
    }
    const auto multi = dllhost::procedure<dllhost::OneShotExport>(module_, "KXPICKMULTI");
    const auto natural = dllhost::procedure<dllhost::OneShotExport>(module_, "KXNOTICONISE");
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(natural, nullptr);

    struct Hammer {
        std::vector<Setting>* settings;
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0}, strange{0};
        std::string firstStrange;
        static DWORD WINAPI run(void* self) {
            auto* h = static_cast<Hammer*>(self);
            while (!h->stop) {
                for (Setting& setting : *h->settings) {
                    const std::string& value = setting.values[h->rounds % setting.values.size()];
                    BSTR in = SysAllocStringByteLen(value.data(), static_cast<UINT>(value.size()));
                    setting.call(&in, -1);
                    SysFreeString(in);
                    BSTR out = nullptr;
                    setting.call(&out, 0);
                    const std::string read(reinterpret_cast<const char*>(out),
                                           SysStringByteLen(out));
                    SysFreeString(out);
                    if (!setting.readable.count(read) && h->strange++ == 0)
                        h->firstStrange = std::string(setting.name) + ": " + read;
                }
                ++h->rounds;
            }
            return 0;
        }
    } hammer;
    hammer.settings = &settings;
    const HANDLE thread = CreateThread(nullptr, 0, Hammer::run, &hammer, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    const std::string folder = tempFolder("kx-hammered");
    int pickers = 0;
    for (int i = 0; i < 20; ++i) {
        multi(-1);
        natural(-1);
        kx32dl20::Variable chosen{""};
        if (dllhost::pressFirstButton([&] { return pickIn(folder, chosen); }) == 1) ++pickers;
    }
    hammer.stop = true;
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(pickers, 20);
    EXPECT_GT(hammer.rounds, 0);
    EXPECT_EQ(hammer.strange, 0) << hammer.firstStrange;
    // The one-shot requests were taken by the pickers, not left for the next one.
    EXPECT_EQ(multi(0), 0);
    EXPECT_EQ(natural(0), 0);
}

// Steps run one by one inside a picker's loop, each after its pause; the last ends it.
struct Steps {
    struct Step {
        UINT pause;
        std::function<void()> action;
    };
    std::vector<Step> steps;
    std::size_t next = 0;
    DWORD due = 0;
    int ticks = 0;
};
Steps* activeSteps = nullptr;

void CALLBACK stepTick(HWND, UINT, UINT_PTR, DWORD) {
    Steps* run = activeSteps;
    if (!run) return;
    if (!dllhost::dllFrame()) {
        if (++run->ticks > 200) PostQuitMessage(0);
        return;
    }
    if (run->next >= run->steps.size() || GetTickCount() < run->due) return;
    Steps::Step& step = run->steps[run->next++];
    step.action();
    if (run->next < run->steps.size()) run->due = GetTickCount() + run->steps[run->next].pause;
}

int32_t runSteps(const std::function<int32_t()>& pick, Steps steps) {
    activeSteps = &steps;
    steps.due = GetTickCount() + (steps.steps.empty() ? 0 : steps.steps.front().pause);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, stepTick);
    const int32_t result = pick();
    KillTimer(nullptr, timer);
    activeSteps = nullptr;
    return result;
}

void hostSelectsFile(int index) {
    HWND list = dllhost::dllFileList();
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(dllhost::dllFrame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

void hostPresses(int button) {
    HWND frame = dllhost::dllFrame();
    PostMessageA(frame, WM_COMMAND, MAKEWPARAM(KXPICK_ID_BUTTON_BASE + button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(frame, KXPICK_ID_BUTTON_BASE + button)));
}

// A file hidden after the picker listed its folder, then a filter change: the file is gone
// from the list and Open returns a file that is there, though the folder's times did not move.
TEST_F(WorkerHostTest, AFilterChangeAfterAFileIsHiddenReturnsAFileThatIsThere) {
    const std::string folder = tempFolder("kx-hidden-host");
    SetFileAttributesA((folder + "a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<std::string> after;
    kx32dl20::Variable chosen{""};
    Steps steps;
    steps.steps = {
        {100,
         [&] {
             SetFileAttributesA((folder + "a.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
             dllhost::dllChooseFilter(1);
         }},
        {400,
         [&] {
             after = kxtest::listTexts(dllhost::dllFileList());
             hostSelectsFile(0);
         }},
        {50, [] { hostPresses(2); }},
    };
    const int32_t button = runSteps([&] { return pickIn(folder, chosen); }, std::move(steps));
    SetFileAttributesA((folder + "a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(button, 2);
    EXPECT_EQ(after, (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(chosen.str(), folder + "b.txt");
    EXPECT_EQ(dllhost::contentAt(chosen.str()), "") << "an existing (empty) file";
}

}  // namespace
