// Pickers in trouble: a frame that cannot be made, a failing message loop, close requests, a
// vanished owner, nested calls, too few buttons, hostile texts, and what 200 pickers leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "kx32dl20.h"
#include "layout.h"
#include "pixels.h"
#include "scripted.h"
#include "textops.h"

using kxtest::PickerScript;

namespace {

// Two files and two buttons are enough here. The fill selects a.txt, which is why pickers that end
// without a button are still expected to return that path.
class PickerFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("faults", {"a.txt", "b.txt"});
    }
    // Gives the smallest usual picker: no owner, name field, preview or folder list. Tests add the
    // parts they need to their own copy.
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("Faults");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        return r;
    }
    kxtest::TempFolder folder;
};

// A visible owner that records whether it was ever disabled.
struct Owner {
    // Counts WM_ENABLE messages with a zero wParam, which Windows sends when a window is being
    // disabled. The count survives the window being enabled again, so a test can tell "never
    // disabled" from "disabled and restored".
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENABLE && !wParam) {
            ++*reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Owner() {
        WNDCLASSA record{};
        record.lpfnWndProc = procedure;
        record.hInstance = GetModuleHandleA(nullptr);
        record.lpszClassName = "KXTESTOWNER";
        // From the second Owner on, the class exists already and this call fails; the result is
        // ignored because the first registration serves all of them.
        RegisterClassA(&record);
        window = CreateWindowExA(0, "KXTESTOWNER", "owner", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300,
                                 nullptr, nullptr, record.hInstance, nullptr);
        // The window keeps the address of the member, so the object has to stay where it was built
        // while the window lives. The deleted copy operations below keep to that.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&disabled));
    }
    // A test may destroy the window itself while the picker runs, so the destructor first asks
    // whether it still exists.
    ~Owner() {
        if (IsWindow(window)) DestroyWindow(window);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    HWND window = nullptr;
    int disabled = 0;
};

// Shared by the tests that install the hook and by the hook procedure, which hands it to the next
// hook in the chain.
HHOOK refusal = nullptr;
// Windows calls this before it finishes creating a window on the hooked thread. A nonzero answer
// makes the creation return null, so only the picker's frame is refused and other windows pass.
LRESULT CALLBACK refuseFrames(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        const char* name = create->lpcs->lpszClass;
        // A class may be given as an atom instead of a string; the high word is then zero and the
        // value must not be read as text. The test therefore comes before the comparison.
        if (HIWORD(reinterpret_cast<UINT_PTR>(name)) && std::strcmp(name, "MURDLG") == 0) {
            return 1;  // the creation fails
        }
    }
    return CallNextHookEx(refusal, code, wParam, lParam);
}

// The owner must not be disabled when no frame appears, since no picker would be there to enable
// it again. The call still writes its results, and the prefix is split from "C:\X.TXT|name" as
// usual.
TEST_F(PickerFaultsTest, FrameThatCannotBeCreatedReturnsAtOnce) {
    Owner owner;
    // Hooks this thread alone, which is the one that runs the picker.
    refusal = SetWindowsHookExA(WH_CBT, refuseFrames, nullptr, GetCurrentThreadId());
    ASSERT_NE(refusal, nullptr);
    PickRequest r = request();
    r.owner = owner.window;
    PickerScript none;
    const kxtest::Picked result = kxtest::runPicker(r, "C:\\X.TXT|name", none, 500);
    // Removed right after the call: a hook left in place would refuse the frame of every later
    // picker on this thread.
    UnhookWindowsHookEx(refusal);
    EXPECT_EQ(result.button, 0);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.nameText, "name");
    EXPECT_EQ(owner.disabled, 0);
    EXPECT_TRUE(IsWindowEnabled(owner.window));
    EXPECT_EQ(session().pickerThread, 0);
}

// GetMessageW as the library calls it, through this program's import table, so a test can make
// it fail. After arming, it answers -1 up to a cap (a loop that goes on would otherwise spin for
// ever), then passes on again.
using GetMessageFn = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
// Must be filled before the table entry is replaced, because failingGetMessage passes its calls on
// through it.
GetMessageFn realGetMessage = nullptr;
int failuresLeft = 0;
int failuresGiven = 0;

