// The file list's in-memory mask matching against the platform's own search: for a table of
// names and masks, the entries of one "*.*" search that a mask matches (by name or short name,
// with the active code page's case map) are exactly the entries the platform's search of that
// mask finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/casetable.h"
#include "core/codepagenames.h"
#include "dll_host.h"
#include "filemask.h"
#include "folders.h"
#include "kx32dl20.h"
#include "listframe.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"
#include "scripted.h"

using kxtest::PickerScript;
using kxtest::TempFolder;

namespace {

using NameSet = std::set<std::string>;

// Long names get short names here (the volume makes them); the rest are 8.3 already.
const char* const kNames[] = {
    "a",
    "ab",
    "abc",
    "a.b",
    "a.bc",
    "a.bcd",
    "abc.txt",
    "ABCD.TXT",
    "x.txt.bak",
    "photo.jpeg",
    "longname.txt",
    "a..b",
    "readme",
    "file.c",
    "verylongname.htmlx",
    "a b.txt",
    "name.JPG",
    "Mixed.Case.Jpg",
    "caf\xE9.txt",
    "\xC9T\xC9.DOC",
    "tilde~1.txt",
    "12345678.123",
    "notes.txtx",
    "z.TXT",
    "page.html",
};

NameSet platformFinds(const std::string& folder, const std::string& mask) {
    NameSet found;
    WIN32_FIND_DATAA data{};
    const HANDLE search = FindFirstFileA((folder + mask).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.insert(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

NameSet maskFinds(const lists::FolderScan& scan, const std::string& mask) {
    const std::u16string wideMask(kxtest::utf16(kxtest::wide(mask)));
    const kx::FileMask fileMask(wideMask, *codePageNames().upcase);
    NameSet found;
    for (const lists::FoundEntry entry : scan.entries) {
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (fileMask.matches(kxtest::utf16(entry.name), kxtest::utf16(entry.shortName)))
            found.insert(kxtest::narrow(entry.name));
    }
    return found;
}

std::string joined(const NameSet& names) {
    std::string text;
    for (const auto& name : names) text += "[" + name + "]";
    return text;
}

class FileMaskPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 1252u) << "the accented names are those of the Windows Latin page";
        dir_ = TempFolder("masks");
        for (const char* name : kNames) dir_.add(name);
        dir_.add(std::string("sub.txt\\"));
        scan_ = lists::scanFolder(kxtest::wide(dir_.path() + "*.*"), false);
        ASSERT_GE(scan_.entries.size(), std::size(kNames));
    }

    TempFolder dir_;
    lists::FolderScan scan_;
};

// The masks where Wine's search follows the file system's rules. Wine's departs from them for a
// question mark at a dot or at the end of a name ("a?" finds a, "*.???" file.c), for a final
// "*." (names without an extension) and for "*aa", "*?" and the like; the unit tests hold those
// masks, checked against the rules themselves.
TEST_F(FileMaskPlatformTest, EachMaskFindsWhatThePlatformFinds) {
    const char* const masks[] = {
        // stars and question marks
        "*",
        "*.*",
        "**",
        "*.*.*",
        "?",
        "*.TX?",
        "*.t*",
        "a*b",
        "*b",
        "x*",
        "*.b*",
        // one extension, by case, by short name
        "*.txt",
        "*.TXT",
        "*.Txt",
        "*.JPG",
        "*.jpe",
        "*.htm",
        "*.HTML",
        "*~*",
        "*~1.*",
        // a mask without a dot, a trailing dot, trailing spaces
        "a",
        "readme",
        "README",
        "abc",
        "abc.",
        "abc.*",
        "a.*",
        "*.txt.",
        "*.txt  ",
        "ABC.TXT",
        "12345678.123",
        // the code page's letters
        "CAF\xC9.*",
        "*\xE9*",
        "\xE9t\xE9.doc",
        "*.DOC",
        // nothing
        "*.none",
        "b*",
    };
    for (const char* mask : masks) {
        SCOPED_TRACE(std::string("mask ") + mask);
        const NameSet platform = platformFinds(dir_.path(), mask);
        const NameSet ours = maskFinds(scan_, mask);
        EXPECT_EQ(joined(ours), joined(platform));
    }
}

// A mask of several patterns finds what the platform's searches of its patterns find together.
TEST_F(FileMaskPlatformTest, SeveralPatternsFindWhatTheirSearchesFindTogether) {
    std::string many;
    std::vector<std::string> manyPatterns;
    for (int i = 0; i < 31; ++i) {
        manyPatterns.push_back("*.Q" + std::to_string(i));
        many += manyPatterns.back() + ";";
    }
    manyPatterns.push_back("*.DOC");
    many += "*.DOC";
    std::string longest = "*.bak ; " + many + " ; ";
    longest += std::string(255 - longest.size() - 4, ' ') + "a.b*";
    ASSERT_EQ(longest.size(), 255u);
    std::vector<std::string> longestPatterns = manyPatterns;
    longestPatterns.push_back("*.bak");
    longestPatterns.push_back("a.b*");

    struct Row {
        const char* name;
        std::string mask;
        std::vector<std::string> patterns;
    };
    const Row rows[] = {
        {"pictures", "*.JPG;*.PNG;*.BMP;*.GIF", {"*.JPG", "*.PNG", "*.BMP", "*.GIF"}},
        {"overlapping", "*.txt;a*;*.TXT", {"*.txt", "a*"}},
        {"duplicates", "*.JPG;*.jpg;*.JPG", {"*.JPG"}},
        {"spaces around the semicolons", "*.DOC ;  *.JPG ; readme", {"*.DOC", "*.JPG", "readme"}},
        {"an empty pattern", "*.DOC;;*.htm", {"*.DOC", "*.htm"}},
        {"stars among others", "*.DOC;*.*;*.JPG", {"*.*"}},
        {"32 patterns", many, manyPatterns},
        {"255 characters", longest, longestPatterns},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NameSet platform;
        for (const std::string& pattern : row.patterns) {
            const NameSet found = platformFinds(dir_.path(), pattern);
            platform.insert(found.begin(), found.end());
        }
        EXPECT_FALSE(platform.empty());
        EXPECT_EQ(joined(maskFinds(scan_, row.mask)), joined(platform));
    }
}

// A filter of several patterns with spaces around them, as a host may write it, lists what its
// patterns find: the picker a host shows, the filter chosen as a user chooses it, and the entry
// picked opens the file it names.
class SpacedFilterTest : public dllhost::PickerHostTest {};

TEST_F(SpacedFilterTest, SpacesAroundEveryPatternAreDropped) {
    const TempFolder dir("spaced");
    dir.write("photo.gif", "a GIF picture");
    dir.write("notes.txt", "a text");
    dir.write("report.doc", "a document");
    dir.write("photo.gif.bak", "a backup");

    std::vector<std::string> all, spaced;
    PickerScript script;
    script.then([&] { all = kxtest::listTexts(dllhost::dllFileList()); })
        .then([] { dllhost::dllChooseFilter(1); })
        .then([&] { spaced = kxtest::listTexts(dllhost::dllFileList()); })
        .selectEntry(dllhost::dllFileList, 0)
        .then([] {
            PostMessageA(GetDlgItem(dllhost::dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0,
                         0);
        });
    using kx32dl20::text;
    kx32dl20::Variable chosen(""), name("");
    int32_t button = -1;
    kxtest::runScripted(script, [&] {
        button = pick_(nullptr, text(dir.path() + "*.*"), text("Pick"),
                       text("All|*.*|Spaced| *.GIF ; *.TXT "), text("Cancel|Open"), text("Files"),
                       text("Folders"), text("Filter"), text(""), text("Name"), 1, &chosen.value,
                       &name.value);
    });
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(spaced, (std::vector<std::string>{"notes.txt", "photo.gif"}));
    EXPECT_EQ(button, 2);
    EXPECT_EQ(dllhost::contentAt(chosen.str()), "a text") << chosen.str();
}

}  // namespace
