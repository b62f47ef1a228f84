// Where the picker meets its worker: results nobody can forge or lose, a kept search that is
// confirmed before it is trusted, a volume that does not answer and holds no other, notices that
// say what waits, a folder list filled in slices, and F5.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "kx32dl20.h"
#include "pixels.h"
#include "scripted.h"
#include "threadcount.h"
#include "worker/worker.h"

using kxtest::PickerScript;
using worker::Lane;

namespace {

using Names = std::vector<std::string>;

Names listed() {
    Names names;
    for (int i = 0; i < kxtest::listCount(session().fileList); ++i)
        names.push_back(kxtest::listText(session().fileList, i));
    return names;
}

bool opens(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

using kxtest::chooseFilter;

void selectFile(int index) {
    auto& s = session();
    SendMessageA(s.fileList, LB_SETCURSEL, index, 0);
    SendMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(s.fileList));
}

using kxtest::waitForThreads;

// The same folder through Wine's Z: drive (the Unix root): another volume to the worker.
std::string onOtherVolume(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    WCHAR wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = unixName(wide);
    if (!name) return {};
    std::string result = std::string("Z:") + name;
    HeapFree(GetProcessHeap(), 0, name);
    for (char& c : result)
        if (c == '/') c = '\\';
    if (result.back() != '\\') result += '\\';
    return result;
}

// Holds every job that reads under one folder, as a share that does not answer holds a call.
struct DeadFolder {
    explicit DeadFolder(std::string prefix) : prefix(std::move(prefix)) {}
    ~DeadFolder() {
        SetEvent(open);
        CloseHandle(open);
    }
    worker::Hook hook() {
        return [this](Lane, const std::wstring& source) {
            if (kxtest::narrow(source).compare(0, prefix.size(), prefix) != 0) return;
            ++held;
            WaitForSingleObject(open, INFINITE);
        };
    }
    std::string prefix;
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> held{0};
};

class WorkerSeamsTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::resetPickerForTest(); }
    void TearDown() override {
        session().workerHook = nullptr;
        session().workerApplied = nullptr;
    }
    static PickRequest request(const std::string& folder) {
        PickRequest r;
        r.startSpec = kxtest::wide(folder + "*.*");
        r.title = kxtest::wide("Seams");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.folderLabel = kxtest::wide("Folders");
        r.filterList = kxtest::wide("All|*.*|Text|*.TXT");
        return r;
    }
};

// Any window can post the frame the worker's message with any parameters: the frame follows
// and frees nothing it carries, and the picker goes on as before.
TEST_F(WorkerSeamsTest, AForgedWakeUpFreesAndFollowsNothing) {
    const auto folder = kxtest::makeFolder("forged", {"a.txt", "b.txt"});
    struct Sentinel {
        char bytes[64];
    };
    auto* sentinel = new Sentinel;
    std::memset(sentinel->bytes, 0x5A, sizeof sentinel->bytes);
    PickerScript script;
    script.then([&] {
        const HWND frame = session().frameWindow;
        for (const LPARAM value :
             {reinterpret_cast<LPARAM>(sentinel), LPARAM(1), LPARAM(0x7FFF0000), LPARAM(-1)}) {
            PostMessageA(frame, worker::kWakeMessage, WPARAM(value), value);
            SendMessageA(frame, worker::kWakeMessage, WPARAM(value), value);
        }
    });
    script.then([] { selectFile(1); }, 100);
    script.click(2);
    const kxtest::Picked result = kxtest::runPicker(request(folder.path()), "", script);
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.chosenPath, folder.path() + "b.txt");
    EXPECT_TRUE(opens(result.chosenPath));
    for (const char byte : sentinel->bytes) ASSERT_EQ(byte, 0x5A) << "the host's memory is its own";
    delete sentinel;
}

