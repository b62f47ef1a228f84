// Names that the ANSI code page carries differently (bytes 0x80-0xFF) or not at all (letters
// outside the page): every listed name, returned path and navigated folder must name the file
// or folder the user chose. Fixtures are made with the wide calls; the picker is the real DLL
// called as a host calls it, scripted from inside its loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/casetable.h"
#include "dll_host.h"
#include "folders.h"
#include "input.h"
#include "kx32dl20.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"
#include "scripted.h"

using dllhost::contentAt;
using dllhost::dllFileList;
using dllhost::dllFolderList;
using dllhost::dllFrame;
using kxtest::PickerScript;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

std::wstring toWide(const std::string& ansi) {
    wchar_t buffer[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, buffer, MAX_PATH * 2);
    return buffer;
}

// A file holding content, named by a wide name the code page may not carry.
void makeWideFile(const std::string& folder, const std::wstring& name, const std::string& content) {
    const HANDLE file = CreateFileW((toWide(folder) + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

void makeWideFolder(const std::string& folder, const std::wstring& name) {
    ASSERT_TRUE(CreateDirectoryW((toWide(folder) + name).c_str(), nullptr));
}

struct Picked {
    int32_t button = -1;
    std::string chosen;
    std::string name;
};

class CodePageNamesTest : public dllhost::PickerHostTest {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1252u) << "the fixture names are chosen for the Windows Latin page";
        dllhost::PickerHostTest::SetUp();
        if (HasFatalFailure()) return;

        // Each file holds a text of its own, so a path shows which file it opens.
        makeWideFile(dir_.path(), L"\u017Da.txt", "Z-caron");  // 0x8E under the Latin page
        makeWideFile(dir_.path(), L"\u00C9t\u00E9.txt", "E-acute");
        makeWideFile(dir_.path(), L"\u65E5\u672C.txt", "Japanese");   // not in the page
        makeWideFile(dir_.path(), L"\u03A9mega.txt", "Greek omega");  // best fit: "Omega"
        makeWideFile(dir_.path(), L"omega.txt", "Latin omega");
        makeWideFile(dir_.path(), L"plain.txt", "plain");
        makeWideFolder(dir_.path(), L"\u0160dir");  // 0x8A, lower-cased 0x9A
        makeWideFile(dir_.path(), L"\u0160dir\\in-s.txt", "inside S-caron");
        makeWideFolder(dir_.path(), L"\u65E5dir");
        makeWideFile(dir_.path(), L"\u65E5dir\\\u00C4.txt", "inside Japanese");
    }

    // One picker on the fixture folder with both lists and an entry field; steps run inside
    // it and must end it.
    Picked pick(const PickerScript& script) {
        using kx32dl20::text;
        Picked picked;
        kx32dl20::Variable chosen(""), name("");
        kxtest::runScripted(script, [&] {
            picked.button =
                pick_(nullptr, text(dir_.path() + "*.*"), text("Pick"), text("All|*.*|Text|*.TXT"),
                      text("Cancel|Open"), text("Files"), text("Folders"), text("Filter"), text(""),
                      text("Name"), 1, &chosen.value, &name.value);
        });
        picked.chosen = chosen.str();
        picked.name = name.str();
        return picked;
    }

    static PickerScript& open(PickerScript& script) {
        return script.then([] {
            PostMessageA(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0, 0);
        });
    }

    TempFolder dir_{"cpnames"};
};

const std::set<std::string> kTopContents = {"Z-caron",     "E-acute",     "Japanese",
                                            "Greek omega", "Latin omega", "plain"};

// What each entry shows, read wide: its own name, lower-cased by the page where the page pairs
// its letters, and the file it must open.
const std::map<std::wstring, std::string> kShown = {
    {L"\u017Ea.txt", "Z-caron"},       {L"\u00E9t\u00E9.txt", "E-acute"},
    {L"\u65E5\u672C.txt", "Japanese"}, {L"\u03A9mega.txt", "Greek omega"},
    {L"omega.txt", "Latin omega"},     {L"plain.txt", "plain"}};

TEST_F(CodePageNamesTest, EveryEntryShowsItsOwnNameAndReturnsAPathToThatFile) {
    std::vector<std::wstring> listed;
    PickerScript first;
    first.then([&] { listed = kxtest::listTextsWide(dllFileList()); });
    open(first);
    pick(first);
    ASSERT_EQ(listed.size(), kShown.size());
    EXPECT_EQ(std::set<std::wstring>(listed.begin(), listed.end()).size(), kShown.size());

    std::set<std::string> opened;
    for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
        const std::wstring& shown = listed[static_cast<size_t>(i)];
        SCOPED_TRACE(kxtest::utf8(shown));
        ASSERT_EQ(kShown.count(shown), 1u) << "listed by its own name";
        PickerScript script;
        script.selectEntry(dllFileList, i);
        open(script);
        const Picked picked = pick(script);
        EXPECT_EQ(picked.button, 2);
        // The name where the page carries it exactly, else the short name: either opens the
        // file the entry shows.
        const std::string exact = kxtest::narrow(shown);
        if (kxtest::wide(exact) == shown) {
            EXPECT_EQ(picked.chosen, dir_.path() + exact);
        } else {
            EXPECT_NE(picked.chosen.find('~'), std::string::npos) << picked.chosen;
        }
        EXPECT_EQ(contentAt(picked.chosen), kShown.at(shown));
        opened.insert(contentAt(picked.chosen));
    }
    // Six entries, six different files: none of them a look-alike of another.
    EXPECT_EQ(opened, kTopContents);
}