// GetMessageW reports an error with -1, which a loop testing for nonzero would take for a message.
// The message structure is left untouched in that case.
BOOL WINAPI failingGetMessage(LPMSG message, HWND window, UINT first, UINT last) {
    if (failuresLeft > 0) {
        --failuresLeft;
        ++failuresGiven;
        return -1;
    }
    return realGetMessage(message, window, first, last);
}

// Replaces user32's GetMessageW in this program's import table; returns the old entry's address.
void** importEntry(const char* dll, const char* function) {
    // Finds the slot and leaves it unchanged; patch does the writing. The walk goes from the DOS
    // header to the NT headers to the import directory, and the addresses stored there are offsets
    // from the module's base, so base is added to each.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    // The descriptor array has no count and ends with an entry whose Name is zero.
    for (; import->Name; ++import) {
        // Compared without regard to case, as a DLL's name may be spelled either way in the table.
        // The search goes on after a descriptor without the function, so several for one DLL are
        // covered.
        if (lstrcmpiA(reinterpret_cast<char*>(base + import->Name), dll) != 0) continue;
        // Two parallel arrays: this one keeps the names, while the loader has overwritten the
        // other with the functions' addresses. They advance together, so a match in the first
        // gives the slot in the second.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal holds a number where the others hold the offset of a name, so
            // following it would read a wrong address.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

// The page of the import table may be read-only once the program is loaded, so it is made writable
// for the one store and then gets its former protection back.
void patch(void** slot, void* value) {
    DWORD old = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
    *slot = value;
    // The last argument is required even though the value is not used again: VirtualProtect fails
    // without a place to store the old protection.
    VirtualProtect(slot, sizeof(void*), old, &old);
}

TEST_F(PickerFaultsTest, FailingMessageLoopEndsWithANormalTeardown) {
    void** slot = importEntry("user32.dll", "GetMessageW");
    ASSERT_NE(slot, nullptr);
    realGetMessage = reinterpret_cast<GetMessageFn>(*slot);
    patch(slot, reinterpret_cast<void*>(failingGetMessage));
    Owner owner;
    PickRequest r = request();
    r.owner = owner.window;
    HWND frame = nullptr;
    PickerScript script;
    script.then([&] {
        // Remembered while the picker is open, so that the window's destruction can be checked
        // after the call.
        frame = session().frameWindow;
        failuresGiven = 0;
        // Armed from inside the running picker, so opening it is not disturbed. With 1,000
        // failures on offer, a count of 1 shows that the loop stopped at the first one.
        failuresLeft = 1000;
    });
    const kxtest::Picked result = kxtest::runPicker(r, "n", script);
    // The real function goes back before the checks, so a failing check cannot leave later tests
    // with the patched entry.
    patch(slot, reinterpret_cast<void*>(realGetMessage));
    failuresLeft = 0;
    EXPECT_EQ(failuresGiven, 1) << "the loop asked again after an error";
    EXPECT_EQ(result.button, 0);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.chosenPath, folder.path() + "a.txt");
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(IsWindowEnabled(owner.window));
}

// What a host's own message loop finds after the call: the exit code of a quit message waiting
// for it, or -1 when none came.
long long quitInHostLoop() {
    MSG message;
    // The cap ends the loop if messages keep arriving. Windows hands out WM_QUIT only when no
    // other posted messages are left, so the ones before it are dispatched first.
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT) return static_cast<long long>(message.wParam);
        DispatchMessageA(&message);
    }
    return -1;
}

