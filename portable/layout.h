// The picker's pixel layout (client coordinates of the frame) and the frame placement. Every
// number is written at 96 dpi; a layout made for another DPI hands out the same rectangles,
// scaled (scale.h), with the measured caption width added where the buttons' width counts.
#pragma once
#include <optional>
#include "geometry.h"

namespace kx {

constexpr int kClientHeight = 246;
constexpr int kButtonHeight = 20;
constexpr int kButtonPitch = 25;
constexpr int kButtonTop = 24;
constexpr int kUpperBoxesBottom = 188;  // 24 + 164: the file and folder boxes end here
constexpr int kMinPreviewHeight = 16;   // below this (at 96 dpi) no preview pane is created
constexpr int kListRowHeight = 16;      // at least; a taller list font gets taller rows
// Buttons whose whole rectangle lies in the client area: 9. Captions beyond them get no button
// (each would be a window nobody can see, and a host's text may hold any number of parts).
constexpr int kButtonsThatFit = (kClientHeight - kButtonTop - kButtonHeight) / kButtonPitch + 1;

constexpr Box kFileBox{10, 24, 184, 164};
// The file list fills the inside of its box's 2-pixel edge and ends there, above the filter
// label; its horizontal scroll bar is part of that height.
constexpr Box kFileList{12, 26, 180, 160};
constexpr Box kFolderBox{204, 24, 139, 164};
constexpr Box kFolderList{206, 26, 135, 164};
constexpr Box kFilterBox{10, 210, 184, 24};
constexpr Box kFilterCombo{11, 211, 182, 104};  // 104 is the height with the list dropped down
constexpr Point kFileLabel{13, 9};
constexpr Point kFilterLabel{13, 195};
constexpr Point kNameLabel{207, 195};

struct PickerLayout {
    bool wide = false;
    int dpi = 96;
    int buttonCount = 0;   // n
    int captionWidth = 0;  // c, measured in the picker's font at dpi
    int buttonWidth = 0;   // BW = c + 40 (the 40 scaled)
    int buttonLeft = 0;    // bx: 353 wide, 204 narrow (scaled)
    int clientWidth = 0;   // W = bx + BW + 10
    int clientHeight = kClientHeight;

    int scale(int value) const;  // a 96-dpi length at this layout's DPI
    Box fileBox() const;
    Box fileList() const;
    Box folderBox() const;  // all zero in the narrow layout
    Box folderList() const;
    Box filterBox() const;
    Box filterCombo() const;
    Box nameBox() const;         // (204, 210, BW + 150, 24) wide; all zero narrow
    Box nameEntryFill() const;   // (206, 213, BW + 146, 19): the whitened inside of the name box
    Box nameEdit() const;        // (207, 215, BW + 144, 15)
    Box nameLabelField() const;  // (208, 214, BW + 143, 16)
    Point fileLabel() const;
    Point folderLabel() const;  // (207, 9) wide, (3, 9) narrow
    Point filterLabel() const;
    Point nameLabel() const;
    Box button(int k) const;     // k from 1
    Point previewLabel() const;  // (bx + 3, 25n + 25)
    // The pane ends at the bottom of the upper boxes in both layouts; no pane when fewer
    // than kMinPreviewHeight pixels (at 96 dpi) remain.
    std::optional<Box> previewPane() const;

    int columnLeft() const;  // bx at 96 dpi
    // A control inside a box: insets and height written at 96 dpi.
    Box inside(const Box& box, int left, int top, int right, int height) const;
};

PickerLayout computeLayout(bool wide, int buttonCount, int captionWidth, int dpi = 96);

// Frame position: centred on the reference rectangle, then clamped to the screen, left/top
// clamp first so a frame larger than the screen keeps its right/bottom edge on it.
Point placeFrame(const Box& reference, int frameWidth, int frameHeight, int screenWidth,
                 int screenHeight);

// The frame's rectangle after a change of DPI from the suggested one, which any sender may make
// empty, inverted, huge or far off: at least the frame's own size at the new DPI and at most the
// work area's (where that is larger than its own), at the suggested place while its top-left
// corner lies in the work area (the caption's start stays reachable); otherwise moved into the
// area as far as the frame fits, its top-left corner kept in it when the frame is larger.
Box placeRescaledFrame(const Box& suggested, int ownWidth, int ownHeight, const Box& work);

}  // namespace kx
