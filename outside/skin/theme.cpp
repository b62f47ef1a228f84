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
    for (auto& fonts : dpiFonts) {
        if (fonts.defaultFont) DeleteObject(fonts.defaultFont);
        if (fonts.captionFont) DeleteObject(fonts.captionFont);
    }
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

// The system's fonts, made for the screen's DPI; with a DPI other than the screen's their
// heights are scaled to it.
HFONT makeFont(LOGFONTA font, int dpi, int screenDpi) {
    if (dpi != screenDpi && screenDpi > 0) font.lfHeight = MulDiv(font.lfHeight, dpi, screenDpi);
    return CreateFontIndirectA(&font);
}

LOGFONTA captionLogFont(const NONCLIENTMETRICSA& metrics) {
    LOGFONTA caption = metrics.lfSmCaptionFont;
    caption.lfWeight = FW_BOLD;
    return caption;
}

void makeFonts(SkinState& state) {
    if (state.fontsMade) return;
    state.fontsMade = true;
    NONCLIENTMETRICSA metrics;
    if (nonClientMetrics(metrics)) {
        state.defaultFont = CreateFontIndirectA(&metrics.lfMessageFont);
        const LOGFONTA caption = captionLogFont(metrics);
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

namespace {

const skin::DpiFonts* fontsForDpi(int dpi) {
    auto& state = skin::skinState();
    skin::makeFonts(state);
    for (const auto& fonts : state.dpiFonts)
        if (fonts.dpi == dpi) return &fonts;
    NONCLIENTMETRICSA metrics;
    if (!skin::nonClientMetrics(metrics)) return nullptr;
    const int screen = TQSCREENDPI();
    skin::DpiFonts fonts{dpi, skin::makeFont(metrics.lfMessageFont, dpi, screen),
                         skin::makeFont(skin::captionLogFont(metrics), dpi, screen)};
    if (!fonts.defaultFont || !fonts.captionFont) {
        if (fonts.defaultFont) DeleteObject(fonts.defaultFont);
        if (fonts.captionFont) DeleteObject(fonts.captionFont);
        return nullptr;
    }
    state.dpiFonts.push_back(fonts);
    return &state.dpiFonts.back();
}

// A host's window may report any number; fonts are made only for DPIs a screen can have.
constexpr int kLeastDpi = 48;
constexpr int kMostDpi = 960;

}  // namespace

int TQSCREENDPI() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

HFONT TQDEFAULTFONTFORDPI(int dpi) {
    if (dpi == TQSCREENDPI() || dpi < kLeastDpi || dpi > kMostDpi) return TQDEFAULTFONT();
    const skin::DpiFonts* fonts = fontsForDpi(dpi);
    return fonts ? fonts->defaultFont : TQDEFAULTFONT();
}

HFONT TQCAPTIONFONTFORDPI(int dpi) {
    if (dpi == TQSCREENDPI() || dpi < kLeastDpi || dpi > kMostDpi) return TQCAPTIONFONT();
    const skin::DpiFonts* fonts = fontsForDpi(dpi);
    return fonts ? fonts->captionFont : TQCAPTIONFONT();
}

void TQKEEPFONTSFORDPI(int dpi) {
    auto& fonts = skin::skinState().dpiFonts;
    for (auto it = fonts.begin(); it != fonts.end();) {
        if (it->dpi == dpi) {
            ++it;
            continue;
        }
        DeleteObject(it->defaultFont);
        DeleteObject(it->captionFont);
        it = fonts.erase(it);
    }
}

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