// The owner goes while a decoded picture waits to be applied: the frame goes with it and its
// wake-up is dropped, and the picture is freed with the worker (no bitmap is left behind).
TEST_F(WorkerSeamsTest, OwnerDestroyedWithAPictureQueuedLeavesNoBitmap) {
    using namespace kxtest::pictures;
    const auto folder = kxtest::makeFolder("queued", {});
    ASSERT_TRUE(encode(folder.path() + "a.bmp", GUID_ContainerFormatBmp,
                       {bgr24(300, 200, [](UINT x, UINT) { return RGB(x, 20, 30); })}, nullptr));
    PickRequest r = request(folder.path());
    r.previewLabel = kxtest::wide("Preview");
    // The first round makes the shared fonts, icons and classes, and counts nothing.
    int round = 0;
    for (const bool held : {false, false, true}) {
        SCOPED_TRACE(held ? "a picture queued" : "nothing queued");
        const bool counted = round++ > 0;
        const int gdi = kxtest::gdiObjectCount();
        HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        r.owner = owner;
        DeadFolder gate(held ? folder.path() + "a.bmp" : std::string("\\nothing"));
        session().workerHook = gate.hook();
        int applied = 0;
        session().workerApplied = [&](Lane lane, std::uint32_t) {
            if (lane == Lane::pictures) ++applied;
        };
        PickerScript script;
        script.then([&] {
            SetEvent(gate.open);
            // The decode ends and waits in the queue while this thread does not look.
            Sleep(400);
            DestroyWindow(owner);
        });
        const kxtest::Picked result = kxtest::runPicker(r, "", script);
        session().workerHook = nullptr;
        session().workerApplied = nullptr;
        EXPECT_EQ(gate.held, held ? 1 : 0);
        if (held) {
            EXPECT_EQ(applied, 0) << "the picture was never applied";
        }
        EXPECT_EQ(result.button, 0);
        if (counted) {
            EXPECT_EQ(kxtest::gdiObjectCount(), gdi);
        }
    }
}

