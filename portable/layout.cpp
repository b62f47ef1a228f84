#include "layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace {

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

Box PickerLayout::folderBox() const { return wide ? kFolderBox : Box{}; }

Box PickerLayout::nameBox() const {
    return wide ? Box{kFolderBox.left, kFilterBox.top, buttonWidth + kNameBoxExtra,
                      kFilterBox.height}
                : Box{};
}

Point PickerLayout::folderLabel() const { return Point{folderBox().left + kLabelIndent, 9}; }

Box PickerLayout::button(int k) const {
    const std::int64_t top = kButtonTop + std::int64_t(kButtonPitch) * (std::int64_t(k) - 1);
    return Box{buttonLeft, clampToInt(top), buttonWidth, kButtonHeight};
}

Point PickerLayout::previewLabel() const {
    return Point{buttonLeft + kLabelIndent,
                 clampToInt(std::int64_t(kButtonPitch) * buttonCount + kPreviewLabelGap)};
}

std::optional<Box> PickerLayout::previewPane() const {
    const std::int64_t top = std::int64_t(kButtonPitch) * buttonCount + kPreviewGap;
    const std::int64_t height = kUpperBoxesBottom - top;
    if (height < kMinPreviewHeight || buttonWidth <= 0) return std::nullopt;
    return Box{buttonLeft, static_cast<int>(top), buttonWidth, static_cast<int>(height)};
}

PickerLayout computeLayout(bool wide, int buttonCount, int captionWidth) {
    PickerLayout layout;
    layout.wide = wide;
    layout.buttonCount = std::clamp(buttonCount, 0, kMaxButtons);
    layout.buttonWidth = std::clamp(captionWidth, 0, kMaxCaptionWidth) + kCaptionMargin;
    layout.buttonLeft = wide ? kWideButtonLeft : kNarrowButtonLeft;
    layout.clientWidth = layout.buttonLeft + layout.buttonWidth + kRightMargin;
    layout.clientHeight = kClientHeight;
    return layout;
}

namespace {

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

}  // namespace kx
