/*
 * Turns a button count, a measured caption width and a DPI into the picker's rectangles, and
 * places its frame on a screen or work area. computeLayout must fill the struct first; the
 * accessors then derive each rectangle on request from the 96-dpi constants and those few fields.
 * The caption width is already in target pixels, so it is added after scaling and not scaled
 * again. The frame placement functions share no state with the layout and work in pixels as given.
 */
#include "layout.h"

#include "scale.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

// 10 + 184 + 10 + 139 + 10 = 353; without the folder box and its margin, 10 + 184 + 10 = 204.
constexpr int kWideButtonLeft = 353;    // three margins, the file box and the folder box
constexpr int kNarrowButtonLeft = 204;  // two margins and the file box
constexpr int kCaptionMargin = 40;
constexpr int kRightMargin = 10;
constexpr int kNameBoxExtra = 150;
constexpr int kPreviewGap = 40;  // pane top = 25n + 40
constexpr int kPreviewLabelGap = 25;
constexpr int kLabelIndent = 3;

// Measured widths and part counts come from host texts; keep every sum well inside an int.
constexpr int kMaxCaptionWidth = 1 << 24;
constexpr int kMaxButtons = 1 << 20;

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

int PickerLayout::scale(int value) const { return scaled(value, dpi); }

Box PickerLayout::fileBox() const { return scaled(kFileBox, dpi); }
Box PickerLayout::folderBox() const { return wide ? scaled(kFolderBox, dpi) : Box{}; }
Box PickerLayout::filterBox() const { return scaled(kFilterBox, dpi); }

// The controls sit inside their boxes' edges by insets written at 96 dpi, each scaled: a
// control then meets its box's edge as it does at 96 dpi, whatever the rounding of the box.
Box PickerLayout::inside(const Box& box, int left, int top, int right, int height) const {
    // The width comes from the box's scaled right edge, not from a scaled width of its own. An
    // all-zero box, as nameBox gives in the narrow layout, yields width 0 but still a non-zero
    // height.
    const int l = box.left + scale(left), t = box.top + scale(top);
    return Box{l, t, std::max(0, box.right() - scale(right) - l), scale(height)};
}

Box PickerLayout::fileList() const { return inside(fileBox(), 2, 2, 2, kFileList.height); }
// Starts from the constant, not folderBox(), so it keeps its full rectangle in the narrow layout
// too.
Box PickerLayout::folderList() const {
    return inside(scaled(kFolderBox, dpi), 2, 2, 2, kFolderList.height);
}
Box PickerLayout::filterCombo() const { return inside(filterBox(), 1, 1, 1, kFilterCombo.height); }

// The name box and what sits in it reach to one pixel right of the button column, so their
// widths hold the button width: its 96-dpi part scales, the caption width is added.
Box PickerLayout::nameBox() const {
    return wide ? scaledWithExtra(Box{kFolderBox.left, kFilterBox.top,
                                      kCaptionMargin + kNameBoxExtra, kFilterBox.height},
                                  captionWidth, dpi)
                : Box{};
}

Box PickerLayout::nameEntryFill() const { return inside(nameBox(), 2, 3, 2, 19); }
Box PickerLayout::nameEdit() const { return inside(nameBox(), 3, 5, 3, 15); }
Box PickerLayout::nameLabelField() const { return inside(nameBox(), 4, 4, 3, 16); }

Point PickerLayout::fileLabel() const { return scaled(kFileLabel, dpi); }

Point PickerLayout::folderLabel() const {
    return scaled(Point{(wide ? kFolderBox.left : 0) + kLabelIndent, 9}, dpi);
}

Point PickerLayout::filterLabel() const { return scaled(kFilterLabel, dpi); }
Point PickerLayout::nameLabel() const { return scaled(kNameLabel, dpi); }

Box PickerLayout::button(int k) const {
    // Button 1 starts at 24, button 2 at 49; button 9 starts at 224 and ends at 244, within the
    // client height of 246.
    const std::int64_t top = kButtonTop + std::int64_t(kButtonPitch) * (std::int64_t(k) - 1);
    return scaledWithExtra(Box{columnLeft(), clampToInt(top), kCaptionMargin, kButtonHeight},
                           captionWidth, dpi);
}

