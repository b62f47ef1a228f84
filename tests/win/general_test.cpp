// The general library: drives, attribute bits, picture fitting, the wait cursor and the
// index-file naming rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "general/general.h"

namespace {

// The equal count, the check that each letter is present and the strictly rising order together
// prove that the list names exactly the drives of the system's bit mask.
TEST(DriveList, OneBytePerDriveInOrderWithFixedDisksInUpperCase) {
    const std::string drives = KXDSKLIST();
    const DWORD present = GetLogicalDrives();
    int expectedCount = 0;
    // Bit 0 stands for A: and bit 25 for Z:, so adding up the bits counts the drives.
    for (int i = 0; i < 26; ++i) expectedCount += (present >> i) & 1;
    ASSERT_EQ(static_cast<int>(drives.size()), expectedCount);

    char previous = 0;
    for (char byte : drives) {
        SCOPED_TRACE(std::string(1, byte));
        // The case of a byte carries the drive kind, so it is folded away before the letter is
        // checked: 'd' becomes 'D'.
        const char letter = static_cast<char>(byte >= 'a' ? byte - 'a' + 'A' : byte);
        ASSERT_TRUE(letter >= 'A' && letter <= 'Z');
        // For 'C' the shift is 2, which tests the bit with value 4.
        EXPECT_TRUE(present & (1u << (letter - 'A'))) << "a drive that is present";
        EXPECT_GT(letter, previous) << "in drive order, each once";
        previous = letter;
        const char root[] = {letter, ':', '\\', '\0'};
        // Checked in both directions: an upper-case byte must be a fixed disk, and a lower-case
        // one must not be.
        EXPECT_EQ(byte == letter, GetDriveTypeA(root) == DRIVE_FIXED);
    }
    // The prefix's C: and the root Z: are fixed disks under Wine.
    EXPECT_NE(drives.find('C'), std::string::npos);
    EXPECT_NE(drives.find('Z'), std::string::npos);
}

TEST(AttributeTest, MinusOneExactlyWhenEveryBitOfTheMaskIsSet) {
    struct Row {
        std::uint32_t value, mask;
        int expected;
    };
    // A partial match is not enough: 0x10 against mask 0x12 gives 0. An empty mask also gives 0,
    // although no bit of it is missing. The value 0xFFFFFFFF, which Windows returns when
    // attributes cannot be read, still counts as having the bit set.
    const Row rows[] = {
        {FILE_ATTRIBUTE_DIRECTORY, 16, -1},
        {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 16, -1},
        {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 2, -1},
        {FILE_ATTRIBUTE_DIRECTORY, 2, 0},
        {FILE_ATTRIBUTE_ARCHIVE, 16, 0},
        {0, 16, 0},
        {0xFFFFFFFFu, 2, -1},
        {0xFFFFFFEFu, 16, 0},
        {0x12, 0x12, -1},
        {0x10, 0x12, 0},
        {0xFFFFFFFFu, 0, 0},
        {0x80000000u, 0x80000000u, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.value << " & " << row.mask);
        EXPECT_EQ(KXINSET(row.value, row.mask), row.expected);
    }
}

TEST(PictureFit, FitsCentredWithoutEnlarging) {
    struct Row {
        const char* name;
        int w, h, boxW, boxH;
        int left, top, width, height;
    };
    // 400 x 100 in a box of 200 x 150 is halved to 200 x 50, and the 100 rows left over put its
    // top at 50. Odd remainders round down: one pixel in 200 columns starts at 199 / 2 = 99. The
    // huge rows have products beyond 32 bits, such as 2000000000 * 150, so the arithmetic needs a
    // wider type.
    const Row rows[] = {
        {"wider than the box", 400, 100, 200, 150, 0, 50, 200, 50},
        {"taller than the box", 100, 300, 200, 150, 75, 0, 50, 150},
        {"both larger, same shape", 800, 600, 200, 150, 0, 0, 200, 150},
        {"smaller: kept at its size", 40, 30, 200, 150, 80, 60, 40, 30},
        {"exactly the box", 200, 150, 200, 150, 0, 0, 200, 150},
        {"one pixel", 1, 1, 200, 150, 99, 74, 1, 1},
        {"zero width", 0, 100, 200, 150, 0, 0, 0, 0},
        {"zero height", 100, 0, 200, 150, 0, 0, 0, 0},
        {"zero box", 100, 100, 0, 0, 0, 0, 0, 0},
        {"negative sizes", -40, 30, 200, -150, 0, 0, 0, 0},
        {"huge picture", 2000000000, 1000000000, 200, 150, 0, 25, 200, 100},
        {"huge square in a tall box", INT_MAX, INT_MAX, 100, 300, 0, 100, 100, 100},
        {"small picture in a huge box", 10, 10, INT_MAX, INT_MAX, 1073741818, 1073741818, 10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The outputs start at -7, a value no row expects, so a call that returned early without
        // storing its zeros would be noticed.
        int left = -7, top = -7, width = -7, height = -7;
        KXICONISE(row.w, row.h, row.boxW, row.boxH, left, top, width, height);
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(top, row.top);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

// Shapes that do not divide evenly still fit inside the box, keep the shape to a pixel and
// fill the box along one side.
TEST(PictureFit, RoundedFitsStayInsideTheBox) {
    struct Row {
        int w, h, boxW, boxH;
    };
    // 1000 x 3 in a box of 7 x 7 would be about 0.02 pixels high, yet a side may not fall below 1.
    const Row rows[] = {{300, 200, 100, 100},
                        {1000, 3, 7, 7},
                        {3, 1000, 640, 480},
                        {641, 479, 640, 480},
                        {1920, 1081, 177, 133}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.w << "x" << row.h << " in " << row.boxW << "x" << row.boxH);
        int left = 0, top = 0, width = 0, height = 0;
        KXICONISE(row.w, row.h, row.boxW, row.boxH, left, top, width, height);
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(left + width, row.boxW);
        EXPECT_LE(top + height, row.boxH);
        EXPECT_TRUE(width == row.boxW || height == row.boxH) << "fills one side";
        EXPECT_GE(width, 1);
        EXPECT_GE(height, 1);
        // Cross-multiplying compares the two shapes without division, and one pixel of height
        // shifts the result by the picture's width. For 300 x 200 fitted to 100 x 67 it is 100 *
        // 200 - 67 * 300 = -100, within the allowed 300. The cast keeps the products from
        // overflowing an int.
        const long long skew =
            static_cast<long long>(width) * row.h - static_cast<long long>(height) * row.w;
        EXPECT_LE(skew < 0 ? -skew : skew, std::max(row.w, row.h)) << "shape kept";
        // An odd remainder cannot be split evenly, so the two margins may differ by one pixel.
        EXPECT_LE(std::abs((row.boxW - width) - 2 * left), 1) << "centred across";
        EXPECT_LE(std::abs((row.boxH - height) - 2 * top), 1) << "centred down";
    }
}

TEST(WaitCursor, ShowsTheSystemWaitCursor) {
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    // Starting from the arrow makes sure that a wait cursor left by earlier code cannot pass the
    // test.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_NE(GetCursor(), wait);
    KXCURSORWAIT();
    EXPECT_EQ(GetCursor(), wait);
}

// The marker is what a host writes into a filter mask to name an index file; ordinary masks
// must never contain it.
TEST(IndexName, KxmmnameStoresTheMarkerThatDbnameReads) {
    // The string starts with ordinary text, so a call that stored nothing would show: DBNAME finds
    // no marker in that text and returns an empty string.
    std::string marker = "previous contents";
    EXPECT_EQ(KXMMNAME(marker, 0), 1);
    ASSERT_FALSE(marker.empty());
    EXPECT_EQ(DBNAME(marker + "C:\\LISTS\\CLIENTS", 73), "C:\\LISTS\\CLIENTS.KXI");
    for (const char* mask : {"*.*", "*.TXT", "*.BMP;*.JPG", "REPORT??.DOC"}) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(std::string(mask).find(marker), std::string::npos);
        EXPECT_EQ(DBNAME(mask, 73), "");
    }
}

TEST(IndexName, DbnameDerivesThePathFromTheMask) {
    struct Row {
        const char* name;
        std::string mask;
        int code;
        std::string expected;
    };
    // 73 is the letter I, which becomes the last letter of the added extension. 0x149 has the same
    // low byte, so cutting the code down to a byte would wrongly give ".KXI"; the rule is that a
    // code that is no letter adds just ".KX". A dot in a folder name is no extension, and a path
    // left without a file name after the wildcards go gives an empty string.
    const Row rows[] = {
        {"plain path", "@C:\\LISTS\\CLIENTS", 73, "C:\\LISTS\\CLIENTS.KXI"},
        {"no marker", "*.TXT", 73, ""},
        {"empty mask", "", 73, ""},
        {"marker alone", "@", 73, ""},
        {"marker and spaces", "@   ", 73, ""},
        {"wildcards only", "@*.*", 73, ""},
        {"folder only", "@C:\\LISTS\\*.*", 73, ""},
        {"drive only", "@C:", 73, ""},
        {"own extension kept", "@C:\\LISTS\\CLIENTS.IDX", 73, "C:\\LISTS\\CLIENTS.IDX"},
        {"dot in a folder name", "@C:\\V1.0\\LIST", 73, "C:\\V1.0\\LIST.KXI"},
        {"spaces trimmed, inner kept", "  @  C:\\A B\\LIST  ", 73, "C:\\A B\\LIST.KXI"},
        {"trailing dot and space", "@C:\\LISTS\\CLIENTS. ", 73, "C:\\LISTS\\CLIENTS.KXI"},
        {"wildcards removed", "@C:\\LISTS\\CLI?NTS*", 73, "C:\\LISTS\\CLINTS.KXI"},
        {"text before the marker", "Clients @C:\\X", 73, "C:\\X.KXI"},
        {"first marker counts", "@C:\\X@Y", 73, "C:\\X@Y.KXI"},
        {"forward slashes", "@lists/clients", 73, "lists/clients.KXI"},
        {"relative name", "@CLIENTS", 73, "CLIENTS.KXI"},
        {"lower-case code", "@CLIENTS", 'i', "CLIENTS.KXI"},
        {"other letter", "@CLIENTS", 'B', "CLIENTS.KXB"},
        {"code not a letter", "@CLIENTS", 0, "CLIENTS.KX"},
        {"code out of range", "@CLIENTS", 0x149, "CLIENTS.KX"},
        {"high bytes kept", "@C:\\\x8E\x99\\\xE9T\xC9", 73, "C:\\\x8E\x99\\\xE9T\xC9.KXI"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DBNAME(row.mask, row.code), row.expected);
    }
}

}  // namespace