TEST_F(CodePageNamesTest, DoubleClickInNameEntryModeCopiesANameThatOpensTheFile) {
    std::set<std::string> opened;
    for (int i = 0; i < static_cast<int>(kTopContents.size()); ++i) {
        SCOPED_TRACE(i);
        PickerScript script;
        script.doubleClickEntry(dllFileList, i);
        open(script);
        const Picked picked = pick(script);
        EXPECT_EQ(picked.button, 2);
        ASSERT_FALSE(picked.name.empty());
        EXPECT_EQ(picked.name.find('?'), std::string::npos) << picked.name;
        EXPECT_EQ(picked.chosen, dir_.path() + picked.name);
        opened.insert(contentAt(dir_.path() + picked.name));
    }
    EXPECT_EQ(opened, kTopContents);
}

TEST_F(CodePageNamesTest, EveryNavigatedFolderShowsItsNameAndListsItsFiles) {
    // The sub-folder entries, found in a first picker.
    std::vector<std::wstring> folders;
    PickerScript look;
    look.then([&] { folders = kxtest::listTextsWide(dllFolderList()); });
    open(look);
    pick(look);
    std::vector<int> subFolders;
    for (int i = 0; i < static_cast<int>(folders.size()); ++i) {
        const std::wstring& text = folders[static_cast<size_t>(i)];
        if (!text.empty() && text.back() == L'\x0B') subFolders.push_back(i);
    }
    ASSERT_EQ(subFolders.size(), 2u);
    for (const wchar_t* shown : {L"\u0161dir|\x0B", L"\u65E5dir|\x0B"})
        EXPECT_NE(std::find(folders.begin(), folders.end(), shown), folders.end())
            << kxtest::utf8(shown);

    std::set<std::string> inside;
    for (const int entry : subFolders) {
        SCOPED_TRACE(kxtest::utf8(folders[static_cast<size_t>(entry)]));
        std::vector<std::wstring> files, filesAfterUp;
        PickerScript script;
        script.doubleClickEntry(dllFolderList, entry).then([&] {
            files = kxtest::listTextsWide(dllFileList());
        });
        open(script);
        const Picked picked = pick(script);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(files[0] == L"in-s.txt" || files[0] == L"\u00E4.txt") << kxtest::utf8(files[0]);
        EXPECT_EQ(picked.chosen.find('?'), std::string::npos) << picked.chosen;
        inside.insert(contentAt(picked.chosen));

        // Going back up from the folder lists the first folder's files again.
        PickerScript up;
        up.doubleClickEntry(dllFolderList, entry)
            .then([] {
                const int count = kxtest::listCount(dllFolderList());
                for (int i = 0; i < count; ++i) {
                    const std::string text = kxtest::listText(dllFolderList(), i);
                    if (!text.empty() && text.back() == '\x0A') {
                        EXPECT_TRUE(kxinput::clickEntry(dllFolderList(), i, true));
                        return;
                    }
                }
                ADD_FAILURE() << "no parent entry";
            })
            .then([&] { filesAfterUp = kxtest::listTextsWide(dllFileList()); });
        open(up);
        const Picked back = pick(up);
        EXPECT_EQ(filesAfterUp.size(), kTopContents.size());
        EXPECT_EQ(back.chosen.substr(0, dir_.path().size()), dir_.path());
        EXPECT_EQ(kTopContents.count(contentAt(back.chosen)), 1u) << back.chosen;
    }
    EXPECT_EQ(inside, (std::set<std::string>{"inside S-caron", "inside Japanese"}));
}

