// Hosts of the real DLL that reach the picker from other threads and windows: a window that
// posts the frame the worker's wake-up with made-up parameters, and a thread that works the
// settings exports while pickers run.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "kx32dl20.h"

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

}  // namespace
