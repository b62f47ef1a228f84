#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "marquee.h"

namespace {

// A title at least as wide as the limit gets no spaces, although the formula would still give 200
// / 4 = 50. One pixel narrower brings in the whole 200: (1 + 200) / 3 = 67. A space width of zero
// or less gives 0 instead of a division, and a count too large for int stops at INT_MAX.
TEST(Marquee, SpaceCount) {
    struct Row {
        const char* name;
        int limit, text, space, expected;
    };
    const Row rows[] = {
        {"narrow title", 457, 100, 4, 139},  // (457 - 100 + 200) / 4 = 139.25
        {"exact division", 300, 100, 4, 100},
        {"title as wide as the client", 300, 300, 4, 0},
        {"title wider than the client", 300, 420, 4, 0},
        {"one pixel narrower", 300, 299, 3, 67},
        {"zero space width", 300, 100, 0, 0},
        {"negative space width", 300, 100, -3, 0},
        {"extreme widths", INT_MAX, INT_MIN, 1, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::marqueeSpaceCount(row.limit, row.text, row.space), row.expected);
    }
}

// A position below the length moves on by one; at or beyond it, the next is 1. INT_MAX of INT_MAX
// must wrap before adding, as the sum would overflow.
TEST(Marquee, PositionWraps) {
    struct Row {
        int pos, length, next;
    };
    const Row rows[] = {{0, 5, 1}, {1, 5, 2}, {4, 5, 5}, {5, 5, 1},
                        {9, 5, 1}, {0, 1, 1}, {1, 1, 1}, {INT_MAX, INT_MAX, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pos << " of " << row.length);
        EXPECT_EQ(kx::nextMarqueePos(row.pos, row.length), row.next);
    }
}

// The text starts at the given position and the bytes before it follow at the end, so position 2
// of "Title  " gives "itle  T". Positions outside 1 to the length return the text unchanged.
TEST(Marquee, Rotation) {
    struct Row {
        std::string text;
        int pos;
        std::string rotated;
    };
    const Row rows[] = {
        {"Title  ", 1, "Title  "},
        {"Title  ", 2, "itle  T"},
        {"Title  ", 5, "e  Titl"},
        {"Title  ", 7, " Title "},
        {"Title  ", 8, "Title  "},
        {"Title  ", 0, "Title  "},
        {"Title  ", -3, "Title  "},
        {"", 1, ""},
        {"A", 1, "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " at " << row.pos);
        EXPECT_EQ(kx::rotateCaption(row.text, row.pos), row.rotated);
    }
}

// Every byte is 5 pixels wide, "W" 9.
int measureFixed(std::string_view text) {
    int width = 0;
    for (char c : text) width += c == 'W' ? 9 : 5;
    return width;
}

// The result is the longest front whose measured width does not exceed the limit; an equal width
// still fits. "WWa" is 9 + 9 + 5 = 23 and is kept at 23.
TEST(Marquee, FittingCutsAtTheEnd) {
    struct Row {
        const char* name;
        std::string text;
        int limit;
        std::string fitted;
    };
    const Row rows[] = {
        {"fits whole", "abcd", 20, "abcd"},
        {"cut at the end", "abcdef", 22, "abcd"},
        {"exact width", "abc", 15, "abc"},
        {"wide letters", "WWab", 23, "WWa"},
        {"narrower than the first character", "Wab", 8, ""},
        {"zero limit", "abc", 0, ""},
        {"negative limit", "abc", -5, ""},
        {"empty text", "", 10, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::fitCaption(row.text, row.limit, measureFixed), row.fitted);
    }
}

// Halving the range of 65,536 characters takes about 16 measurements, so 20 leaves a little room
// while a loop over single characters fails at once.
TEST(Marquee, LongTitleFitsWithFewMeasurements) {
    const std::string title(64 * 1024, 'x');
    int calls = 0;
    const std::string fitted = kx::fitCaption(title, 463, [&](std::string_view text) {
        ++calls;
        return measureFixed(text);
    });
    EXPECT_EQ(fitted.size(), 92u);  // 92 * 5 = 460
    EXPECT_LE(calls, 20) << "one measurement per dropped character would stall the timer";
}

// The limit counts bytes, but a two-byte character is never split. With limit 4, "abc" plus a pair
// would keep only the lead byte, so that byte goes too. A lead byte without its partner is dropped
// even below the limit.
TEST(Marquee, TitleIsCutToWholeCharacters) {
    std::array<bool, 256> single{};
    std::array<bool, 256> doubleByte{};
    doubleByte[0x82] = true;  // a lead byte, as in a Japanese page
    struct Row {
        const char* name;
        std::string title;
        std::size_t limit;
        // A reference to one of the two tables above, which therefore have to be declared before
        // the rows and outlive them.
        const std::array<bool, 256>& lead;
        std::string expected;
    };
    const Row rows[] = {
        {"short title kept", "Pictures", 255, single, "Pictures"},
        {"cut at the limit", std::string(40000, 'x'), 255, single, std::string(255, 'x')},
        {"exactly the limit", std::string(255, 'y'), 255, single, std::string(255, 'y')},
        {"pair kept whole", "ab\x82\xA0", 4, doubleByte, "ab\x82\xA0"},
        {"pair across the limit dropped", "abc\x82\xA0", 4, doubleByte, "abc"},
        {"lone lead byte at the end dropped", "ab\x82", 8, doubleByte, "ab"},
        {"same bytes in a single-byte page", "abc\x82\xA0", 4, single, "abc\x82"},
        {"empty", "", 255, single, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::cutTitle(row.title, row.limit, row.lead), row.expected);
    }
}

}  // namespace
