// The picker's fixed pixel layout (client coordinates of the frame) and the frame placement.
#pragma once
#include <optional>
#include "geometry.h"

namespace kx {

constexpr int kClientHeight = 246;
constexpr int kButtonHeight = 20;
constexpr int kButtonPitch = 25;
constexpr int kButtonTop = 24;
constexpr int kUpperBoxesBottom = 188;  // 24 + 164: the file and folder boxes end here
constexpr int kMinPreviewHeight = 16;   // below this no preview pane is created
// Buttons whose whole rectangle lies in the client area: 9. Captions beyond them get no button
// (each would be a window nobody can see, and a host's text may hold any number of parts).
constexpr int kButtonsThatFit = (kClientHeight - kButtonTop - kButtonHeight) / kButtonPitch + 1;

constexpr Box kFileBox{10, 24, 184, 164};
// The file list fills the inside of its box's 2-pixel edge and ends there, above the filter
// label; its horizontal scroll bar is part of that height.
constexpr Box kFileList{12, 26, 180, 160};
constexpr Box kFolderBox{204, 24, 139, 164};
constexpr Box kFilterBox{10, 210, 184, 24};
constexpr Point kFileLabel{13, 9};
constexpr Point kFilterLabel{13, 195};
constexpr Point kNameLabel{207, 195};

struct PickerLayout {
    bool wide = false;
    int buttonCount = 0;  // n
    int buttonWidth = 0;  // BW = caption width + 40
    int buttonLeft = 0;   // bx: 353 wide, 204 narrow
    int clientWidth = 0;  // W = bx + BW + 10
    int clientHeight = kClientHeight;

    Box folderBox() const;       // all zero in the narrow layout
    Box nameBox() const;         // (204, 210, BW + 150, 24) wide; all zero narrow
    Point folderLabel() const;   // (207, 9) wide, (3, 9) narrow
    Box button(int k) const;     // k from 1
    Point previewLabel() const;  // (bx + 3, 25n + 25)
    // The pane ends at the bottom of the upper boxes in both layouts; no pane when fewer
    // than kMinPreviewHeight pixels remain.
    std::optional<Box> previewPane() const;
};

PickerLayout computeLayout(bool wide, int buttonCount, int captionWidth);

// Frame position: centred on the reference rectangle, then clamped to the screen, left/top
// clamp first so a frame larger than the screen keeps its right/bottom edge on it.
Point placeFrame(const Box& reference, int frameWidth, int frameHeight, int screenWidth,
                 int screenHeight);

}  // namespace kx
