/*
 * Checks the text helpers for searching, path splitting and lists separated by a character.
 * Positions count from 1, with 0 for "not found", and lists returned by splitParts start with an
 * empty element so that their parts count from 1 as well. leadingParts is checked against
 * splitParts: splitting the shortened text must give the same first parts as splitting all of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textops.h"

namespace {

// The sign of the start picks the direction. Any negative start finds the last occurrence, as the
// row with -7 shows; from 0 or 1 the first is found, and a larger start includes its own position,
// so searching "a|b|c" from 4 finds the bar at 4. An empty pattern is never found.
TEST(TQINSTRB, Positions) {
    struct Row {
        const char* name;
        int start;
        std::string text, pattern;
        int expected;
    };
    const Row rows[] = {
        {"last backslash", -1, "C:\\DATA\\PICS\\", "\\", 13},
        {"last dot", -1, "archive.gif.bak", ".", 12},
        {"absent", -1, "readme", ".", 0},
        {"empty text", -1, "", ".", 0},
        {"empty pattern", -1, "abc", "", 0},
        {"pattern longer than text", -1, "ab", "abc", 0},
        {"whole text", -1, "abc", "abc", 1},
        {"multi-byte pattern, last", -1, "a.&b.&c", ".&", 5},
        {"first from 1", 1, "a|b|c", "|", 2},
        {"from a later start", 3, "a|b|c", "|", 4},
        {"start on the match", 4, "a|b|c", "|", 4},
        {"start past the last match", 5, "a|b|c", "|", 0},
        {"start past the end", 99, "abc", "a", 0},
        {"start 0 searches from the start", 0, "xax", "a", 2},
        {"other negative start finds the last", -7, "xaxa", "a", 4},
        {"zero bytes are data", -1, std::string("a\0b\0", 4), std::string("\0", 1), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TQINSTRB(row.start, row.text, row.pattern), row.expected);
    }
}

// Only backslashes divide a path, so one with forward slashes is all name and no folder. In a run
// of backslashes the last one counts and the others stay in the folder.
TEST(TQSPLITN, FolderKeepsItsBackslash) {
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Row rows[] = {
        {"C:\\DATA\\*.TXT", "C:\\DATA\\", "*.TXT"},
        {"C:\\DATA\\", "C:\\DATA\\", ""},
        {"*.TXT", "", "*.TXT"},
        {"", "", ""},
        {"\\", "\\", ""},
        {"C:\\a\\\\b", "C:\\a\\\\", "b"},
        {"C:/unix/style", "", "C:/unix/style"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Filled with old text to show that both outputs are assigned even when their part is
        // empty.
        std::string folder = "old", name = "old";
        TQSPLITN(row.path, folder, name);
        EXPECT_EQ(folder, row.folder);
        EXPECT_EQ(name, row.name);
    }
}

// The path is passed as input and as the folder output at once, so the name must be taken before
// the shorter folder overwrites the text.
TEST(TQSPLITN, OutputMayBeTheInput) {
    std::string path = "C:\\PICS\\a.bmp", name;
    TQSPLITN(path, path, name);
    EXPECT_EQ(path, "C:\\PICS\\");
    EXPECT_EQ(name, "a.bmp");
}

// A text with n separators gives n + 1 parts, empty ones included, behind the empty element 0:
// "a||b" has two separators and four elements. The empty text is the exception, with no parts and
// element 0 alone.
TEST(SplitParts, ElementZeroIsEmptyAndPartsFollow) {
    using Parts = std::vector<std::string>;
    struct Row {
        const char* name;
        std::string text;
        Parts expected;
    };
    const Row rows[] = {
        {"two captions", "Cancel|Open", {"", "Cancel", "Open"}},
        {"empty text has no parts", "", {""}},
        {"no separator", "OK", {"", "OK"}},
        {"separator only", "|", {"", "", ""}},
        {"trailing separator", "a|", {"", "a", ""}},
        {"leading separator", "|a", {"", "", "a"}},
        {"adjacent separators", "a||b", {"", "a", "", "b"}},
        {"filter pairs", "All|*.*|Text|*.TXT", {"", "All", "*.*", "Text", "*.TXT"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::splitParts(row.text, '|'), row.expected);
    }
}

TEST(SplitParts, LongTextsOfSeparators) {
    const std::string bars(64 * 1024, '|');
    const auto parts = kx::splitParts(bars, '|');
    // 65,536 bars give one part more than there are bars, plus element 0.
    ASSERT_EQ(parts.size(), bars.size() + 2);
    for (const auto& part : parts) ASSERT_TRUE(part.empty());
    const std::string oneLong(64 * 1024, 'x');
    const auto single = kx::splitParts(oneLong, '|');
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[1], oneLong);
}

// The cut falls before the separator that would begin one part too many. Three parts need two
// separators, so "||||" is cut to "||". With fewer parts than asked for, the text stays whole.
TEST(LeadingParts, SplittingTheFrontGivesTheFirstParts) {
    struct Row {
        const char* name;
        std::string text;
        int count;
        std::string front;
    };
    const Row rows[] = {
        {"empty", "", 3, ""},
        {"fewer parts", "A|B", 3, "A|B"},
        {"exactly as many", "A|B|C", 3, "A|B|C"},
        {"one more", "A|B|C|D", 3, "A|B|C"},
        {"empty parts count", "||||", 3, "||"},
        {"one part", "Only|x", 1, "Only"},
        {"none wanted", "A|B", 0, ""},
        {"100,000 empty parts", std::string(99999, '|'), 9, "||||||||"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string_view front = kx::leadingParts(row.text, '|', row.count);
        EXPECT_EQ(front, row.front);
        // The result points into the argument and owns nothing, so it is valid only as long as the
        // text. The start must be the same even when the front is empty.
        EXPECT_EQ(front.data(), row.text.data()) << "a view of the text's front";
        const auto all = kx::splitParts(row.text, '|');
        const auto kept = kx::splitParts(front, '|');
        // The whole text's first parts, as many as asked for when there are.
        ASSERT_EQ(kept.size(), std::min<std::size_t>(all.size(), row.count + 1u));
        for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], all[i]);
    }
}

// The position is the first match counted from 1: in "*.BMP;*.GIF" five characters and a semicolon
// come before 7. Neither an empty text nor an empty pattern gives a match.
TEST(FirstPosition, CaseSensitiveFirstOccurrence) {
    EXPECT_EQ(kx::firstPosition("*.BMP;*.GIF", "*.GIF"), 7);
    EXPECT_EQ(kx::firstPosition("*.GIF;*.GIF", "*.GIF"), 1);
    EXPECT_EQ(kx::firstPosition("*.TXT", "*.txt"), 0);
    EXPECT_EQ(kx::firstPosition("", "*.*"), 0);
    EXPECT_EQ(kx::firstPosition("abc", ""), 0);
}

}  // namespace
