// Index-file mode in running pickers of the real DLL, called as a host calls KXPICKF: a filter
// naming an index file, back to an ordinary filter and again, keys chosen and returned, a
// second picker on the same index file, and index files that cannot be read.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "indexfile.h"
#include "input.h"
#include "kx32dl20.h"
#include "scripted.h"

using kxtest::PickerScript;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

constexpr int kKeyLimit = 32767;

// The running picker's windows, found as a host script finds them (the DLL's state is its own).
HWND frame() { return FindWindowA("MURDLG", nullptr); }
HWND fileList() { return GetDlgItem(frame(), KXPICK_ID_FILE_LIST); }

Names entries() {
    Names texts;
    HWND list = fileList();
    for (int i = 0, n = kxtest::listCount(list); i < n; ++i) {
        texts.push_back(kxtest::listText(list, i));
    }
    return texts;
}

// The path label beside the file list (the name field of a picker without name entry).
std::string labelText() {
    char text[MAX_PATH + 8] = {};
    GetWindowTextA(GetDlgItem(frame(), KXPICK_ID_NAME_FIELD), text, sizeof text);
    return text;
}

// Chooses filter item as the combo box reports a user's choice to the frame.
void chooseFilter(int item) {
    HWND combo = GetDlgItem(frame(), KXPICK_ID_FILTER_COMBO);
    ASSERT_NE(combo, nullptr);
    SendMessageA(combo, CB_SETCURSEL, item, 0);
    SendMessageA(frame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILTER_COMBO, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// Scrolls entry into view and clicks it.
void clickEntry(int entry) {
    HWND list = fileList();
    SendMessageA(list, LB_SETTOPINDEX, entry, 0);
    EXPECT_TRUE(kxinput::clickEntry(list, entry, false)) << "entry " << entry;
}

void pressButton(int k) {
    PostMessageA(GetDlgItem(frame(), KXPICK_ID_BUTTON_BASE + k), BM_CLICK, 0, 0);
}

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "(no such file)";
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string lowered(std::string text) {
    CharLowerA(text.data());
    return text;
}

// Names as the folder listing shows them: lower-cased, sorted without regard to case.
Names listedOrder(Names names) {
    for (auto& name : names) name = lowered(name);
    const auto folded = [](std::string name) {
        CharUpperA(name.data());
        return name;
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    return names;
}

// The paths a multi-select result holds, each followed by "|".
Names splitPaths(const std::string& chosen) {
    Names paths;
    for (std::size_t at = 0, bar; (bar = chosen.find('|', at)) != std::string::npos; at = bar + 1) {
        paths.push_back(chosen.substr(at, bar - at));
    }
    return paths;
}

std::string indexImage(const std::vector<std::string>& keys) {
    std::string image;
    EXPECT_TRUE(kx::buildIndexImage(keys, image));
    return image;
}

std::vector<std::string> numberedKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        char key[8];
        wsprintfA(key, "K%05d", i);
        keys.emplace_back(key);
    }
    return keys;
}

// The DLL, loaded once: its settings must outlive each picker, as in a host.
class IndexModePicker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module_ = LoadLibraryA("KX32DL20.dll"); }

    void SetUp() override {
        ASSERT_NE(module_, nullptr) << "KX32DL20.dll not found beside the test program";
        pick_ = dllhost::procedure<dllhost::PickExport>(module_, "KXPICKF");
        inFile_ = dllhost::procedure<dllhost::TextExport>(module_, "KXPICKINFILE");
        lastFile_ = dllhost::procedure<dllhost::TextExport>(module_, "KXPICKLASTFILE");
        multi_ = dllhost::procedure<dllhost::OneShotExport>(module_, "KXPICKMULTI");
        ASSERT_TRUE(pick_ && inFile_ && lastFile_ && multi_);
        forgetIndex();
    }
    void TearDown() override {
        if (inFile_) forgetIndex();
    }

    // The host clears both index-file settings, so the next picker lists its folder.
    void forgetIndex() const {
        set(inFile_, "");
        set(lastFile_, "");
    }

    static void set(dllhost::TextExport setting, const std::string& text) {
        kx32dl20::Variable variable(text);
        setting(&variable.value, -1);
    }
    static std::string get(dllhost::TextExport setting) {
        kx32dl20::Variable variable;
        setting(&variable.value, 0);
        return variable.str();
    }

    struct Picked {
        int32_t button = -1;
        std::string chosen;
    };
    // One picker on folder's files with the filters given, steered by script.
    Picked pickIn(const std::string& folder, const std::string& filters,
                  const PickerScript& script) {
        using kx32dl20::text;
        kx32dl20::Variable chosen("host's old path"), name("");
        Picked picked;
        kxtest::runScripted(script, [&] {
            picked.button = pick_(nullptr, text(folder + "*.*"), text("Index"), text(filters),
                                  text("Cancel|Open"), text("Files"), text(""), text("Filter"),
                                  text(""), text("Path"), 0, &chosen.value, &name.value);
        });
        picked.chosen = chosen.str();
        return picked;
    }

    static inline HMODULE module_ = nullptr;
    dllhost::PickExport pick_ = nullptr;
    dllhost::TextExport inFile_ = nullptr;
    dllhost::TextExport lastFile_ = nullptr;
    dllhost::OneShotExport multi_ = nullptr;
};