// A filter change shows the folder's last search at once, then searches again and lists anew
// when the folder differs in any way, whatever its times say.
TEST_F(WorkerSeamsTest, AFilterChangeListsWhatTheFolderHoldsNow) {
    struct Row {
        const char* name;
        std::function<void(const kxtest::TempFolder&)> change;
        Names expected;
    };
    auto keepTime = [](const kxtest::TempFolder& dir, const std::function<void()>& change) {
        const std::string path = dir.path().substr(0, dir.path().size() - 1);
        HANDLE folder = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(folder, INVALID_HANDLE_VALUE);
        FILETIME created{}, accessed{}, written{};
        ASSERT_TRUE(GetFileTime(folder, &created, &accessed, &written));
        change();
        EXPECT_TRUE(SetFileTime(folder, &created, &accessed, &written));
        CloseHandle(folder);
    };
    const Row rows[] = {
        {"a file hidden",
         [](const kxtest::TempFolder& dir) {
             SetFileAttributesA((dir.path() + "b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
         },
         {"a.txt", "c.txt"}},
        {"a file made system",
         [](const kxtest::TempFolder& dir) {
             SetFileAttributesA((dir.path() + "b.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
         },
         {"a.txt", "c.txt"}},
        {"a hidden file shown",
         [](const kxtest::TempFolder& dir) {
             SetFileAttributesA((dir.path() + "h.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
         },
         {"a.txt", "b.txt", "c.txt", "h.txt"}},
        {"a file added, the folder's time set back",
         [&](const kxtest::TempFolder& dir) { keepTime(dir, [&] { dir.add("d.txt"); }); },
         {"a.txt", "b.txt", "c.txt", "d.txt"}},
        {"files swapped, the folder's time set back",
         [&](const kxtest::TempFolder& dir) {
             keepTime(dir, [&] {
                 DeleteFileA((dir.path() + "a.txt").c_str());
                 DeleteFileA((dir.path() + "b.txt").c_str());
                 DeleteFileA((dir.path() + "c.txt").c_str());
                 dir.add("x.txt");
                 dir.add("y.txt");
             });
         },
         {"x.txt", "y.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto folder = kxtest::makeFolder(
            "filterchange", {"a.txt", "b.txt", "c.txt", {"h.txt", FILE_ATTRIBUTE_HIDDEN}});
        Names after;
        std::string chosenWhileListed;
        PickerScript script;
        script.then([&] {
            row.change(folder);
            chooseFilter(1);
        });
        script.then(
            [&] {
                after = listed();
                selectFile(0);
            },
            400);
        script.click(2);
        const kxtest::Picked result = kxtest::runPicker(request(folder.path()), "", script);
        EXPECT_EQ(after, row.expected);
        ASSERT_FALSE(row.expected.empty());
        EXPECT_EQ(result.chosenPath, folder.path() + row.expected.front());
        EXPECT_TRUE(opens(result.chosenPath));
    }
}

// A filter change on an unchanged folder keeps what the user selected and lists no second time.
TEST_F(WorkerSeamsTest, AConfirmedSearchLeavesTheListAlone) {
    const auto folder = kxtest::makeFolder("confirmed", {"a.txt", "b.txt", "c.jpg"});
    int listings = 0;
    bool changed = false;
    session().workerApplied = [&](Lane lane, std::uint32_t) {
        if (lane == Lane::lists && changed) ++listings;
    };
    Names after;
    std::string path;
    PickerScript script;
    script.then([&] {
        changed = true;
        chooseFilter(1);
        selectFile(1);
    });
    script.then(
        [&] {
            after = listed();
            path = kxtest::narrow(session().resultPath);
        },
        300);
    script.click(2);
    kxtest::runPicker(request(folder.path()), "", script);
    EXPECT_EQ(after, (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(listings, 2) << "the kept search shown, then confirmed without a second fill";
    EXPECT_EQ(path, folder.path() + "b.txt") << "the selection stays";
}

// F5 in a list searches its folder again: a file made meanwhile shows, the selection stays on
// its file while that is still there.
TEST_F(WorkerSeamsTest, F5ListsTheFolderAgainAndKeepsTheSelection) {
    const auto folder = kxtest::makeFolder("refresh", {"b.txt", "d.txt", "sub\\"});
    Names before, after, afterRemoval;
    std::string kept, moved;
    PickerScript script;
    script.then([&] {
        before = listed();
        selectFile(1);  // d.txt
        SetFocus(session().fileList);
        folder.add("a.txt");
        folder.add("new\\");
    });
    script.key(VK_F5);
    script.then(
        [&] {
            after = listed();
            kept = kxtest::narrow(session().resultPath);
            DeleteFileA((folder.path() + "d.txt").c_str());
            SetFocus(session().folderList);
        },
        300);
    script.key(VK_F5);
    script.then(
        [&] {
            afterRemoval = listed();
            moved = kxtest::narrow(session().resultPath);
        },
        300);
    script.click(1);
    kxtest::runPicker(request(folder.path()), "", script);
    EXPECT_EQ(before, (Names{"b.txt", "d.txt"}));
    EXPECT_EQ(after, (Names{"a.txt", "b.txt", "d.txt"}));
    EXPECT_EQ(kept, folder.path() + "d.txt");
    EXPECT_EQ(afterRemoval, (Names{"a.txt", "b.txt"}));
    EXPECT_TRUE(opens(moved)) << moved;
}

// A folder that does not answer: its drives and parent entry show at once; pickers on it, one
// after another, hold no more threads than its volume may have; a folder on another volume
// lists at once meanwhile; and a read that waits behind it says so.
class DeadVolumeTest : public WorkerSeamsTest {
protected:
    void SetUp() override {
        WorkerSeamsTest::SetUp();
        dead = kxtest::makeFolder("dead", {"a.txt", "sub\\"});
        live = kxtest::makeFolder("live", {"x.txt", "y.txt"});
        liveElsewhere = onOtherVolume(live.path());
        ASSERT_FALSE(liveElsewhere.empty());
        share = std::make_unique<DeadFolder>(dead.path());
        session().workerHook = share->hook();
    }
    void TearDown() override {
        session().workerHook = nullptr;
        share.reset();  // lets the held jobs go
        WorkerSeamsTest::TearDown();
    }
    kxtest::TempFolder dead, live;
    std::string liveElsewhere;
    std::unique_ptr<DeadFolder> share;
};

TEST_F(DeadVolumeTest, DrivesAndTheParentShowWhileTheFolderIsHeld) {
    int drives = -1, entries = -1;
    std::string parent;
    PickerScript script;
    script.then(
        [&] {
            const auto& s = session();
            drives = s.driveCount;
            entries = kxtest::listCount(s.folderList);
            if (entries > drives) parent = kxtest::listText(s.folderList, drives);
        },
        300);
    script.click(1);
    kxtest::runPicker(request(dead.path()), "", script);
    EXPECT_GE(drives, 2) << "C: and Z: at least";
    EXPECT_EQ(entries, drives + 1);
    EXPECT_NE(parent.find('|'), std::string::npos) << "the parent entry";
}

TEST_F(DeadVolumeTest, PickersOnItHoldItsThreadsOnlyAndOtherVolumesList) {
    const int threadsBefore = kxtest::processThreadCount();
    for (int i = 0; i < 50; ++i) {
        PickerScript script;
        script.click(1);
        kxtest::runPicker(request(dead.path()), "", script);
    }
    EXPECT_LE(share->held, worker::kThreadsPerVolume);
    EXPECT_LE(kxtest::processThreadCount(), threadsBefore + worker::kThreadsPerVolume + 1);

    Names first;
    PickerScript script;
    script.then([&] { first = listed(); }, 1);
    script.click(1);
    kxtest::runPicker(request(liveElsewhere), "", script);
    EXPECT_EQ(first, (Names{"x.txt", "y.txt"})) << "listed as the picker shows";

    SetEvent(share->open);
    EXPECT_TRUE(waitForThreads(threadsBefore, 5000)) << "the held threads end once released";
}

TEST_F(DeadVolumeTest, AReadHeldBehindAnotherFolderSaysWhichOne) {
    {
        PickerScript script;
        script.click(1);
        kxtest::runPicker(request(dead.path()), "", script);
    }
    // The platform's reads of one process wait on each other: the live folder's read is held
    // too, as if behind the dead one.
    DeadFolder behind(liveElsewhere);
    session().workerHook = [&](Lane lane, const std::wstring& source) {
        share->hook()(lane, source);
        behind.hook()(lane, source);
    };
    std::string notice;
    PickerScript script;
    script.wait(3300).then([&] { notice = kxtest::listText(session().fileList, 0); });
    script.then([&] { SetEvent(behind.open); });
    Names filled;
    script.then([&] { filled = listed(); }, 300);
    script.click(1);
    kxtest::runPicker(request(liveElsewhere), "", script, 6000);
    EXPECT_EQ(notice, "(waiting for " + dead.path() + "...)");
    EXPECT_EQ(filled, (Names{"x.txt", "y.txt"}));
}

int countWhenPosted = -1;
WNDPROC listProc = nullptr;
// A list whose every added entry costs 20 microseconds, as on a slow machine: the fill's slices
// show whatever this machine's speed.
LRESULT CALLBACK slowList(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_ADDSTRING) {
        LARGE_INTEGER frequency{}, start{}, now{};
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        do {
            QueryPerformanceCounter(&now);
        } while ((now.QuadPart - start.QuadPart) * 1000000 < 20 * frequency.QuadPart);
    }
    return CallWindowProcW(listProc, window, message, wParam, lParam);
}

LRESULT CALLBACK notePosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 7) {
        countWhenPosted = kxtest::listCount(session().folderList);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A folder of thousands of sub-folders is put into its list in slices: a message posted to a window
// of the host's thread is handled while the list still fills.
TEST_F(WorkerSeamsTest, AFolderListOfManyFoldersFillsInSlices) {
    kxtest::TempFolder big{"manyfolders"};
    constexpr int kFolders = 5000;
    for (int i = 0; i < kFolders; ++i) {
        char name[32];
        wsprintfA(name, "f%05d", i);
        ASSERT_TRUE(CreateDirectoryA((big.path() + name).c_str(), nullptr));
    }
    countWhenPosted = -1;
    WNDCLASSA record{};
    record.lpfnWndProc = notePosted;
    record.hInstance = GetModuleHandleA(nullptr);
    record.lpszClassName = "KXHOSTPOSTED";
    RegisterClassA(&record);
    HWND host = CreateWindowExA(0, "KXHOSTPOSTED", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    listProc = nullptr;
    session().workerApplied = [&](Lane lane, std::uint32_t) {
        if (lane != Lane::lists) return;
        HWND list = session().folderList;
        if (!listProc && list) {
            listProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&slowList)));
        }
        PostMessageA(host, WM_APP + 7, 0, 0);
    };
    int finalCount = 0;
    PickerScript script;
    script.then([&] { finalCount = kxtest::listCount(session().folderList); }, 3000);
    script.click(1);
    kxtest::runPicker(request(big.path()), "", script, 8000);
    DestroyWindow(host);
    EXPECT_GT(finalCount, kFolders);
    EXPECT_GE(countWhenPosted, 0) << "the posted message was handled";
    EXPECT_LT(countWhenPosted, finalCount) << "before the list was whole";
}

}  // namespace

namespace {

// A host's own subclass of the file list, counting the entries added through it.
WNDPROC hostListProc = nullptr;
bool hostListUnicode = false;
int hostListAdds = 0;
LRESULT CALLBACK countingList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_ADDSTRING) ++hostListAdds;
    return hostListUnicode ? CallWindowProcW(hostListProc, list, message, wParam, lParam)
                           : CallWindowProcA(hostListProc, list, message, wParam, lParam);
}

void subclassHostList(HWND list) {
    hostListUnicode = IsWindowUnicode(list) != FALSE;
    hostListProc = reinterpret_cast<WNDPROC>(
        hostListUnicode
            ? SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingList))
            : SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingList)));
}