// All four ways end the picker with button 0, results written and the owner enabled. They differ
// in what is left for the host: a quit the host posted has to reappear with its exit code, while
// the close requests must leave none.
TEST_F(PickerFaultsTest, CloseRequestsEndThePickerLikeAQuit) {
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        long long hostQuit;  // the quit the host's loop sees afterwards; -1 none
    };
    const Row rows[] = {
        {"WM_CLOSE", WM_CLOSE, 0, -1},
        {"system close command", WM_SYSCOMMAND, SC_CLOSE, -1},
        {"quit message from the host", WM_QUIT, 0, 0},
        {"quit message from the host with its exit code", WM_QUIT, 7, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner;
        PickRequest r = request();
        r.owner = owner.window;
        HWND frame = nullptr;
        PickerScript script;
        script.then([&] {
            frame = session().frameWindow;
            EXPECT_FALSE(IsWindowEnabled(owner.window));
            if (row.message == WM_QUIT) {
                // This marks the thread as quitting instead of addressing the frame, just as a
                // host shutting down would.
                PostQuitMessage(static_cast<int>(row.wParam));
            } else {
                PostMessageA(frame, row.message, row.wParam, 0);
            }
        });
        kxtest::Picked result;
        // Starts at -2 so that a callback that never got this far is not mistaken for -1, the
        // answer for no quit.
        long long hostQuit = -2;
        kxtest::runScripted(script, [&] {
            result = kxtest::pick(r, "kept");
            // Looked for in the same callback, directly after the picker returns, before another
            // message loop on this thread could take the quit away.
            hostQuit = quitInHostLoop();
        });
        EXPECT_EQ(result.button, 0);
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.chosenPath, folder.path() + "a.txt");
        EXPECT_EQ(result.nameText, "kept");
        EXPECT_FALSE(IsWindow(frame)) << "torn down after the loop";
        EXPECT_TRUE(IsWindowEnabled(owner.window));
        // The host's quit is the host's: handed on; the picker's own is not.
        EXPECT_EQ(hostQuit, row.hostQuit);
    }
}

// A host shutting down while a picker is open: KXPICKF returns, the host's variables are
// written, and the host's loop then gets the quit with its exit code.
TEST_F(PickerFaultsTest, HostQuitReachesTheHostLoopAfterTheCall) {
    BSTR chosen = nullptr;
    // The length counts bytes, so this string holds four ANSI characters and not four wide ones.
    BSTR name = SysAllocStringByteLen("kept", 4);
    int32_t button = -1;
    long long seen = -2;
    PickerScript script;
    script.then([] { PostQuitMessage(42); });
    kxtest::runScripted(script, [&] {
        const std::string spec = folder.path() + "*.*";
        button = KXPICKF(nullptr, kx32dl20::text(spec), kx32dl20::text("Quit"), nullptr,
                         kx32dl20::text("Cancel|Open"), kx32dl20::text("Files"), nullptr, nullptr,
                         nullptr, nullptr, 0, &chosen, &name);
        seen = quitInHostLoop();
    });
    EXPECT_EQ(button, 0);
    EXPECT_EQ(seen, 42);
    const std::string path = kx32dl20::bytes(chosen);
    EXPECT_EQ(path, folder.path() + "a.txt");
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(kx32dl20::bytes(name), "kept");
    // The test owns whatever strings the variables hold after the call and frees them here; the
    // path was copied into a std::string above.
    SysFreeString(chosen);
    SysFreeString(name);
}