TEST_F(CodePageNamesTest, AFilterMaskListsTheSameFilesUnderTheSameNames) {
    std::vector<std::wstring> all, text;
    PickerScript script;
    script.then([&] { all = kxtest::listTextsWide(dllFileList()); })
        .then([] {
            HWND combo = GetDlgItem(dllFrame(), KXPICK_ID_FILTER_COMBO);
            SendMessageA(combo, CB_SETCURSEL, 1, 0);
            SendMessageA(dllFrame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILTER_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
        })
        .then([&] { text = kxtest::listTextsWide(dllFileList()); });
    open(script);
    pick(script);
    EXPECT_EQ(text, all);
    EXPECT_EQ(text.size(), kShown.size());
}

// The name chosen for one found entry, from records as the wide search fills them.
TEST(EntryNames, ItsOwnNameWhenThePageCarriesItElseItsShortNameElseNone) {
    ASSERT_EQ(GetACP(), 1252u);
    const struct Row {
        const char* name;
        const wchar_t* found;
        const wchar_t* shortName;
        bool listed;
        std::string ansi;
    } rows[] = {
        {"ASCII name", L"plain.txt", L"", true, "plain.txt"},
        {"long ASCII name with a short name", L"averylongname.txt", L"AVER~W2T.TXT", true,
         "averylongname.txt"},
        {"letter of the page", L"\u017Da.txt", L"_A~~~S15.TXT", true,
         "\x8E"
         "a.txt"},
        {"letter outside the page", L"\u03A9mega.txt", L"_MEG~SCN.TXT", true, "_MEG~SCN.TXT"},
        {"ideographs", L"\u65E5\u672C.txt", L"__~~~2CT.TXT", true, "__~~~2CT.TXT"},
        {"no short name: left out", L"\u03A9mega.txt", L"", false, ""},
        {"short name the page cannot carry either", L"\u65E5.txt", L"\u65E5~1.TXT", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lists::SearchEntries found;
        found.add(row.found, row.shortName, 0);
        const lists::FoundEntries named = lists::nameEntries(L"", found, false);
        ASSERT_EQ(named.size(), row.listed ? 1u : 0u);
        if (row.listed) {
            EXPECT_EQ(kxtest::narrow(named[0].givenName()), row.ansi);
            EXPECT_EQ(named[0].name(), row.found) << "the entry keeps its own name";
        }
    }
}

// Under the Windows Latin page every byte the map lower-cases still opens the file named with
// the byte itself, on the platform's case-insensitive file system.
TEST(ActiveCaseMap, LowerCasedNamesOpenTheSameFiles) {
    ASSERT_EQ(GetACP(), 1252u);
    const kx::CaseMap& map = activeCaseMap();
    // The DOS pairs are gone: 0x8E is Z-caron here, 0x84 a quotation mark.
    EXPECT_EQ(kx::lowerByte(0x8E, map), 0x9E);
    EXPECT_EQ(kx::upperByte(0x84, map), 0x84);
    EXPECT_EQ(kx::lowerByte(0x9A, map), 0x9A);
    EXPECT_EQ(kx::upperByte(0x9A, map), 0x8A);
    EXPECT_EQ(kx::upperByte(0xB5, map), 0xB5);  // micro sign: its capital is not in the page
    EXPECT_EQ(kx::upperByte(0xDF, map), 0xDF);  // sharp s has no one-letter capital
    EXPECT_EQ(kx::lowerByte(0xD7, map), 0xD7);  // multiplication sign

    const TempFolder dir("casemap");
    int mapped = 0;
    for (int b = 0x80; b < 0x100; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const unsigned char lower = kx::lowerByte(byte, map);
        if (lower == byte) continue;
        ++mapped;
        SCOPED_TRACE(b);
        EXPECT_EQ(kx::upperByte(lower, map), byte);
        const std::string name = std::string("x") + static_cast<char>(byte) + ".txt";
        const std::string path = dir.add(kxtest::FixtureEntry(name));
        const std::string lowered = dir.path() + "x" + static_cast<char>(lower) + ".txt";
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA(lowered.c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        FindClose(search);
        EXPECT_EQ(std::string(found.cFileName), name);
        EXPECT_TRUE(DeleteFileA(path.c_str()));
    }
    EXPECT_EQ(mapped, 30 + 4);  // C0-DE without D7, and the four pairs of 8A-9F
}

}  // namespace
