// The skin engine's own state and palette, shared by its files.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace skin {

// The built-in skin: a calm light theme on a grey-blue face.
namespace palette {
constexpr COLORREF kFace = RGB(232, 236, 242);
constexpr COLORREF kCaptionTextActive = RGB(255, 255, 255);
constexpr COLORREF kCaptionTextInactive = RGB(72, 78, 88);
constexpr COLORREF kCaptionActive = RGB(62, 106, 160);
constexpr COLORREF kCaptionInactive = RGB(196, 201, 209);
constexpr COLORREF kLabelHighlight = RGB(255, 255, 255);
constexpr COLORREF kLabelText = RGB(38, 52, 74);

// Edge tones, by the part of a 3D border that uses them.
constexpr COLORREF kEdgeHighlight = RGB(255, 255, 255);
constexpr COLORREF kEdgeLight = RGB(246, 248, 251);
constexpr COLORREF kEdgeShadow = RGB(163, 173, 189);
constexpr COLORREF kEdgeDarkShadow = RGB(118, 130, 150);

// Push-button faces.
constexpr COLORREF kButtonBorder = RGB(126, 140, 162);
constexpr COLORREF kButtonBorderDisabled = RGB(182, 188, 198);
constexpr COLORREF kButtonTop = RGB(253, 254, 255);
constexpr COLORREF kButtonBottom = RGB(220, 226, 236);
constexpr COLORREF kButtonHotTop = RGB(255, 255, 255);
constexpr COLORREF kButtonHotBottom = RGB(204, 220, 242);
constexpr COLORREF kButtonPressedTop = RGB(196, 207, 223);
constexpr COLORREF kButtonPressedBottom = RGB(224, 230, 239);
constexpr COLORREF kButtonFlat = RGB(242, 244, 248);
constexpr COLORREF kButtonFlatHot = RGB(224, 233, 246);
constexpr COLORREF kButtonFlatPressed = RGB(204, 214, 229);
constexpr COLORREF kButtonDisabled = RGB(236, 238, 242);
constexpr COLORREF kButtonText = RGB(28, 38, 56);
constexpr COLORREF kButtonTextDisabled = RGB(150, 157, 168);
constexpr COLORREF kFocusRing = RGB(62, 106, 160);
// A list's caret frame: dark enough to stand out on the selection's highlight as on white.
constexpr COLORREF kListFocusRing = RGB(20, 44, 84);
}  // namespace palette

// A memory bitmap shown as a window's background.
struct MemBitmap {
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    HDC dc = nullptr;  // the DC handed out by TQGETDC, until TQRELEASEDC
    HGDIOBJ oldBitmap = nullptr;
};

enum class FaceState { normal, hot, pressed, disabled, count };

// A skinned push button's own data, kept until its window is destroyed.
struct SkinButton {
    HWND window = nullptr;
    WNDPROC oldProc = nullptr;
    bool face3D = true;
    bool hot = false;
    HBITMAP faces[static_cast<int>(FaceState::count)] = {};
    SIZE faceSize = {};
    int dpi = 96;
};

// The skin's fonts made for one DPI other than the screen's.
struct DpiFonts {
    int dpi;
    HFONT defaultFont;
    HFONT captionFont;
};

struct CachedBrush {
    COLORREF colour;
    HBRUSH brush;
};

struct SkinState {
    SkinState() = default;
    ~SkinState();
    SkinState(const SkinState&) = delete;
    SkinState& operator=(const SkinState&) = delete;

    HFONT defaultFont = nullptr;
    HFONT captionFont = nullptr;
    bool fontsMade = false;
    std::vector<DpiFonts> dpiFonts;
    std::vector<std::unique_ptr<MemBitmap>> memBitmaps;
    std::vector<std::unique_ptr<SkinButton>> buttons;
    std::vector<CachedBrush> brushes;
};

SkinState& skinState();

// Window property names; fixed, so the global atom table holds one atom per name.
constexpr const char* kMemBitmapProp = "KX.Skin.MemBitmap";
constexpr const char* kButtonProp = "KX.Skin.Button";
constexpr const char* kLabelColourProp = "KX.Skin.LabelColour";

MemBitmap* findMemBitmap(HWND window);
SkinButton* findButton(HWND window);
void freeMemBitmapsOf(HWND window);
void freeButtonFaces(SkinButton& button);
// Frees the button's faces and drops its record (its window is going, or has gone).
void forgetButton(HWND window);

// Solid brush of the colour from a small cache owned by the skin.
HBRUSH cachedBrush(COLORREF colour);

// Fills with a temporary solid brush.
void fillSolid(HDC dc, const RECT& rect, COLORREF colour);

// The message handlers behind TQGETBOX; each returns 0 when the message is not the skin's.
LRESULT eraseFromMemBitmap(HWND window, HDC dc);
LRESULT labelColour(HWND label, HDC dc);
LRESULT drawSkinButton(const DRAWITEMSTRUCT& item);

}  // namespace skin
