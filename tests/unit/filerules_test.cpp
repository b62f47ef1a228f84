/*
 * Checks the rules for lists of files and folders: which files are accepted, how names are
 * ordered, how a folder entry carries its kind, and how a path is turned into a label. Most tests
 * are tables of input and expected output. Folder entries are both written and read, by
 * folderItemText and parseFolderItemText, and the two must agree on the format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filerules.h"

namespace {

using Names = std::vector<std::string>;

// A DOS code page's letters: the rules upper- and lower-case through the map they are given.
kx::CaseMap dosPage() {
    kx::CodePageCases cases;
    for (int b = 0; b < 256; ++b) cases.lowerOf[b] = cases.upperOf[b] = b;
    const int pairs[][2] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                            {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
    for (const auto& pair : pairs) {
        cases.lowerOf[pair[0]] = pair[1];
        cases.upperOf[pair[1]] = pair[0];
    }
    return kx::makeCaseMap(cases);
}
const kx::CaseMap kSevenPairs = dosPage();

// Only the low byte counts, and in it only 0x01 and 0x20 may be set: 0x121 passes because its low
// byte is 0x21, while 0x2080 fails on 0x80. A low byte of zero passes.
TEST(FileRules, AttributeBytes) {
    struct Row {
        std::uint32_t attributes;
        bool accepted;
    };
    const Row rows[] = {
        {0x00, true},    {0x01, true},       {0x20, true},        {0x21, true},  {0x02, false},
        {0x04, false},   {0x10, false},      {0x22, false},       {0x80, false}, {0x11, false},
        {0x31, false},   {0xA1, false},      {0x121, true},       {0x800, true}, {0x2020, true},
        {0x2080, false}, {0xFFFFFF21, true}, {0xFFFFFFFF, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.attributes);
        EXPECT_EQ(kx::fileAttributesAccepted(row.attributes), row.accepted);
    }
}

// The text from the last dot on is upper-cased, given a bar and looked for inside the list, so
// photo.bak gives .BAK|. Being a plain search, it finds .P| inside Q.P|. The list itself isn't
// folded, so an entry in lower case matches nothing. A set include list overrides the exclude list
// and refuses names without a dot.
TEST(FileRules, IncludeAndExcludeLists) {
    struct Row {
        const char* name;
        const char* file;
        const char* excluded;
        const char* included;
        bool accepted;
    };
    const Row rows[] = {
        {"no lists", "photo.jpg", "", "", true},
        {"excluded, probe upper-cased", "photo.bak", ".BAK|", "", false},
        {"exclude list of other types", "photo.jpg", ".BAK|.TMP|", "", true},
        {"include decides alone", "a.bmp", ".BMP|", ".BMP|", true},
        {"include list without the type", "a.jpg", "", ".BMP|.GIF|", false},
        {"include list with the type", "a.GIF", "", ".BMP|.GIF|", true},
        {"no dot, exclude only", "readme", ".BAK|", "", true},
        {"no dot, include set", "readme", "", ".BMP|", false},
        {"lower-case include lets nothing through", "a.bmp", "", ".bmp|", false},
        {"lower-case exclude excludes nothing", "a.bak", ".bak|", "", true},
        {"last dot counts", "archive.gif.bak", "", ".GIF|", false},
        {"probe needs its bar", "a.BM", "", ".BMP|", false},
        {"probe matches anywhere in the list", "a.MP", "", ".BMP|", false},
        {"suffix of an entry is a match", "x.P", "", "Q.P|", true},
        {"bar-only exclude list excludes nothing", "a.txt", "|", "", true},
        {"trailing dot", "name.", ".|", "", false},
        {"code-page letters upper-cased", "a.\x87", ".\x80|", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::fileExtensionAccepted(row.file, row.excluded, row.included, kSevenPairs),
                  row.accepted);
    }
}

// Names compare by unsigned bytes as if upper-cased. That puts abc before _tmp, as A is 0x41 and
// the underscore 0x5F; folding to lower case would reverse them. Element 0 is left out of the sort
// and keeps its place.
TEST(FileRules, FileNamesSortFoldingAsciiOnly) {
    struct Row {
        const char* name;
        Names given, sorted;
    };
    const Row rows[] = {
        {"case folded", {"", "b.txt", "A.TXT", "c.txt"}, {"", "A.TXT", "b.txt", "c.txt"}},
        {"prefix first", {"", "ab", "a", "abc"}, {"", "a", "ab", "abc"}},
        {"underscore after letters", {"", "_tmp", "abc"}, {"", "abc", "_tmp"}},
        {"unsigned bytes", {"", "\xE9t\xE9", "zed"}, {"", "zed", "\xE9t\xE9"}},
        {"accented pairs not folded", {"", "\x87", "\x80"}, {"", "\x80", "\x87"}},
        {"element 0 stays", {"zzz", "b", "a"}, {"zzz", "a", "b"}},
        {"empty", {}, {}},
        {"only element 0", {""}, {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Names names = row.given;
        kx::sortFileNames(names);
        EXPECT_EQ(names, row.sorted);
    }
    // Names that differ only in ASCII case are equal, so neither may come before the other; a
    // comparison used for sorting has to keep to that.
    EXPECT_FALSE(kx::fileNameLess("a.TXT", "A.txt"));
    EXPECT_FALSE(kx::fileNameLess("A.txt", "a.TXT"));
}

// Without folding, _tmp at 0x5F precedes abc at 0x61, the reverse of the file order. The parent
// entry gets no special place: its dot is 0x2E, after the hyphen at 0x2D and before the digits.
TEST(FileRules, FolderNamesSortByPlainBytes) {
    struct Row {
        const char* name;
        Names given, sorted;
    };
    const Row rows[] = {
        {"_tmp before abc", {"", "abc", "_tmp"}, {"", "_tmp", "abc"}},
        {"-old before the parent", {"", "..", "-old", "new"}, {"", "-old", "..", "new"}},
        {"parent before digits and letters", {"", "old", "2020", ".."}, {"", "..", "2020", "old"}},
        {"no case folding", {"", "b", "B", "a"}, {"", "B", "a", "b"}},
        {"prefix first", {"", "pics2", "pics"}, {"", "pics", "pics2"}},
        {"high bytes last", {"", "\xA4", "z"}, {"", "z", "\xA4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Names names = row.given;
        kx::sortFolderNames(names);
        EXPECT_EQ(names, row.sorted);
    }
}

// Spaces and zeros are cut in any mixture, but only at the end; a zero inside the key and a tab
// stay. Lengths are given so that the literals keep their zeros.
TEST(FileRules, KeysLoseTrailingSpacesAndZeros) {
    struct Row {
        std::string key, trimmed;
    };
    const Row rows[] = {
        {"KEY   ", "KEY"},  {std::string("KEY \0 \0", 7), "KEY"},
        {"  KEY", "  KEY"}, {std::string("A\0B  ", 5), std::string("A\0B", 3)},
        {"    ", ""},       {"", ""},
        {"KEY\t", "KEY\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(kx::trimKey(row.key), row.trimmed);
    }
}

// The byte is judged by range alone: below 0x43 gives 7, from there to 0x60 gives 8, and above
// that 9. Letter case therefore matters, and bytes that are no letters still get a code.
TEST(FolderItems, DriveCodes) {
    struct Row {
        unsigned char drive, code;
    };
    const Row rows[] = {{'A', 7}, {'B', 7},  {'C', 8},  {'Z', 8},  {0x60, 8}, {'a', 9}, {'d', 9},
                        {'z', 9}, {0x00, 7}, {0x42, 7}, {0x43, 8}, {0x61, 9}, {0xFF, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.drive));
        EXPECT_EQ(kx::driveItemCode(row.drive), row.code);
    }
}

TEST(FolderItems, EntryBytes) {
    EXPECT_EQ(kx::folderItemText("C", kx::kCodeDriveUpper), std::string("C\x7C\x08"));
    EXPECT_EQ(kx::folderItemText("pics", kx::kCodeFolder), std::string("pics\x7C\x0B"));
    EXPECT_EQ(kx::folderItemText("", kx::kCodeParent), std::string("|\x0A"));
}

// The name ends at the first bar, and the code is the first byte between it and a second bar or
// the end. With nothing there the code is -1, so a high byte must be read as unsigned: 0xF0 gives
// 240, not -16.
TEST(FolderItems, ParsedAsTheItemDrawingReadsThem) {
    struct Row {
        const char* name;
        std::string text;
        std::string itemName;
        int code;
    };
    const Row rows[] = {
        {"drive", "C|\x08", "C", 8},
        {"folder", "pics|\x0B", "pics", 11},
        {"padded with spaces and zeros", std::string("PICS|\x0A  \0\0", 10), "PICS", 10},
        {"no bar", "plain", "plain", -1},
        {"empty code part", "name|", "name", -1},
        {"second bar ends the code part", "name||x", "name", -1},
        {"longer code part uses its first byte", "n|\x09zz|q", "n", 9},
        {"empty text", "", "", -1},
        {"bar only", "|", "", -1},
        {"high byte code", "n|\xF0", "n", 0xF0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kx::FolderItem item = kx::parseFolderItemText(row.text);
        EXPECT_EQ(item.name, row.itemName);
        EXPECT_EQ(item.code, row.code);
    }
}

TEST(FolderItems, RoundTrip) {
    for (unsigned char code = kx::kCodeDriveAB; code <= kx::kCodeFolder; ++code) {
        SCOPED_TRACE(int(code));
        const kx::FolderItem item = kx::parseFolderItemText(kx::folderItemText("name", code));
        EXPECT_EQ(item.name, "name");
        EXPECT_EQ(item.code, code);
    }
}

// Windows labels read a single ampersand as the mark of a shortcut key and a double one as a
// literal ampersand. Doubling ignores what is already there, so a&&b ends up with four.
TEST(PathLabel, SpaceLowerCaseAndEveryAmpersandDoubled) {
    struct Row {
        const char* name;
        std::string path, label;
    };
    const Row rows[] = {
        {"plain path", "C:\\Pics\\beach.bmp", " c:\\pics\\beach.bmp"},
        {"dot ampersand", "c:\\pics\\a.&b", " c:\\pics\\a.&&b"},
        {"ampersand without a dot", "C:\\R&D\\x.bmp", " c:\\r&&d\\x.bmp"},
        {"two ampersands", "a&&b", " a&&&&b"},
        {"ampersand at the end", "a&", " a&&"},
        {"empty", "", " "},
        {"code-page letters lowered", "\x80\x9A", " \x87\x81"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::pathLabelText(row.path, kSevenPairs), row.label);
    }
}

TEST(PathLabel, LongTextOfAmpersands) {
    const std::string amps(64 * 1024, '&');
    const std::string label = kx::pathLabelText(amps, kSevenPairs);
    // The leading space plus two bytes for each ampersand make 131073; the search below starts at
    // 1 to skip that space.
    ASSERT_EQ(label.size(), 1 + 2 * amps.size());
    EXPECT_EQ(label.find_first_not_of('&', 1), std::string::npos);
}

}  // namespace