// Each call uses up the requests made for it, whichever way it ends, so a host that asks
// before every picker gets what it asked for, and one that does not gets no leftover.
TEST_F(PickerFaultsTest, OneShotRequestsAreUsedUpByEveryCall) {
    // The three ways a call can go: no frame can be made, another picker is already running, or
    // the picker opens normally.
    enum class Path { frameRefused, nestedRefused, shown };
    struct Row {
        const char* name;
        Path path;
    };
    const Row rows[] = {
        {"the frame cannot be created", Path::frameRefused},
        {"a nested call is refused", Path::nestedRefused},
        {"a picker is shown", Path::shown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto ask = [] {
            KXPICKMULTI(1);
            KXNOTICONISE(1);
        };
        if (row.path == Path::frameRefused) {
            ask();
            refusal = SetWindowsHookExA(WH_CBT, refuseFrames, nullptr, GetCurrentThreadId());
            ASSERT_NE(refusal, nullptr);
            kxtest::runPicker(request(), "", PickerScript{}, 300);
            UnhookWindowsHookEx(refusal);
            // Passing 0 asks for nothing new and gives back the request that was pending, so 0
            // shows that the failed call had used it up.
            EXPECT_EQ(KXPICKMULTI(0), 0) << "left pending";
            EXPECT_EQ(KXNOTICONISE(0), 0) << "left pending";
        } else if (row.path == Path::nestedRefused) {
            PickerScript script;
            script
                .then([&] {
                    // The requests are made inside the outer picker, after it has taken its own
                    // settings, so the refused inner call is the one that has to use them up.
                    ask();
                    EXPECT_FALSE(kxtest::pick(request(), "").written);
                    EXPECT_EQ(KXPICKMULTI(0), 0) << "left pending";
                    EXPECT_EQ(KXNOTICONISE(0), 0) << "left pending";
                })
                .click(1);
            kxtest::runPicker(request(), "", script);
        } else {
            ask();
            PickerScript script;
            script.then([] { EXPECT_EQ(session().multiSelect, 1); }).click(1);
            kxtest::runPicker(request(), "", script);
            EXPECT_EQ(KXPICKMULTI(0), 0) << "left pending";
            EXPECT_EQ(KXNOTICONISE(0), 0) << "left pending";
        }

        // The host asks for multi-select again for its next picker, and gets it.
        KXPICKMULTI(1);
        PickerScript next;
        next.then([] {
                EXPECT_EQ(session().multiSelect, 1);
                EXPECT_TRUE(GetWindowLongA(session().fileList, GWL_STYLE) & LBS_MULTIPLESEL);
            })
            .click(1);
        kxtest::runPicker(request(), "", next);
        EXPECT_EQ(KXPICKMULTI(0), 0);
    }
}

// The script destroys only the window, while the Owner object lives on to the end of the test. The
// picker must notice the loss, end with button 0 and clear pickerThread, which would otherwise
// mark it as still running.
TEST_F(PickerFaultsTest, OwnerDestroyedWhileThePickerRunsEndsIt) {
    auto owner = std::make_unique<Owner>();
    PickRequest r = request();
    r.owner = owner->window;
    PickerScript script;
    script.then([&] { DestroyWindow(owner->window); });
    const kxtest::Picked result = kxtest::runPicker(r, "", script);
    EXPECT_EQ(result.button, 0);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(session().pickerThread, 0);
}

TEST_F(PickerFaultsTest, NestedPickerIsRefusedAndTouchesNothing) {
    PickerScript script;
    script
        .then([&] {
            auto& s = session();
            const HWND frame = s.frameWindow;
            const std::string caption = kxtest::narrow(s.captionText);
            const std::vector<std::string> names = kxtest::names(s.fileNames);
            // Copied by value, as are the caption and the names; a reference would compare the
            // session with itself and find no change.
            const auto tabs = s.TabOrderList;
            PickRequest other = request();
            other.title = kxtest::wide("Nested");
            other.buttonCaptions = kxtest::wide("X");
            // The name has the form prefix and bar, so a call that got as far as splitting it
            // would leave "nested" in resultPrefix, which is checked to be empty below.
            const kxtest::Picked nested = kxtest::pick(other, "nested|name");
            EXPECT_FALSE(nested.written);
            EXPECT_EQ(nested.button, 0);
            EXPECT_EQ(s.frameWindow, frame);
            EXPECT_EQ(kxtest::narrow(s.captionText), caption);
            EXPECT_EQ(kxtest::names(s.fileNames), names);
            EXPECT_EQ(s.TabOrderList, tabs);
            EXPECT_EQ(kxtest::narrow(s.resultPrefix), "");

            // Through the export: the host's variables keep their very strings.
            BSTR chosen = SysAllocStringByteLen("host path", 9);
            BSTR name = SysAllocStringByteLen("host name", 9);
            // The pointers are kept as well as the text: a refused call that replaced a string by
            // an equal one would pass a comparison of contents but not this one.
            const BSTR chosenBefore = chosen, nameBefore = name;
            const int32_t button =
                KXPICKF(nullptr, kx32dl20::text("C:\\"), kx32dl20::text("Nested"), nullptr,
                        kx32dl20::text("A|B"), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                        &chosen, &name);
            EXPECT_EQ(button, 0);
            EXPECT_EQ(chosen, chosenBefore);
            EXPECT_EQ(name, nameBefore);
            EXPECT_EQ(kx32dl20::bytes(chosen), "host path");
            SysFreeString(chosen);
            SysFreeString(name);
        })
        .click(2);
    // The outer picker has to go on after both refused calls and still return its own selection.
    const kxtest::Picked result = kxtest::runPicker(request(), "", script);
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.chosenPath, folder.path() + "a.txt");
}