Point PickerLayout::previewLabel() const {
    return scaled(Point{columnLeft() + kLabelIndent,
                        clampToInt(std::int64_t(kButtonPitch) * buttonCount + kPreviewLabelGap)},
                  dpi);
}

std::optional<Box> PickerLayout::previewPane() const {
    // The limit is tested before scaling, so the same button count drops the pane at every DPI.
    // Five buttons give top 165 and height 23; six give top 190 and height -2, hence no pane.
    const std::int64_t top = std::int64_t(kButtonPitch) * buttonCount + kPreviewGap;
    const std::int64_t height = kUpperBoxesBottom - top;
    if (height < kMinPreviewHeight || buttonWidth <= 0) return std::nullopt;
    return scaledWithExtra(
        Box{columnLeft(), static_cast<int>(top), kCaptionMargin, static_cast<int>(height)},
        captionWidth, dpi);
}

int PickerLayout::columnLeft() const { return wide ? kWideButtonLeft : kNarrowButtonLeft; }

PickerLayout computeLayout(bool wide, int buttonCount, int captionWidth, int dpi) {
    PickerLayout layout;
    layout.wide = wide;
    layout.dpi = dpi > 0 ? dpi : kWrittenDpi;
    layout.buttonCount = std::clamp(buttonCount, 0, kMaxButtons);
    layout.captionWidth = std::clamp(captionWidth, 0, kMaxCaptionWidth);
    // button() reads wide, dpi and captionWidth, so these must be set before this call.
    const Box first = layout.button(1);
    layout.buttonWidth = first.width;
    layout.buttonLeft = first.left;
    layout.clientWidth = scaled(layout.columnLeft() + kCaptionMargin + kRightMargin, layout.dpi) +
                         layout.captionWidth;
    layout.clientHeight = scaled(kClientHeight, layout.dpi);
    return layout;
}

namespace {

// The far-edge clamp comes last and wins: a 1200-pixel frame on a 1024-pixel screen ends at -176.
int placeAxis(int refStart, int refSize, int frameSize, int screenSize) {
    std::int64_t at = (std::int64_t(refSize) - frameSize) / 2 + refStart;
    if (at < 0) at = 0;
    const std::int64_t last = std::int64_t(screenSize) - frameSize;
    if (at > last) at = last;
    return clampToInt(at);
}

}  // namespace

Point placeFrame(const Box& reference, int frameWidth, int frameHeight, int screenWidth,
                 int screenHeight) {
    return Point{placeAxis(reference.left, reference.width, frameWidth, screenWidth),
                 placeAxis(reference.top, reference.height, frameHeight, screenHeight)};
}

namespace {

bool within(int value, int start, int size) {
    return value >= start && std::int64_t(value) < std::int64_t(start) + size;
}

// Here the start edge wins, the reverse of placeAxis: size 2500 in an area from 0 to 1920 gives
// -580, then 0.
int moveInto(int at, int size, int areaStart, int areaSize) {
    std::int64_t placed = std::min<std::int64_t>(at, std::int64_t(areaStart) + areaSize - size);
    placed = std::max<std::int64_t>(placed, areaStart);
    return clampToInt(placed);
}

// The inner max keeps the upper bound from falling below own, which std::clamp requires; a
// negative suggestion becomes own.
int boundedSize(int suggested, int own, int area) {
    return std::clamp(suggested, own, std::max(own, area));
}

}  // namespace

Box placeRescaledFrame(const Box& suggested, int ownWidth, int ownHeight, const Box& work) {
    const Box wanted{suggested.left, suggested.top,
                     boundedSize(suggested.width, ownWidth, work.width),
                     boundedSize(suggested.height, ownHeight, work.height)};
    // If either corner coordinate is outside, both axes are moved, so a left that was inside can
    // shift as well when the frame overhangs the right edge.
    if (within(wanted.left, work.left, work.width) && within(wanted.top, work.top, work.height))
        return wanted;
    return Box{moveInto(wanted.left, wanted.width, work.left, work.width),
               moveInto(wanted.top, wanted.height, work.top, work.height), wanted.width,
               wanted.height};
}

}  // namespace kx