// A picker chooses the index filter, goes back to the folder, chooses it again and accepts a
// key; a second picker opens on the same index file and accepts another key. Keys name files
// of the picker's folder, never of the index file's folder.
TEST_F(IndexModePicker, ChooseLeaveChooseAcceptAndOpenAgain) {
    struct Row {
        const char* name;
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {"no keys", {}},
        {"one key", {"alpha"}},
        {"40,000 keys", numberedKeys(40000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        forgetIndex();
        const TempFolder folder = kxtest::makeFolder("idxpick", {"a.txt", "b.txt"});
        const TempFolder lists("idxlists");
        const std::string index = lists.write("CLIENTS.KXI", indexImage(row.keys));
        const int listed = std::min(static_cast<int>(row.keys.size()), kKeyLimit);
        const std::string firstKey = listed ? row.keys.front() : "";
        const std::string lastKey = listed ? row.keys[static_cast<size_t>(listed) - 1] : "";
        Names files{"a.txt", "b.txt"};
        for (const std::string& key : {firstKey, lastKey}) {
            if (key.empty() || key == files.back()) continue;
            folder.write(key, "file " + key);
            lists.write(key, "wrong folder");
            files.push_back(key);
        }
        files = listedOrder(files);
        const std::string filters = "All|*.*|Clients|@" + lists.path() + "CLIENTS";

        const auto showsKeys = [&](const char* when) {
            SCOPED_TRACE(when);
            const Names shown = entries();
            ASSERT_EQ(static_cast<int>(shown.size()), listed);
            if (listed) {
                EXPECT_EQ(shown.front(), firstKey);
                EXPECT_EQ(shown.back(), lastKey);
            }
            EXPECT_EQ(get(inFile_), index);
            EXPECT_EQ(get(lastFile_), index);
        };
        PickerScript first;
        first.then([&] { ASSERT_EQ(entries(), files); })
            .then([&] {
                chooseFilter(1);
                showsKeys("index filter chosen");
            })
            .then([&] {
                chooseFilter(0);
                EXPECT_EQ(entries(), files) << "an ordinary filter lists the folder again";
                EXPECT_EQ(get(inFile_), "");
            })
            .then([&] {
                chooseFilter(1);
                showsKeys("index filter chosen again");
            });
        if (listed) first.then([&] { clickEntry(listed - 1); });
        first.then([] { pressButton(2); });
        const Picked one = pickIn(folder.path(), filters, first);
        EXPECT_EQ(one.button, 2);
        // An empty index leaves nothing chosen, not the file selected before the filter change.
        EXPECT_EQ(one.chosen, listed ? folder.path() + lastKey : "");
        if (listed) {
            EXPECT_EQ(contents(one.chosen), "file " + lastKey);
        }
        EXPECT_EQ(get(inFile_), index) << "readable by the host after the picker";
        EXPECT_EQ(get(lastFile_), index);

        PickerScript second;
        second.then([&] { showsKeys("new picker on the same index file"); });
        if (listed) second.then([&] { clickEntry(0); });
        second.then([] { pressButton(2); });
        const Picked two = pickIn(folder.path(), filters, second);
        EXPECT_EQ(two.button, 2);
        EXPECT_EQ(two.chosen, listed ? folder.path() + firstKey : "");
        if (listed) {
            EXPECT_EQ(contents(two.chosen), "file " + firstKey);
        }
    }
}

// "@CLIENTS" names CLIENTS.KXI of the picker's folder, whatever the working directory holds;
// every selected key of a multi-select list is a file of that folder.
TEST_F(IndexModePicker, RelativeIndexIsFoundInThePickersFolder) {
    const TempFolder folder = kxtest::makeFolder("idxrel", {"a.txt"});
    const std::string index = folder.write("CLIENTS.KXI", indexImage({"beta", "alpha"}));
    folder.write("alpha", "file alpha");
    folder.write("beta", "file beta");
    const TempFolder decoy("idxcwd");
    decoy.write("CLIENTS.KXI", indexImage({"decoy"}));
    char oldDirectory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, oldDirectory);
    ASSERT_TRUE(SetCurrentDirectoryA(decoy.path().c_str()));

    struct Row {
        const char* name;
        bool multi;
        std::vector<int> clicks;
        Names keys;
    };
    const Row rows[] = {
        {"single selection", false, {1}, {"beta"}},
        {"multi-select", true, {0, 1}, {"alpha", "beta"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        forgetIndex();
        if (row.multi) multi_(-1);
        PickerScript script;
        script.then([&] {
            chooseFilter(1);
            EXPECT_EQ(entries(), (Names{"alpha", "beta "}));
            EXPECT_EQ(get(inFile_), index);
        });
        for (int entry : row.clicks) script.then([entry] { clickEntry(entry); });
        script.then([] { pressButton(2); });
        const Picked picked = pickIn(folder.path(), "All|*.*|Clients|@CLIENTS", script);
        EXPECT_EQ(picked.button, 2);
        const Names paths = row.multi ? splitPaths(picked.chosen) : Names{picked.chosen};
        ASSERT_EQ(paths.size(), row.keys.size()) << picked.chosen;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(paths[i], folder.path() + row.keys[i]);
            EXPECT_EQ(contents(paths[i]), "file " + row.keys[i]);
        }
    }
    SetCurrentDirectoryA(oldDirectory);
}

// A file selected before the filter change is not returned once an index file that cannot be
// read has emptied the list, by any button.
TEST_F(IndexModePicker, UnreadableIndexReturnsNoStaleFile) {
    std::string truncated = indexImage({"one", "two", "three"});
    truncated.resize(truncated.size() - 2);
    struct Row {
        const char* name;
        const char* file;  // nullptr: not written
        std::string bytes;
    };
    const Row rows[] = {
        {"missing", nullptr, {}},
        {"not an index", "CLIENTS.KXI", "NOTINDEX" + std::string(40, '\0')},
        {"truncated", "CLIENTS.KXI", truncated},
    };
    for (const Row& row : rows) {
        for (int button : {1, 2}) {
            SCOPED_TRACE(std::string(row.name) + ", button " + std::to_string(button));
            forgetIndex();
            const TempFolder folder = kxtest::makeFolder("idxbad", {"a.txt", "b.txt"});
            if (row.file) folder.write(row.file, row.bytes);
            PickerScript script;
            script.then([] { clickEntry(1); })
                .then([&] { ASSERT_EQ(labelText(), lowered(" " + folder.path() + "b.txt")); })
                .then([&] {
                    chooseFilter(1);
                    EXPECT_EQ(entries(), Names{});
                    EXPECT_EQ(get(inFile_), folder.path() + "CLIENTS.KXI");
                    EXPECT_EQ(labelText(), " ") << "the label shows no path either";
                })
                .then([button] { pressButton(button); });
            const Picked picked = pickIn(folder.path(), "All|*.*|Clients|@CLIENTS", script);
            EXPECT_EQ(picked.button, button);
            EXPECT_EQ(picked.chosen, "");
        }
    }
}

// Keys that would leave the folder, name a device, or carry a zero byte, a control byte or a
// "|" are not listed; keys naming files of the folder or of a sub-folder are, and in
// multi-select mode every selected key gives one path that opens its file.
TEST_F(IndexModePicker, KeysLeavingTheFolderOrNamingDevicesAreNotListed) {
    using namespace std::string_literals;
    const TempFolder outside = kxtest::makeFolder("idxout", {});
    const TempFolder folder("idxkeys");
    outside.write("outside-index-dir.txt", "outside");
    folder.write("alpha.txt", "file alpha");
    folder.add(kxtest::FixtureEntry("sub\\"));
    folder.write("sub\\inner.txt", "file inner");
    folder.write("sub\\..\\beta.txt", "file beta");
    const std::string up = "..\\" + outside.path().substr(outside.path().find("kx-idxout"));
    const std::vector<std::string> keys = {"alpha.txt",
                                           "sub\\inner.txt",
                                           "sub\\..\\beta.txt",
                                           up + "outside-index-dir.txt",
                                           "..\\..\\x",
                                           "sub\\..\\..\\x",
                                           "con",
                                           "nul",
                                           "alpha.txt\0hidden"s,
                                           "a|b.txt",
                                           "ctl\x01.txt",
                                           "C:\\windows\\win.ini",
                                           "\\windows\\win.ini"};
    folder.write("KEYS.KXI", indexImage(keys));

    multi_(-1);
    PickerScript script;
    Names shown;
    script.then([&] {
        chooseFilter(1);
        shown = entries();
        SendMessageA(fileList(), LB_SETSEL, TRUE, -1);
    });
    script.then([] { pressButton(2); });
    const Picked picked = pickIn(folder.path(), "All|*.*|Keys|@KEYS", script);
    EXPECT_EQ(picked.button, 2);
    for (std::string& key : shown) key.erase(key.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, (Names{"alpha.txt", "sub\\..\\beta.txt", "sub\\inner.txt"}));
    const Names paths = splitPaths(picked.chosen);
    ASSERT_EQ(paths.size(), 3u) << picked.chosen;
    EXPECT_EQ(contents(paths[0]), "file alpha");
    EXPECT_EQ(contents(paths[1]), "file beta");
    EXPECT_EQ(contents(paths[2]), "file inner");
}

// A relative index file set by the host is looked up in the picker's folder, not in the
// process's working folder, and the setting then holds the path found.
TEST_F(IndexModePicker, RelativeIndexSetByTheHostIsFoundInThePickersFolder) {
    const TempFolder folder = kxtest::makeFolder("idxhost", {"a.txt"});
    const std::string index = folder.write("HOST.KXI", indexImage({"alpha"}));
    folder.write("alpha", "file alpha");
    const TempFolder decoy("idxhostcwd");
    decoy.write("HOST.KXI", indexImage({"decoy"}));
    char oldDirectory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, oldDirectory);
    ASSERT_TRUE(SetCurrentDirectoryA(decoy.path().c_str()));

    set(inFile_, "HOST.KXI");
    PickerScript script;
    script.then([&] {
        EXPECT_EQ(entries(), Names{"alpha"});
        clickEntry(0);
    });
    script.then([] { pressButton(2); });
    const Picked picked = pickIn(folder.path(), "All|*.*", script);
    SetCurrentDirectoryA(oldDirectory);
    EXPECT_EQ(picked.chosen, folder.path() + "alpha");
    EXPECT_EQ(contents(picked.chosen), "file alpha");
    EXPECT_EQ(get(inFile_), index);
}

}  // namespace
