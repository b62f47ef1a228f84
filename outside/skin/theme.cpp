// The built-in skin: its fonts, colours and the state the engine keeps.
#include "skin.h"
#include "skinstate.h"

#include <cstddef>

namespace skin {

SkinState::~SkinState() {
    for (auto& record : memBitmaps) {
        if (record->dc) {
            SelectObject(record->dc, record->oldBitmap);
            DeleteDC(record->dc);
        }
        DeleteObject(record->bitmap);
    }
    for (auto& button : buttons) freeButtonFaces(*button);
    for (auto& cached : brushes) DeleteObject(cached.brush);
    if (defaultFont) DeleteObject(defaultFont);
    if (captionFont) DeleteObject(captionFont);
}

SkinState& skinState() {
    static SkinState state;
    return state;
}

namespace {

// The non-client metrics; the structure grew in later systems, so a refusal of the full size
// is retried with the older one.
bool nonClientMetrics(NONCLIENTMETRICSA& metrics) {
    metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return true;
    metrics = {};
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
    return SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != 0;
}

void makeFonts(SkinState& state) {
    if (state.fontsMade) return;
    state.fontsMade = true;
    NONCLIENTMETRICSA metrics;
    if (nonClientMetrics(metrics)) {
        state.defaultFont = CreateFontIndirectA(&metrics.lfMessageFont);
        LOGFONTA caption = metrics.lfSmCaptionFont;
        caption.lfWeight = FW_BOLD;
        state.captionFont = CreateFontIndirectA(&caption);
    }
    // Stock fonts are never really deleted, so they are safe stand-ins for owned ones.
    if (!state.defaultFont)
        state.defaultFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!state.captionFont) state.captionFont = state.defaultFont;
}

}  // namespace

HBRUSH cachedBrush(COLORREF colour) {
    // A few label colours are in use at a time; the oldest brush goes when the cache is full.
    // A brush handed out for WM_CTLCOLOR* is only used for the paint that asked for it.
    constexpr std::size_t kMaxBrushes = 16;
    auto& brushes = skinState().brushes;
    for (const auto& cached : brushes)
        if (cached.colour == colour) return cached.brush;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return nullptr;
    if (brushes.size() >= kMaxBrushes) {
        DeleteObject(brushes.front().brush);
        brushes.erase(brushes.begin());
    }
    brushes.push_back({colour, brush});
    return brush;
}

}  // namespace skin

HFONT TQDEFAULTFONT() {
    auto& state = skin::skinState();
    skin::makeFonts(state);
    return state.defaultFont;
}

HFONT TQCAPTIONFONT() {
    auto& state = skin::skinState();
    skin::makeFonts(state);
    return state.captionFont;
}

COLORREF TQGETSYSCOLOR(int index) {
    namespace p = skin::palette;
    switch (index) {
        case kSkinFaceColour:
            return p::kFace;
        case kSkinCaptionTextActive:
            return p::kCaptionTextActive;
        case kSkinCaptionTextInactive:
            return p::kCaptionTextInactive;
        case kSkinCaptionBandActive:
            return p::kCaptionActive;
        case kSkinCaptionBandInactive:
            return p::kCaptionInactive;
        case kSkinLabelHighlight:
            return p::kLabelHighlight;
        case kSkinLabelText:
            return p::kLabelText;
        default:
            break;
    }
    if (index >= 0 && index <= COLOR_MENUBAR) return GetSysColor(index);
    return RGB(0, 0, 0);
}

HBITMAP TQCTLBACK() { return nullptr; }
