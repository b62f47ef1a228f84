/*
 * Checks two ways of placing a picture in an area: shrunk to fit and centred, or at its natural
 * size. Both take plain sizes and return a Box, and the extreme rows make sure that the sums in
 * between do not overflow.
 */
#include <gtest/gtest.h>

#include <climits>

#include "placement.h"

namespace {

using kx::Box;

// The tighter side sets the scale and the other is rounded: 300 x 100 in 200 x 150 becomes 200 x
// 67, with its top at (150 - 67) / 2 = 41. A side never shrinks below 1 pixel, a smaller picture
// keeps its size, and a size that is not positive gives an empty box.
TEST(Placement, FitKeepsShapeCentresAndNeverEnlarges) {
    struct Row {
        const char* name;
        int w, h, boxW, boxH;
        Box expected;
    };
    const Row rows[] = {
        {"wider than the box", 400, 100, 200, 150, {0, 50, 200, 50}},
        {"taller than the box", 100, 300, 200, 150, {75, 0, 50, 150}},
        {"same shape, larger", 800, 600, 200, 150, {0, 0, 200, 150}},
        {"smaller: natural size, centred", 40, 30, 200, 150, {80, 60, 40, 30}},
        {"exactly the box", 200, 150, 200, 150, {0, 0, 200, 150}},
        {"wider only in one side", 300, 100, 200, 150, {0, 41, 200, 67}},  // 66.67 rounds up
        {"thin sliver keeps a pixel", 10000, 1, 100, 100, {0, 49, 100, 1}},
        {"zero width", 0, 100, 200, 150, {}},
        {"negative box", 100, 100, -200, 150, {}},
        {"huge picture", 2000000000, 1000000000, 200, 150, {0, 25, 200, 100}},
        {"small in a huge box", 10, 10, INT_MAX, INT_MAX, {1073741818, 1073741818, 10, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::fitPicture(row.w, row.h, row.boxW, row.boxH), row.expected);
    }
}

// The box always has the size of the pane; only its origin moves. Spare width shifts it right by
// half, (300 - 100) / 2 = 100, but spare height shifts it up, -(200 - 50) / 2 = -75. Without spare
// room the offset is 0.
TEST(Placement, NaturalSize) {
    struct Row {
        const char* name;
        int w, h, paneW, paneH;
        int left, top, right, bottom;
    };
    const Row rows[] = {
        {"smaller picture", 100, 50, 300, 200, 100, -75, 400, 125},
        {"larger picture", 400, 300, 300, 200, 0, 0, 300, 200},
        {"odd spare room truncates", 100, 99, 201, 200, 50, -50, 251, 150},
        {"wider, not taller", 400, 50, 300, 200, 0, -75, 300, 125},
        {"extreme sizes", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, INT_MAX, -INT_MAX, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Box box = kx::naturalPlacement(row.w, row.h, row.paneW, row.paneH);
        EXPECT_EQ(box.left, row.left);
        EXPECT_EQ(box.top, row.top);
        // In the extreme row the left edge and the width are both INT_MAX, and their sum does not
        // fit an int, so the far edges are compared for real pictures only.
        if (row.w > 0) {
            EXPECT_EQ(box.right(), row.right);
            EXPECT_EQ(box.bottom(), row.bottom);
        }
        EXPECT_EQ(box.width, row.paneW);
        EXPECT_EQ(box.height, row.paneH);
    }
}

}  // namespace