// Escape aims at button 1, and Enter and a double-click at button 2. With one caption the second
// target is missing and with none both are, so the keys must do nothing: no press recorded, the
// picker still running and the focus still on some window.
TEST_F(PickerFaultsTest, MissingButtonsAreNeverTouched) {
    struct Row {
        const char* name;
        const char* captions;
        int buttons;
    };
    const Row rows[] = {{"no captions", "", 0}, {"one caption", "Only", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.buttonCaptions = kxtest::wide(row.captions);
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        PickRequest plain = request();
        plain.buttonCaptions = kxtest::wide(row.captions);
        // Runs every row twice, with and without a name field, since Enter in the file list takes
        // a different path in name entry mode.
        for (const PickRequest* each : {&r, &plain}) {
            PickerScript script;
            script.then([&] {
                // One more than the number of buttons, because slot 0 exists even when there are
                // none.
                ASSERT_EQ(static_cast<int>(session().buttonHandles.size()), row.buttons + 1);
                SetFocus(session().fileList);
            });
            script.key(VK_ESCAPE).key(VK_RETURN).doubleClickEntry(kxtest::fileList, 0);
            script.then([&] {
                if (session().nameField) SetFocus(session().nameField);
            });
            script.key(VK_RETURN).then([] {
                EXPECT_NE(session().pickerThread, 0);
                EXPECT_EQ(session().pressedButton, 0);
                EXPECT_NE(GetFocus(), nullptr);
            });
            if (row.buttons >= 1) {
                // A picker without buttons cannot be clicked shut, so the script closes it and the
                // expected result is 0.
                script.click(1);
            } else {
                script.close();
            }
            EXPECT_EQ(kxtest::runPicker(*each, "", script).button, row.buttons >= 1 ? 1 : 0);
        }
    }
}

// Adds whole units until the length is reached and cuts off the excess: the 21-character title
// unit is added 239 times to 5,019 and cut to 5,000. The unit must not be empty, or the loop would
// not end.
std::string repeated(const std::string& unit, std::size_t length) {
    std::string text;
    while (text.size() < length) text += unit;
    text.resize(length);
    return text;
}

// Builds the 128 values from 0x80 to 0xFF. The counter is an int, since a one-byte counter could
// not pass 0xFF to end the loop. The ampersands cover doubled, single and trailing ones, which
// Windows treats as access-key marks in captions.
std::string highBytes() {
    std::string text;
    for (int c = 0x80; c <= 0xFF; ++c) text += static_cast<char>(c);
    return text + "&&&x&";
}

// The texts passed in contain no bar, so the captions split into exactly two buttons and the
// filter list into three parts, a pair and a caption without a mask.
PickRequest filled(const std::string& text, const std::string& folder) {
    PickRequest r;
    r.startSpec = kxtest::wide(folder + text);
    r.title = kxtest::wide(text);
    r.filterList = kxtest::wide(text + "|*.*|" + text);
    r.buttonCaptions = kxtest::wide(text + "|" + text);
    r.fileLabel = r.folderLabel = r.filterLabel = r.previewLabel = r.nameLabel = kxtest::wide(text);
    r.nameMode = 1;
    return r;
}

TEST_F(PickerFaultsTest, HostileTextsStillGiveAWorkingPicker) {
    std::string fiftyButtons = "B1";
    for (int k = 2; k <= 50; ++k) fiftyButtons += "|B" + std::to_string(k);
    std::string thousandParts;
    for (int k = 0; k < 500; ++k)
        thousandParts += "Filter " + std::to_string(k) + "|*.F" + std::to_string(k) + "|";
    // Drops the bar after the last mask, which would otherwise add an empty part to the 1,000.
    thousandParts.pop_back();

    struct Row {
        const char* name;
        PickRequest request;
    };
    std::vector<Row> rows;
    rows.push_back({"everything empty", PickRequest{}});
    rows.push_back({"300 characters everywhere", filled(repeated("abc&", 300), folder.path())});
    rows.push_back({"5,000 characters everywhere", filled(repeated("wxyz&", 5000), folder.path())});
    rows.push_back({"bytes 0x80 to 0xFF and ampersands", filled(highBytes(), folder.path())});
    PickRequest many = request();
    many.buttonCaptions = kxtest::wide(fiftyButtons);
    many.previewLabel = kxtest::wide("Preview");
    rows.push_back({"50 buttons", many});
    PickRequest filters = request();
    filters.filterList = kxtest::wide(thousandParts);
    rows.push_back({"1,000 filter parts", filters});
    PickRequest marquee = request();
    marquee.title = kxtest::wide(std::string("#") + repeated("long scrolling title ", 5000));
    rows.push_back({"5,000-character scrolling title", marquee});

    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The split list has one element more than there are captions, hence the subtraction; an
        // empty text gives 0. The number is then limited to the buttons that fit, so the row with
        // 50 captions may expect fewer.
        const int buttons =
            std::min(static_cast<int>(kx::splitParts(row.request.buttonCaptions, '|').size()) - 1,
                     kx::kButtonsThatFit);
        PickerScript script;
        script.then([&] {
            const auto& s = session();
            EXPECT_TRUE(IsWindowVisible(s.frameWindow));
            EXPECT_EQ(static_cast<int>(s.buttonHandles.size()), buttons + 1);
            SetFocus(s.fileList);
        });
        script.key(VK_TAB).then([] {
            // Tab order is counted from 1 with the file list first, so one Tab from it leads to
            // slot 2. With fewer than two stops there is nowhere to go and nothing is checked.
            const auto& s = session();
            if (s.tabCount >= 2) {
                EXPECT_EQ(GetFocus(), s.TabOrderList[2]);
            }
        });
        script.key(VK_ESCAPE).then([&] {
            if (buttons >= 1) {
                EXPECT_EQ(GetFocus(), session().buttonHandles[1]);
            }
        });
        script.wait(150);  // marquee ticks
        if (buttons >= 1) {
            script.click(1);
        } else {
            script.close();
        }
        const kxtest::Picked result =
            kxtest::runPicker(row.request, highBytes() + "|" + highBytes(), script);
        EXPECT_EQ(result.button, buttons >= 1 ? 1 : 0);
        EXPECT_TRUE(result.written);
    }
}