// Subclasses the file list as it is made, before the picker's own subclasses go on top.
LRESULT CALLBACK subclassAtCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        char kind[16] = {};
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (GetClassNameA(window, kind, sizeof kind) && lstrcmpiA(kind, "ListBox") == 0 &&
            create->hMenu == reinterpret_cast<HMENU>(KXPICK_ID_FILE_LIST) && !hostListProc)
            subclassHostList(window);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The file list's fill passes the picker's own focus-cue subclass by, and nobody else's: a host's
// subclass under it or over it sees every entry added.
TEST_F(WorkerSeamsTest, AHostsSubclassOfTheFileListSeesEveryAddedEntry) {
    constexpr int kFiles = 600;
    kxtest::TempFolder folder{"hostsubclass"};
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder.path() + "n" + std::to_string(1000 + i) + ".txt";
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    for (const bool underTheCue : {true, false}) {
        SCOPED_TRACE(underTheCue ? "subclassed as it was made" : "subclassed once shown");
        hostListProc = nullptr;
        hostListAdds = 0;
        HHOOK hook = underTheCue ? SetWindowsHookExA(WH_CBT, subclassAtCreation, nullptr,
                                                     GetCurrentThreadId())
                                 : nullptr;
        int listed = 0;
        PickerScript script;
        if (!underTheCue) {
            // Over the cue, then the folder listed again (F5).
            script.then(
                [] {
                    subclassHostList(session().fileList);
                    hostListAdds = 0;
                    SetFocus(session().fileList);
                },
                300);
            script.key(VK_F5);
        }
        script.then([&] { listed = kxtest::listCount(session().fileList); }, 1500);
        script.click(1);
        kxtest::runPicker(request(folder.path()), "", script, 8000);
        if (hook) UnhookWindowsHookEx(hook);
        ASSERT_NE(hostListProc, nullptr);
        EXPECT_EQ(listed, kFiles);
        EXPECT_EQ(hostListAdds, kFiles);
    }
}
