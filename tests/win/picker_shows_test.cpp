// What a running picker of the real DLL shows is what it returns, called as a host calls KXPICKF:
// a list left without the selected file returns no path by any button; filter masks are matched
// as the platform's own search matches them, one folder search per visit, masks of several
// patterns included; the name field from the keyboard; Backspace in the lists.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "indexfile.h"
#include "input.h"
#include "kx32dl20.h"
#include "pixels.h"
#include "scripted.h"
#include "searchcount.h"

using kxtest::PickerScript;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

// The two colours have to differ, because the tests tell the picture from the cross over it by
// counting pixels of exactly one colour.
constexpr COLORREF kPicture = RGB(40, 170, 60);
constexpr COLORREF kCross = RGB(255, 0, 0);

// The running picker's windows, found as a host script finds them (the DLL's state is its own).
HWND frame() { return FindWindowA("MURDLG", nullptr); }
// The control is looked up afresh on each call, so these helpers work for whichever picker is
// running. With no picker, or no such control, the result is null.
HWND control(int id) { return GetDlgItem(frame(), id); }
HWND fileList() { return control(KXPICK_ID_FILE_LIST); }
HWND folderList() { return control(KXPICK_ID_FOLDER_LIST); }
HWND filterBox() { return control(KXPICK_ID_FILTER_COMBO); }
HWND nameField() { return control(KXPICK_ID_NAME_FIELD); }
// The pane is found by its class among the frame's direct children. The result is null when the
// picker was opened without a preview.
HWND previewPane() { return FindWindowExA(frame(), nullptr, "LEAD", nullptr); }

Names entries(HWND list) {
    Names texts;
    for (int i = 0, n = kxtest::listCount(list); i < n; ++i) {
        texts.push_back(kxtest::listText(list, i));
    }
    return texts;
}

