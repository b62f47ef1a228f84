#include <gtest/gtest.h>

#include <climits>

#include "layout.h"
#include "scale.h"

#include <string>

namespace {

using kx::Box;
using kx::Point;

// The button width is 40 plus the caption width, here 40 + 60 = 100, and the client area ends 10
// pixels right of the column: 204 + 100 + 10 = 314. Buttons are 20 high and start 25 apart, so the
// second has its top at 24 + 25 = 49. A narrow layout has no folder or name box and returns empty
// boxes for them.
TEST(Layout, NarrowTwoButtons) {
    const kx::PickerLayout layout = kx::computeLayout(false, 2, 60);
    EXPECT_EQ(layout.buttonWidth, 100);
    EXPECT_EQ(layout.buttonLeft, 204);
    EXPECT_EQ(layout.clientWidth, 314);
    EXPECT_EQ(layout.clientHeight, 246);
    EXPECT_EQ(layout.button(1), (Box{204, 24, 100, 20}));
    EXPECT_EQ(layout.button(2), (Box{204, 49, 100, 20}));
    EXPECT_EQ(layout.folderBox(), Box{});
    EXPECT_EQ(layout.nameBox(), Box{});
    EXPECT_EQ(layout.folderLabel(), (Point{3, 9}));
}

// The wide form moves the button column from 204 to 353, and the folder box takes the freed space.
TEST(Layout, WideTwoButtons) {
    const kx::PickerLayout layout = kx::computeLayout(true, 2, 60);
    EXPECT_EQ(layout.buttonLeft, 353);
    EXPECT_EQ(layout.clientWidth, 463);
    EXPECT_EQ(layout.button(1), (Box{353, 24, 100, 20}));
    EXPECT_EQ(layout.button(2), (Box{353, 49, 100, 20}));
    EXPECT_EQ(layout.folderBox(), (Box{204, 24, 139, 164}));
    EXPECT_EQ(layout.nameBox(), (Box{204, 210, 250, 24}));
    // The name box ends one pixel right of the button column.
    EXPECT_EQ(layout.nameBox().right(), layout.button(1).right() + 1);
    EXPECT_EQ(layout.folderLabel(), (Point{207, 9}));
}

// The pane takes what is left between the last button and the bottom of the upper boxes at 188.
// Its top is 40 + 25 per button: three buttons give 115 and a height of 188 - 115 = 73, five give
// 165 and 23. Six would start at 190, below that bottom, so there is no pane. The label still gets
// a position, 15 above where the pane would start.
TEST(Layout, PreviewPaneEndsWithTheUpperBoxes) {
    struct Row {
        const char* name;
        bool wide;
        int buttons;
        bool pane;
        Box box;
        Point label;
    };
    // BW = 100 throughout.
    const Row rows[] = {
        {"wide, three buttons", true, 3, true, {353, 115, 100, 73}, {356, 100}},
        {"narrow, three buttons", false, 3, true, {204, 115, 100, 73}, {207, 100}},
        {"wide, no buttons", true, 0, true, {353, 40, 100, 148}, {356, 25}},
        {"wide, five buttons: 23 px remain", true, 5, true, {353, 165, 100, 23}, {356, 150}},
        {"narrow, five buttons", false, 5, true, {204, 165, 100, 23}, {207, 150}},
        {"wide, six buttons: no room", true, 6, false, {}, {356, 175}},
        {"narrow, twenty buttons", false, 20, false, {}, {207, 525}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kx::PickerLayout layout = kx::computeLayout(row.wide, row.buttons, 60);
        const auto pane = layout.previewPane();
        // Both outcomes are compared first, so a pane that appears in a row without room fails
        // here and does not slip past the block below.
        ASSERT_EQ(pane.has_value(), row.pane);
        if (pane) {
            EXPECT_EQ(*pane, row.box);
            EXPECT_EQ(pane->bottom(), kx::kUpperBoxesBottom);
            EXPECT_GE(pane->height, kx::kMinPreviewHeight);
        }
        EXPECT_EQ(layout.previewLabel(), row.label);
    }
}

// Counts and widths at the ends of int must not wrap round. Comparing signs and order is enough
// for the huge case, since an overflowed sum would typically turn negative. Negative input counts
// as zero: no buttons, a width of 40 + 0, and a client width of 204 + 40 + 10 = 254.
TEST(Layout, AbsurdCountsAndWidthsStayDefined) {
    const kx::PickerLayout huge = kx::computeLayout(true, INT_MAX, INT_MAX);
    EXPECT_GT(huge.clientWidth, huge.buttonLeft);
    // Asks for the layout's own buttonCount rather than INT_MAX, so the index is one that the
    // layout itself holds.
    EXPECT_GT(huge.button(huge.buttonCount).top, 0);
    EXPECT_FALSE(huge.previewPane());
    const kx::PickerLayout negative = kx::computeLayout(false, -5, -100);
    EXPECT_EQ(negative.buttonCount, 0);
    EXPECT_EQ(negative.buttonWidth, 40);
    EXPECT_EQ(negative.clientWidth, 254);
}

// The constant has to follow the button spacing and the client height. Button 9 ends at 24 + 8 *
// 25 + 20 = 244, inside the height of 246; button 10 would end at 269. Checking both sides catches
// a constant that is too small as well as one that is too large.
TEST(Layout, ButtonsThatFitAreThoseInsideTheClientArea) {
    EXPECT_EQ(kx::kButtonsThatFit, 9);
    for (const bool wide : {false, true}) {
        const kx::PickerLayout layout = kx::computeLayout(wide, kx::kButtonsThatFit + 1, 60);
        EXPECT_LE(layout.button(kx::kButtonsThatFit).bottom(), layout.clientHeight);
        EXPECT_GT(layout.button(kx::kButtonsThatFit + 1).bottom(), layout.clientHeight);
    }
}

// The frame is centred on the reference box, then pushed back onto the screen. An owner at 900
// with width 400 gives 900 + (400 - 320) / 2 = 940, which is cut to 1024 - 320 = 704. For a frame
// larger than the screen the right and bottom limit wins, hence -100 and not 0. Halving truncates
// toward zero: 5 + (100 - 103) / 2 is 4, where rounding down would give 3.
TEST(FramePlacement, CentredThenClamped) {
    struct Row {
        const char* name;
        Box reference;
        int fw, fh, sw, sh;
        Point expected;
    };
    const Row rows[] = {
        {"centred on the owner", {100, 100, 600, 400}, 320, 270, 1024, 768, {240, 165}},
        {"odd spare room truncates", {0, 0, 101, 101}, 50, 50, 1024, 768, {25, 25}},
        {"owner at the left edge", {-300, 10, 200, 200}, 320, 100, 1024, 768, {0, 60}},
        {"owner past the right edge", {900, 700, 400, 300}, 320, 270, 1024, 768, {704, 498}},
        {"frame larger than the screen", {0, 0, 800, 600}, 900, 700, 800, 600, {-100, -100}},
        {"negative centring truncates toward zero", {5, 5, 100, 100}, 103, 103, 1024, 768, {4, 4}},
        {"screen as reference", {0, 0, 1024, 768}, 320, 270, 1024, 768, {352, 249}},
        {"extreme numbers", {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, 10, 10, 100, 100, {90, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::placeFrame(row.reference, row.fw, row.fh, row.sw, row.sh), row.expected);
    }
}

// After a change of DPI the frame takes the suggested rectangle, held to its own size at least
// and to the work area at most; the place stays while its corner is on the work area, else the
// frame moves into the area.
TEST(FramePlacement, RescaledFrameKeepsItsSizeAndItsCornerOnTheWorkArea) {
    const Box work{0, 0, 1280, 1024};
    struct Row {
        const char* name;
        Box suggested;
        int ownWidth, ownHeight;
        Box expected;
    };
    const Row rows[] = {
        {"its own size on the area", {400, 300, 880, 529}, 880, 529, {400, 300, 880, 529}},
        {"a pixel more than its own size", {363, 345, 444, 268}, 443, 268, {363, 345, 444, 268}},
        {"empty", {300, 200, 0, 0}, 443, 268, {300, 200, 443, 268}},
        {"inverted", {700, 600, -600, -550}, 443, 268, {700, 600, 443, 268}},
        {"huge", {10, 10, 30000, 30000}, 443, 268, {10, 10, 1280, 1024}},
        {"larger than the rest of the area, corner on it",
         {1000, 900, 880, 529},
         880,
         529,
         {1000, 900, 880, 529}},
        {"far left and above", {-30000, -30000, 1000, 500}, 443, 268, {0, 0, 1000, 500}},
        {"far right and below", {40000, 40000, 443, 268}, 443, 268, {837, 756, 443, 268}},
        {"corner one pixel past the right edge",
         {1280, 10, 443, 268},
         443,
         268,
         {837, 10, 443, 268}},
        {"frame larger than the area", {-5, 2000, 0, 0}, 1500, 1200, {0, 0, 1500, 1200}},
        {"extreme numbers", {INT_MIN, INT_MAX, INT_MAX, INT_MIN}, 443, 268, {0, 756, 1280, 268}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::placeRescaledFrame(row.suggested, row.ownWidth, row.ownHeight, work),
                  row.expected);
    }
    // A second monitor left of the first, with a taskbar at its top.
    EXPECT_EQ(kx::placeRescaledFrame({-3000, 5, 443, 268}, 443, 268, {-1920, 40, 1920, 1040}),
              (Box{-1920, 40, 443, 268}));
}

}  // namespace

// The result is value * dpi / 96 with halves rounded away from zero: 1 at 144 is 1.5 and becomes
// 2, -3 is -4.5 and becomes -5. A DPI of zero or less leaves the value unchanged, and a result too
// large for int stops at INT_MAX or INT_MIN.
TEST(Scale, RoundsAsMulDivDoes) {
    struct Row {
        int value, dpi, expected;
    };
    const Row rows[] = {
        {16, 96, 16},
        {16, 120, 20},
        {16, 144, 24},
        {16, 192, 32},
        {1, 144, 2},
        {1, 120, 1},
        {3, 120, 4},
        {-3, 144, -5},
        {9, 0, 9},
        {9, -1, 9},
        {INT_MAX, 192, INT_MAX},
        {INT_MIN, 192, INT_MIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " at " + std::to_string(row.dpi));
        EXPECT_EQ(kx::scaled(row.value, row.dpi), row.expected);
    }
    // The whole factor drops the fraction and is at least 1, so 191 dpi still counts as 1 and 192
    // is the first to give 2.
    EXPECT_EQ(kx::wholeFactor(96), 1);
    EXPECT_EQ(kx::wholeFactor(144), 1);
    EXPECT_EQ(kx::wholeFactor(191), 1);
    EXPECT_EQ(kx::wholeFactor(192), 2);
    EXPECT_EQ(kx::wholeFactor(0), 1);
}

// Boxes that touch at 96 dpi touch at every DPI: edges are scaled, not widths, so the rounding
// of two neighbours never opens a gap or makes them overlap.
TEST(Scale, TouchingBoxesStayTouching) {
    // Box a ends where b begins, at 14, and where below begins, at 8. At 144 dpi its left edge 7
    // becomes 11; scaling the width too would end it at 11 + 11 = 22, while b starts at 21.
    const Box a{7, 3, 7, 5}, b{14, 3, 9, 5}, below{7, 8, 7, 5};
    for (int dpi : {96, 120, 125, 144, 168, 192, 240}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(kx::scaled(a, dpi).right(), kx::scaled(b, dpi).left);
        EXPECT_EQ(kx::scaled(a, dpi).bottom(), kx::scaled(below, dpi).top);
        // The extra is in pixels of the target DPI and is added after scaling: at 144 dpi the
        // right edge is 21 + 11 = 32.
        EXPECT_EQ(kx::scaledWithExtra(a, 11, dpi).right(), kx::scaled(a, dpi).right() + 11);
    }
}

// Everything written for 96 dpi is scaled, but the caption width is not, because it arrives
// already measured at the target DPI. Scaling it again would make the buttons too wide.
TEST(Layout, ScaledLayoutIsTheWrittenOneLarger) {
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        const int c = kx::scaled(60, dpi);  // a caption measured in the font of that DPI
        const kx::PickerLayout layout = kx::computeLayout(true, 3, c, dpi);
        EXPECT_EQ(layout.clientHeight, kx::scaled(246, dpi));
        EXPECT_EQ(layout.clientWidth, kx::scaled(363 + 40, dpi) + c);
        // Only the written 40 is scaled here: at 144 dpi the button is 60 + 90 = 150 wide.
        EXPECT_EQ(layout.button(1), kx::scaledWithExtra(Box{353, 24, 40, 20}, c, dpi));
        EXPECT_EQ(layout.buttonWidth, layout.button(1).width);
        // The column's right margin and the name box's reach past it, as at 96 dpi.
        EXPECT_EQ(layout.clientWidth - layout.button(1).right(), kx::scaled(10, dpi));
        EXPECT_GE(layout.nameBox().right() - layout.button(1).right(), 1);
        // The two right edges are rounded separately, so the name box may reach one pixel further
        // than the scaled value, but never less than one pixel past the column.
        EXPECT_LE(layout.nameBox().right() - layout.button(1).right(), kx::scaled(1, dpi) + 1);
        // Lists fill their boxes' insides; the file and folder boxes keep their gap.
        EXPECT_EQ(layout.fileList().left - layout.fileBox().left, kx::scaled(2, dpi));
        EXPECT_EQ(layout.fileList().right(), layout.fileBox().right() - kx::scaled(2, dpi));
        // The gap lies between two edges that are rounded on their own, so it may differ by a
        // pixel from the scaled 10.
        EXPECT_NEAR(layout.folderBox().left - layout.fileBox().right(), kx::scaled(10, dpi), 1);
        const auto pane = layout.previewPane();
        // The pane is dereferenced just below, so the test must end here when there is none.
        ASSERT_TRUE(pane.has_value());
        EXPECT_EQ(pane->bottom(), layout.fileBox().bottom());
        EXPECT_EQ(pane->width, layout.buttonWidth);
    }
    // The pane is left out by its height at 96 dpi, whatever the DPI.
    EXPECT_FALSE(kx::computeLayout(true, 6, 60, 192).previewPane());
}

TEST(Layout, ControlsAt96AreTheWrittenRectangles) {
    const kx::PickerLayout layout = kx::computeLayout(true, 2, 60);
    EXPECT_EQ(layout.fileList(), kx::kFileList);
    EXPECT_EQ(layout.folderList(), kx::kFolderList);
    EXPECT_EQ(layout.filterCombo(), kx::kFilterCombo);
    // The name fields widen with the buttons: each width is the button width of 100 plus a fixed
    // part. The fill sits 2 pixels inside the name box on both sides, 250 - 4 = 246.
    EXPECT_EQ(layout.nameEntryFill(), (Box{206, 213, 100 + 146, 19}));
    EXPECT_EQ(layout.nameEdit(), (Box{207, 215, 100 + 144, 15}));
    EXPECT_EQ(layout.nameLabelField(), (Box{208, 214, 100 + 143, 16}));
}