// The handle is no longer valid when the picker gets it. The frame must still open, and the
// session keeps the handle as given instead of replacing it with null.
TEST_F(PickerFaultsTest, DestroyedOwnerHandleStillGivesAPicker) {
    HWND dead = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(dead);
    PickRequest r = request();
    r.owner = dead;
    PickerScript script;
    script
        .then([dead] {
            EXPECT_TRUE(IsWindowVisible(session().frameWindow));
            EXPECT_EQ(session().ownerWindow, dead) << "kept as passed";
            SetFocus(session().fileList);
        })
        .key(VK_RETURN);
    const kxtest::Picked result = kxtest::runPicker(r, "", script);
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.chosenPath, folder.path() + "a.txt");
}

TEST_F(PickerFaultsTest, TwoHundredPickersLeaveNoObjectsBehind) {
    PickRequest r = request();
    r.folderLabel = kxtest::wide("Folders");
    r.previewLabel = kxtest::wide("Preview");
    r.nameLabel = kxtest::wide("Name");
    r.filterList = kxtest::wide("All|*.*|Text|*.TXT");
    r.title = kxtest::wide("#Counting");
    PickerScript script;
    script.then(
        [] {
            // Sent directly, so every picker goes through a tick of the scrolling title without
            // waiting for a timer.
            SendMessageA(session().frameWindow, WM_TIMER, 2, 0);
            // Posted and not sent, so the script's step has returned before the click ends the
            // picker.
            PostMessageA(session().buttonHandles[2], BM_CLICK, 0, 0);
        },
        1);
    kxtest::runPicker(r, "", script);  // the first picker makes the shared fonts and icons
    const int gdiBefore = kxtest::gdiObjectCount();
    const int windowsBefore = kxtest::threadWindowCount();
    for (int i = 0; i < 200; ++i) {
        // Alternates between an empty name and one with a prefix, so both ways of starting are
        // repeated 100 times.
        kxtest::runPicker(r, i % 2 ? "" : "x|y", script);
    }
    // Compared for equality: a single object lost per picker would show up as 200 more.
    EXPECT_EQ(kxtest::gdiObjectCount(), gdiBefore);
    EXPECT_EQ(kxtest::threadWindowCount(), windowsBefore);
}

}  // namespace