std::string windowText(HWND window) {
    // Longer text is cut to 511 characters, as GetWindowTextA always leaves room for the final
    // zero.
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void chooseFilter(int item) {
    HWND combo = filterBox();
    ASSERT_NE(combo, nullptr);
    // CB_SETCURSEL does not notify the parent, so the change message that a user's choice would
    // cause is sent by hand. Both calls are SendMessageA and return only when handled, which lets
    // a caller read the new list in the same step.
    SendMessageA(combo, CB_SETCURSEL, item, 0);
    SendMessageA(frame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILTER_COMBO, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void clickEntry(HWND list, int entry) {
    // The entry is scrolled into view first, since a mouse click can reach only a visible row.
    SendMessageA(list, LB_SETTOPINDEX, entry, 0);
    EXPECT_TRUE(kxinput::clickEntry(list, entry, false)) << "entry " << entry;
}

// Index of the file-list entry that reads text.
int fileEntry(const std::string& text) {
    const Names shown = entries(fileList());
    const auto at = std::find(shown.begin(), shown.end(), text);
    EXPECT_NE(at, shown.end()) << text << " is not listed";
    // The failure is reported above and the test goes on, so a caller may pass -1 on to
    // clickEntry.
    return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
}

// Double-clicks the folder-list entry whose display name is name, as a user opens it.
void openFolder(const std::string& name) {
    HWND list = folderList();
    const Names shown = entries(list);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Only the part before a '|' is compared, as an entry may carry more text behind its
        // display name. Without a '|' the find gives npos and the whole entry is compared.
        if (shown[i].compare(0, shown[i].find('|'), name) != 0) continue;
        SendMessageA(list, LB_SETTOPINDEX, i, 0);
        EXPECT_TRUE(kxinput::clickEntry(list, static_cast<int>(i), true));
        return;
    }
    // A missing folder is recorded as a failure without stopping the script, so its later steps
    // can still close the picker.
    ADD_FAILURE() << "no folder entry " << name;
}

// The click is posted, not sent, so the step that asks for it returns before the picker closes.
// Buttons count from 1.
void pressButton(int k) { PostMessageA(control(KXPICK_ID_BUTTON_BASE + k), BM_CLICK, 0, 0); }

int panePixels(COLORREF colour) {
    HWND pane = previewPane();
    // No pane counts as no pixels, so the checks for zero hold for pickers without a preview too.
    if (!pane) return 0;
    const kxtest::Capture shot = kxtest::captureClient(pane);
    return shot.count(RECT{0, 0, shot.width(), shot.height()}, colour);
}

// An empty path, a missing file and a folder all give false. This is how the tests tell a returned
// file from a folder with a mask.
bool isFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string lowered(std::string text) {
    // CharLowerA changes the text in place and follows the system's ANSI code page, so it also
    // lowers accented letters, unlike the ordering below, which folds only ASCII.
    CharLowerA(text.data());
    return text;
}

// Names as the file list orders them: ASCII letters folded, every other byte as it is.
bool listOrder(const std::string& a, const std::string& b) {
    const auto fold = [](char c) {
        // Without the unsigned cast a byte such as 0xE9 could be negative and sort before the
        // letters. As 233 it comes after "Z", which is 90. Folding goes to upper case, so "_" with
        // 95 sorts after every letter.
        const auto u = static_cast<unsigned char>(c);
        return u >= 'a' && u <= 'z' ? u - 32 : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
}

// What the file list shows for the patterns, by the platform's own search of each: the files
// any of them finds, once, lower-cased, in the list's order.
Names platformListing(const std::string& folder, const Names& patterns) {
    // The set holds lower-cased names, so a file that two patterns find is kept once.
    std::set<std::string> found;
    for (const std::string& pattern : patterns) {
        WIN32_FIND_DATAA data{};
        const HANDLE search = FindFirstFileA((folder + pattern).c_str(), &data);
        // A pattern without any match adds nothing, so "*.NONE" gives an empty list and not an
        // error.
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const DWORD low = data.dwFileAttributes & 0xFF;
            // Only the low attribute byte counts: plain, read-only and archive files stay, while
            // hidden files, system files and folders are dropped. The continue jumps to the loop
            // condition, so the next file is still fetched.
            if (data.cFileName[0] == '.' || (low != 0 && low != 1 && low != 0x20 && low != 0x21))
                continue;
            found.insert(lowered(data.cFileName));
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    Names names(found.begin(), found.end());
    std::sort(names.begin(), names.end(), listOrder);
    return names;
}

std::string solidBitmap(const TempFolder& folder, const std::string& name) {
    using namespace kxtest::pictures;
    // One flat colour over the whole 60 by 40 picture lets panePixels recognise it however the
    // preview scales it.
    const std::string path = folder.path() + name;
    std::string error;
    EXPECT_TRUE(encode(path, GUID_ContainerFormatBmp,
                       {bgr24(60, 40, [](UINT, UINT) { return kPicture; })}, &error))
        << error;
    return path;
}

struct Picker {
    std::string start;
    std::string filters = "All|*.*";
    std::string buttons = "Cancel|Open";
    std::string folderLabel = "Folders";
    std::string previewLabel{};
    std::string nameLabel = "Path";
    int32_t nameMode = 0;
    std::string name{};
};

struct Picked {
    // No button has the number -1, so a run that did not finish cannot pass for a pressed button.
    int32_t button = -1;
    std::string chosen;
    std::string name;
};

// The DLL, loaded once: its settings outlive each picker, as in a host.
class PickerShows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module_ = LoadLibraryA("KX32DL20.dll"); }

    void SetUp() override {
        ASSERT_NE(module_, nullptr) << "KX32DL20.dll not found beside the test program";
        pick_ = dllhost::procedure<dllhost::PickExport>(module_, "KXPICKF");
        inFile_ = dllhost::procedure<dllhost::TextExport>(module_, "KXPICKINFILE");
        lastFile_ = dllhost::procedure<dllhost::TextExport>(module_, "KXPICKLASTFILE");
        multi_ = dllhost::procedure<dllhost::OneShotExport>(module_, "KXPICKMULTI");
        ASSERT_TRUE(pick_ && inFile_ && lastFile_ && multi_);
        // The module stays loaded between tests and keeps its settings, so an index file left by
        // an earlier test would otherwise still be set here.
        forgetIndex();
    }
    void TearDown() override {
        // TearDown runs even when a fatal check in SetUp has failed. The pointer is then still
        // null and must not be called.
        if (inFile_) forgetIndex();
    }

    void forgetIndex() const {
        // Both settings are cleared together. Each gets its own empty variable, which lives
        // through the call.
        for (auto setting : {inFile_, lastFile_}) {
            kx32dl20::Variable empty("");
            setting(&empty.value, -1);
        }
    }

    Picked run(const Picker& picker, const PickerScript& script) {
        using kx32dl20::text;
        // The path starts with a text that no test expects. An empty result then shows that the
        // picker cleared the variable and did not just leave it alone.
        kx32dl20::Variable chosen("host's old path"), name(picker.name);
        Picked picked;
        // The picker's call blocks until a button is pressed, and the script acts on its windows
        // in the meantime. A script must therefore end in a button press, and the two variables
        // are read only after the call.
        kxtest::runScripted(script, [&] {
            picked.button = pick_(nullptr, text(picker.start), text("Shows"), text(picker.filters),
                                  text(picker.buttons), text("Files"), text(picker.folderLabel),
                                  text("Filter"), text(picker.previewLabel), text(picker.nameLabel),
                                  picker.nameMode, &chosen.value, &name.value);
        });
        picked.chosen = chosen.str();
        picked.name = name.str();
        return picked;
    }

    static inline HMODULE module_ = nullptr;
    dllhost::PickExport pick_ = nullptr;
    dllhost::TextExport inFile_ = nullptr;
    dllhost::TextExport lastFile_ = nullptr;
    dllhost::OneShotExport multi_ = nullptr;
};

// Every listing that leaves the list without the selected file clears the label, the preview
// and the cross, and every button returns no path; the name field keeps what the user typed.
TEST_F(PickerShows, EmptyListReturnsNoPathByAnyButton) {
    const TempFolder folder = kxtest::makeFolder("shown", {"b.txt", "ARCHIVE\\"});
    const std::string picture = solidBitmap(folder, "a.bmp");
    std::string index;
    ASSERT_TRUE(kx::buildIndexImage({"alpha"}, index));
    folder.write("CLIENTS.KXI", index);
    folder.write("alpha", "file alpha");
    const std::string filters = "All|*.*|None|*.NONE|Clients|@CLIENTS";

    struct Action {
        const char* name;
        std::function<void(PickerScript&)> steps;  // from a.bmp selected to the empty list
    };
    const Action actions[] = {
        {"a filter that matches nothing", [](PickerScript& s) { s.then([] { chooseFilter(1); }); }},
        {"an empty sub-folder", [](PickerScript& s) { s.then([] { openFolder("archive"); }); }},
        {"an index key, then a filter that matches nothing",
         [](PickerScript& s) {
             s.then([] { chooseFilter(2); })
                 .then([] {
                     ASSERT_EQ(entries(fileList()), Names{"alpha"});
                     clickEntry(fileList(), 0);
                 })
                 .then([] { chooseFilter(1); });
         }},
    };
    struct Setup {
        const char* name;
        Picker picker;
        bool multi;
        std::vector<int> buttons;
    };
    Picker labelAndPreview{.start = folder.path() + "*.*",
                           .filters = filters,
                           .buttons = "Cancel|Open|Other",
                           .previewLabel = "Preview",
                           .name = "old name"};
    Picker entry{.start = folder.path() + "*.*",
                 .filters = filters,
                 .nameLabel = "Name",
                 .nameMode = 1,
                 .name = "old name"};
    Picker entryAndPreview = entry;
    entryAndPreview.previewLabel = "Preview";
    const Setup setups[] = {
        {"path label and preview", labelAndPreview, false, {1, 2, 3}},
        {"name entry", entry, false, {2}},
        {"name entry and preview", entryAndPreview, false, {2}},
        {"multi-select", labelAndPreview, true, {2}},
    };
    for (const Setup& setup : setups) {
        for (const Action& action : actions) {
            for (int button : setup.buttons) {
                SCOPED_TRACE(std::string(setup.name) + ", " + action.name + ", button " +
                             std::to_string(button));
                forgetIndex();
                if (setup.multi) multi_(-1);
                const bool preview = !setup.picker.previewLabel.empty();
                const bool label = setup.picker.nameMode == 0;
                PickerScript script;
                script.then([&] {
                    ASSERT_EQ(kxtest::listText(fileList(), 0), "a.bmp");
                    clickEntry(fileList(), 0);
                });
                if (!label) {
                    // In name entry a double-click copies the name and crosses the preview.
                    script.then([] { SetFocus(nameField()); }).text("typed.txt");
                    if (preview) script.then([] { kxinput::clickEntry(fileList(), 0, true); });
                }
                script.then([&] {
                    if (label) {
                        ASSERT_EQ(windowText(nameField()), lowered(" " + picture));
                    }
                    if (preview) {
                        EXPECT_GT(panePixels(kPicture), 0) << "the picture shows";
                    }
                    if (preview && !label) {
                        EXPECT_GT(panePixels(kCross), 0) << "crossed";
                    }
                });
                std::string typed;
                script.then([&] { typed = windowText(nameField()); });
                action.steps(script);
                script.then([&] {
                    EXPECT_EQ(entries(fileList()), Names{});
                    if (label) {
                        EXPECT_EQ(windowText(nameField()), " ");
                    }
                    if (!label) {
                        EXPECT_EQ(windowText(nameField()), typed);
                    }
                    EXPECT_EQ(panePixels(kPicture), 0) << "the preview shows no picture";
                    EXPECT_EQ(panePixels(kCross), 0) << "nor the cross";
                });
                script.then([button] { pressButton(button); });
                const Picked picked = run(setup.picker, script);
                EXPECT_EQ(picked.button, button);
                if (preview && !label) {
                    // This picker returns its folder and mask, which name no file.
                    EXPECT_FALSE(isFile(picked.chosen)) << picked.chosen;
                } else {
                    EXPECT_EQ(picked.chosen, "");
                }
                EXPECT_EQ(picked.name, label ? "old name" : typed);
                if (!label) {
                    EXPECT_NE(typed, "old name") << "the field was written";
                }
            }
        }
    }
}

// Each filter mask lists what the platform's own search of its patterns finds, from one folder
// search per visit (the picker's start, each filter change, each folder opened); the chosen file
// of a mask of several patterns is returned.
TEST_F(PickerShows, FilterMasksListWhatThePlatformFindsWithOneSearchEach) {
    const TempFolder folder = kxtest::makeFolder("masks", {"Sunset.jpg",
                                                           "Ocean.png",
                                                           "Garden.bmp",
                                                           "Blossom.gif",
                                                           "Notes.txt",
                                                           "README.TXT",
                                                           "photo.jpeg",
                                                           "page.html",
                                                           "readme",
                                                           "x.txt.bak",
                                                           "caf\xE9.txt",
                                                           {"hidden.jpg", FILE_ATTRIBUTE_HIDDEN},
                                                           {"ro.txt", FILE_ATTRIBUTE_READONLY},
                                                           "sub\\",
                                                           "sub\\inner.jpg"});
    struct Row {
        std::string mask;
        Names patterns;  // what the platform searches for it
    };
    const Row rows[] = {
        {"*.*", {"*.*"}},
        {"*.JPG;*.PNG;*.BMP;*.GIF", {"*.JPG", "*.PNG", "*.BMP", "*.GIF"}},
        {"*.TXT", {"*.TXT"}},
        {"*.htm", {"*.htm"}},
        {"*.jpe", {"*.jpe"}},
        {"readme", {"readme"}},
        // Not "*.": Wine's search lists every file for it, the file system's rules the names
        // without an extension (the unit tests hold that mask).
        {"readme.*", {"readme.*"}},
        {"CAF\xC9.*", {"CAF\xC9.*"}},
        {"*.JPG ; *.jpg;;O*", {"*.JPG", "O*"}},
        {"*.*;*.BMP", {"*.*"}},
        {"*.NONE", {"*.NONE"}},
    };
    std::string filters;
    for (size_t i = 0; i < std::size(rows); ++i) {
        filters += (i ? "|F" : "F") + std::to_string(i) + "|" + rows[i].mask;
    }
    kxtest::SearchCounter counter(module_);
    ASSERT_TRUE(counter.patched()) << "the DLL imports no search call that is counted";

    PickerScript script;
    script.then([&] {
        EXPECT_EQ(counter.count(), 1) << "the picker's start";
        EXPECT_EQ(entries(fileList()), platformListing(folder.path(), {"*.*"}));
    });
    long beforeRows = 0;
    script.then([&] { beforeRows = counter.count(); });
    for (size_t i = 1; i <= std::size(rows); ++i) {
        const size_t item = i % std::size(rows);
        script.then([&, item] {
            SCOPED_TRACE("mask " + rows[item].mask);
            chooseFilter(static_cast<int>(item));
            // Listed at once from the folder's last search; a new one confirms it meanwhile.
            const Names expected = platformListing(folder.path(), rows[item].patterns);
            EXPECT_EQ(entries(fileList()), expected);
            if (item == 1) {
                EXPECT_EQ(expected.size(), 4u) << "the four pictures";
            }
        });
    }
    long beforeOpening = 0;
    script
        .then(
            [&] {
                EXPECT_EQ(counter.count() - beforeRows, static_cast<long>(std::size(rows)))
                    << "one search confirming each filter change";
            },
            300)
        .then([&] {
            beforeOpening = counter.count();
            openFolder("sub");
        })
        .then([&] {
            EXPECT_EQ(counter.count() - beforeOpening, 1) << "a folder opened";
            EXPECT_EQ(entries(fileList()), Names{"inner.jpg"});
        });
    script
        .then([] {
            chooseFilter(1);
            ASSERT_EQ(entries(fileList()), Names{"inner.jpg"});
            clickEntry(fileList(), 0);
        })
        .then([] { pressButton(2); });
    const Picked picked = run({.start = folder.path() + "*.*", .filters = filters}, script);
    EXPECT_EQ(picked.button, 2);
    EXPECT_EQ(picked.chosen, folder.path() + "sub\\inner.jpg");
    EXPECT_TRUE(isFile(picked.chosen));
}

// The file chosen under a mask of several patterns is the file returned, in name mode 2 too:
// there each name is listed without its extension and returns with its own.
TEST_F(PickerShows, SeveralPatternsReturnTheChosenFile) {
    const TempFolder folder = kxtest::makeFolder(
        "several", {"Sunset.jpg", "Ocean.png", "Garden.bmp", "Blossom.gif", "Notes.txt"});
    std::string index;
    ASSERT_TRUE(kx::buildIndexImage({"alpha", "beta"}, index));
    folder.write("KEYS;.TXT", index);  // what "@KEYS;*.TXT" names: the text after "@", no "*"
    folder.write("beta", "file beta");
    const std::string filters =
        "All|*.*|Pictures|*.JPG;*.PNG;*.BMP;*.GIF|PNG|*.PNG|Mixed|*.PNG;O*|Keys|@KEYS;*.TXT";
    struct Row {
        const char* name;
        int32_t nameMode;
        std::vector<int> filters;  // chosen in turn
        Names listed;
        std::string choose, file;
    };
    const Row rows[] = {
        {"several patterns",
         0,
         {1},
         {"blossom.gif", "garden.bmp", "ocean.png", "sunset.jpg"},
         "garden.bmp",
         "garden.bmp"},
        {"several patterns, name mode 2",
         2,
         {1},
         {"Blossom", "Garden", "Ocean", "Sunset"},
         "Sunset",
         "Sunset.jpg"},
        {"after one pattern, name mode 2",
         2,
         {2, 1},
         {"Blossom", "Garden", "Ocean", "Sunset"},
         "Blossom",
         "Blossom.gif"},
        {"one pattern, name mode 2", 2, {1, 2}, {"Ocean"}, "Ocean", "Ocean.png"},
        {"overlapping patterns list a file once", 0, {3}, {"ocean.png"}, "ocean.png", "ocean.png"},
        // A mask with the index-file marker names one index file, its semicolon included.
        {"index-file mask", 0, {4}, {"alpha", "beta "}, "beta ", "beta"},  // keys as stored
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PickerScript script;
        for (int item : row.filters) script.then([item] { chooseFilter(item); });
        script.then([&] {
            EXPECT_EQ(entries(fileList()), row.listed);
            clickEntry(fileList(), fileEntry(row.choose));
        });
        script.then([] { pressButton(2); });
        forgetIndex();
        Picker picker{.start = folder.path() + "*.*",
                      .filters = filters,
                      .nameLabel = "Name",
                      .nameMode = row.nameMode};
        const Picked picked = run(picker, script);
        EXPECT_EQ(picked.button, 2);
        EXPECT_EQ(picked.chosen, folder.path() + row.file);
        EXPECT_TRUE(isFile(picked.chosen)) << picked.chosen;
    }
}

// Tab into the name field selects its whole text, so typing replaces it; a click places the
// caret and selects nothing.
TEST_F(PickerShows, NameFieldReachedByTabSelectsItsText) {
    const TempFolder folder = kxtest::makeFolder("namefield", {"a.txt"});
    const std::string old = "budget 2024.xls";
    const auto selection = [] {
        // EM_GETSEL writes the start and the end through the two pointers. Equal values mean a
        // caret with nothing selected.
        DWORD start = 0, end = 0;
        SendMessageA(nameField(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::make_pair(start, end);
    };
    const auto whole = [&] {
        // The whole text runs from 0 to its length, which is (0, 15) for "budget 2024.xls" and (0,
        // 9) for "cover.jpg".
        return std::make_pair(DWORD{0}, DWORD(windowText(nameField()).size()));
    };
    PickerScript script;
    // The three Tabs depend on the default folder label: they go from the file list to the folder
    // list, the filter box and then the name field. Without a folder list there would be one
    // fewer.
    script.then([] { ASSERT_EQ(GetFocus(), fileList()); })
        .key(VK_TAB)
        .key(VK_TAB)
        .key(VK_TAB)
        .then([&] {
            ASSERT_EQ(GetFocus(), nameField()) << "three Tabs from the file list";
            EXPECT_EQ(windowText(nameField()), old);
            EXPECT_EQ(selection(), whole());
        })
        .text("cover.jpg")
        .then([] { EXPECT_EQ(windowText(nameField()), "cover.jpg"); })
        .key(VK_TAB)
        .shiftTab()
        .then([&] {
            ASSERT_EQ(GetFocus(), nameField()) << "Shift+Tab back from the first button";
            EXPECT_EQ(selection(), whole());
        })
        .key(VK_TAB)
        .then([] {
            // A click at the field's left edge, as the mouse gets there.
            RECT box{};
            GetClientRect(nameField(), &box);
            // The point is 1 pixel from the left edge at half the height, before the first
            // character, so the caret must land at 0. The field lost the focus to the Tab before
            // this step, so the click is what brings it back.
            const LPARAM at = MAKELPARAM(1, (box.top + box.bottom) / 2);
            PostMessageA(nameField(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(nameField(), WM_LBUTTONUP, 0, at);
        })
        .then([&] {
            ASSERT_EQ(GetFocus(), nameField());
            EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{0}));
        })
        .then([] { pressButton(2); });
    const Picked picked = run(
        {.start = folder.path() + "*.*", .nameLabel = "Name", .nameMode = 1, .name = old}, script);
    EXPECT_EQ(picked.button, 2);
    EXPECT_EQ(picked.name, "cover.jpg");
    // The script does not click in the file list, yet the only file comes back as the path, while
    // the typed name is returned separately.
    EXPECT_EQ(picked.chosen, folder.path() + "a.txt");
    EXPECT_TRUE(isFile(picked.chosen));
}

// Backspace in either list opens the parent folder; in the name field it edits, in the filter
// box and at a drive's root it opens nothing.
TEST_F(PickerShows, BackspaceInAListOpensTheParentFolder) {
    const TempFolder top = kxtest::makeFolder(
        "back", {"top.txt", "mid\\", "mid\\mid.txt", "mid\\low\\", "mid\\low\\low.txt"});
    kxtest::SearchCounter counter(module_);
    ASSERT_TRUE(counter.patched());
    long searches = 0;
    // This makes a script step from a lookup function and not from a window handle, because the
    // windows do not exist yet when the script is put together.
    const auto back = [](HWND (*window)()) {
        return [window] {
            SetFocus(window());
            if (window == nameField)
                SendMessageA(window(), EM_SETSEL, 100, 100);  // caret at the end
            // The key is posted and handled only after the step has returned, so its effect is
            // checked in a step of its own.
            kxinput::postKey(window(), VK_BACK);
        };
    };
    PickerScript script;
    script.then([] { EXPECT_EQ(entries(fileList()), Names{"low.txt"}); })
        .then(back(fileList))
        .then([] { EXPECT_EQ(entries(fileList()), Names{"mid.txt"}) << "from the file list"; })
        .then(back(folderList))
        .then([&] {
            EXPECT_EQ(entries(fileList()), Names{"top.txt"}) << "from the folder list";
            // The count is kept after the two moves up. Backspace in the name field and in the
            // filter box must leave it unchanged, which shows that no folder was read again.
            searches = counter.count();
        })
        .then(back(nameField))
        .then(back(filterBox))
        .then([&] {
            EXPECT_EQ(entries(fileList()), Names{"top.txt"}) << "name field and filter box";
            EXPECT_EQ(counter.count(), searches);
            EXPECT_EQ(windowText(nameField()), "kee") << "the name field edits";
            clickEntry(fileList(), 0);
        })
        .then([] { pressButton(2); });
    // The start is two folders below the top, so that each list can go up once: from "low" to
    // "mid" by the file list and from "mid" to the top by the folder list.
    const Picked picked = run(
        {.start = top.path() + "mid\\low\\*.*", .nameLabel = "Name", .nameMode = 1, .name = "keep"},
        script);
    EXPECT_EQ(picked.chosen, top.path() + "top.txt");
    EXPECT_TRUE(isFile(picked.chosen));
    EXPECT_EQ(picked.name, "kee");

    // At a drive's root neither list changes and nothing is searched.
    Names files, folders;
    PickerScript atRoot;
    atRoot
        .then([&] {
            // What lies in the root of the drive differs between machines, so both lists are read
            // first and later compared with themselves.
            files = entries(fileList());
            folders = entries(folderList());
            searches = counter.count();
        })
        .then(back(fileList))
        .then(back(folderList))
        .then([&] {
            EXPECT_EQ(entries(fileList()), files);
            EXPECT_EQ(entries(folderList()), folders);
            EXPECT_EQ(counter.count(), searches);
        })
        .then([] { pressButton(1); });
    const Picked root = run({.start = "C:\\*.*"}, atRoot);
    EXPECT_EQ(root.button, 1);
}

}  // namespace
