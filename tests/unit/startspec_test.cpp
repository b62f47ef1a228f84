/*
 * Checks how the picker's start texts are taken apart: the path with its mask, the initial name
 * with an optional prefix, and the title with its marquee mark. The pieces fit together again in
 * composeFileMask, which puts a filter mask onto a search mask of the form that parseStartSpec
 * builds. Malformed and empty texts have defined results too, so no case expects an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "startspec.h"

namespace {

// The split is at the last backslash, which stays with the folder. What follows is the filter
// mask, or "*.*" when nothing does, and the search mask is the folder plus "*.*" whatever the
// filter says. A spec without a backslash has an empty folder.
TEST(StartSpec, FolderMasksAndFolderName) {
    struct Row {
        const char* spec;
        const char* folder;
        const char* filterMask;
        const char* searchMask;
        const char* currentFolderName;
    };
    const Row rows[] = {
        {"C:\\DATA\\*.TXT", "C:\\DATA\\", "*.TXT", "C:\\DATA\\*.*", "DATA"},
        {"C:\\DATA\\PICS\\", "C:\\DATA\\PICS\\", "*.*", "C:\\DATA\\PICS\\*.*", "PICS"},
        {"C:\\*.BMP", "C:\\", "*.BMP", "C:\\*.*", "C:"},
        {"*.GIF", "", "*.GIF", "*.*", ""},
        {"", "", "*.*", "*.*", ""},
        {"\\\\", "\\\\", "*.*", "\\\\*.*", ""},
        {"C:\\A\\\\\\x", "C:\\A\\\\\\", "x", "C:\\A\\\\\\*.*", "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spec);
        const kx::StartSpec spec = kx::parseStartSpec(row.spec);
        EXPECT_EQ(spec.folder, row.folder);
        EXPECT_EQ(spec.filterMask, row.filterMask);
        EXPECT_EQ(spec.searchMask, row.searchMask);
        EXPECT_EQ(spec.currentFolderName, row.currentFolderName);
    }
}

// Trailing backslashes are skipped first, however many there are, then the text after the previous
// one is taken. For a drive root that leaves "C:", and for backslashes alone nothing. A name
// without any backslash is returned whole.
TEST(StartSpec, LastFolderComponent) {
    struct Row {
        const char* folder;
        const char* expected;
    };
    const Row rows[] = {
        {"C:\\DATA\\PICS\\", "PICS"}, {"C:\\", "C:"}, {"", ""}, {"\\", ""}, {"pics", "pics"},
        {"\\pics\\\\", "pics"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(kx::lastFolderComponent(row.folder), row.expected);
    }
}

// Only the first bar separates, so later ones belong to the name: "a|b|c" gives "a" and "b|c".
TEST(InitialName, PrefixBeforeTheFirstBar) {
    struct Row {
        const char* text;
        bool hasPrefix;
        const char* prefix;
        const char* name;
    };
    const Row rows[] = {
        {"photo.bmp", false, "", "photo.bmp"},
        {"C:\\PICS\\b.txt|new name", true, "C:\\PICS\\b.txt", "new name"},
        {"a|b|c", true, "a", "b|c"},
        {"|", true, "", ""},
        {"|name", true, "", "name"},
        {"prefix|", true, "prefix", ""},
        {"", false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const kx::InitialName initial = kx::parseInitialName(row.text);
        // The flag is checked apart from the prefix because "|name" has a prefix that is empty,
        // while "photo.bmp" has none; the prefix text alone cannot tell them apart.
        EXPECT_EQ(initial.hasPrefix, row.hasPrefix);
        EXPECT_EQ(initial.prefix, row.prefix);
        EXPECT_EQ(initial.name, row.name);
    }
}

// Exactly one hash is removed, and only as the very first character. "##A" therefore shows "#A"
// and still moves, and a space in front of the hash turns it into ordinary text.
TEST(Title, OneLeadingHashAsksForTheMarquee) {
    struct Row {
        const char* title;
        const char* caption;
        bool marquee;
    };
    const Row rows[] = {{"Open a file", "Open a file", false},
                        {"#Open a file", "Open a file", true},
                        {"##A", "#A", true},
                        {"#", "", true},
                        {"", "", false},
                        {"A#", "A#", false},
                        {" #A", " #A", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const kx::TitleRequest request = kx::parseTitle(row.title);
        EXPECT_EQ(request.caption, row.caption);
        EXPECT_EQ(request.marquee, row.marquee);
    }
}

// The last three characters of the search mask, the length of "*.*", are replaced by the filter
// mask. A mask shorter than that, such as "ab", leaves nothing in front, and an empty filter
// leaves the bare folder.
TEST(FileMask, SearchMaskLosesItsWildcardTail) {
    struct Row {
        const char* searchMask;
        const char* filterMask;
        const char* expected;
    };
    const Row rows[] = {{"C:\\PICS\\*.*", "*.BMP", "C:\\PICS\\*.BMP"},
                        {"*.*", "*.TXT", "*.TXT"},
                        {"C:\\*.*", "", "C:\\"},
                        {"ab", "*.X", "*.X"},
                        {"", "", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.searchMask);
        EXPECT_EQ(kx::composeFileMask(row.searchMask, row.filterMask), row.expected);
    }
}

// Texts made of nothing but separators are the longest case for the scans from the end and from
// the start. All 65,536 backslashes stay in the folder, whose name is empty; of the bars, only the
// first is taken away.
TEST(StartSpec, LongTextsOfBackslashesOrBars) {
    const std::string slashes(64 * 1024, '\\');
    const kx::StartSpec spec = kx::parseStartSpec(slashes);
    EXPECT_EQ(spec.folder, slashes);
    EXPECT_EQ(spec.filterMask, "*.*");
    EXPECT_EQ(spec.currentFolderName, "");
    const std::string bars(64 * 1024, '|');
    const kx::InitialName initial = kx::parseInitialName(bars);
    EXPECT_TRUE(initial.hasPrefix);
    EXPECT_EQ(initial.prefix, "");
    EXPECT_EQ(initial.name.size(), bars.size() - 1);
}

}  // namespace
