// The skin engine: the built-in skin, fonts, colours, memory background bitmaps, drawing
// helpers, skinned push buttons and control shortcuts. Texts are bytes of the ANSI code page.
#pragma once
#include <windows.h>
#include <string>
#include <string_view>
#include <vector>

// Fonts shared by every window of the process; owned by the skin, never deleted by callers.
HFONT TQDEFAULTFONT();
HFONT TQCAPTIONFONT();
// The same fonts for a window shown at dpi: at the screen's DPI the two above, otherwise
// their heights scaled from the screen's DPI to dpi (made once per DPI, owned by the skin).
HFONT TQDEFAULTFONTFORDPI(int dpi);
HFONT TQCAPTIONFONTFORDPI(int dpi);
// Deletes the fonts made for every DPI but dpi (0: for every DPI). The caller has put the fonts
// of dpi into every window that used others; the screen DPI's two fonts always stay.
void TQKEEPFONTSFORDPI(int dpi);
// The screen's DPI (LOGPIXELSY), the one the system's fonts and metrics are made for.
int TQSCREENDPI();

// Skin colours: 100 the dialog face (the memory bitmaps' ground), 101/102 caption text
// active/inactive, 103/104 caption band active/inactive, 112/113 the highlight and text tones of
// raised labels; other indexes fall back to GetSysColor(index) for 0..30 and black otherwise.
constexpr int kSkinFaceColour = 100;
constexpr int kSkinCaptionTextActive = 101;
constexpr int kSkinCaptionTextInactive = 102;
constexpr int kSkinCaptionBandActive = 103;
constexpr int kSkinCaptionBandInactive = 104;
constexpr int kSkinLabelHighlight = 112;
constexpr int kSkinLabelText = 113;
COLORREF TQGETSYSCOLOR(int index);

// The memory bitmap shown as window's background (painted on WM_ERASEBKGND by TQGETBOX; the
// part of a larger window outside it gets the face colour). One per window: a second call
// replaces the first. It starts filled with the face colour; 0 for a bad window or size.
// It is freed by TQDELETEMEMBMP or when TQGETBOX sees the window's WM_NCDESTROY.
HANDLE TQCREATEMEMBMP(HWND window, int width, int height);
// A memory DC with the window's bitmap selected (0 when the window has none); asking again
// before TQRELEASEDC gives the same DC. TQRELEASEDC ignores a DC it did not hand out.
HDC TQGETDC(HWND window);
void TQRELEASEDC(HWND window, HDC dc);
// Frees what TQCREATEMEMBMP returned, or the face bitmaps of a TQBUT3D button given its
// window handle (they are painted again when next needed; a button whose window has gone loses
// its record too). 0 and other handles are ignored.
void TQDELETEMEMBMP(HANDLE handle);

// The skin's control-background bitmap; the built-in skin has none (0).
HBITMAP TQCTLBACK();
void TQTILEBLT(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);
// Rectangle (x, y, width, height) filled with a solid brush; empty sizes draw nothing.
void TQFILLRECT(HDC dc, int x, int y, int width, int height, COLORREF colour);
// DrawEdge codes drawn in the skin's tones with DrawEdge's geometry: edge bits BDR_* (2 a thin
// sunken line, 6 etched, 9 bump), flags BF_LEFT/TOP/RIGHT/BOTTOM (15 = all sides).
constexpr int kSkinEdgeThinSunken = 2;
constexpr int kSkinEdgeEtched = 6;
constexpr int kSkinEdgeBump = 9;
constexpr int kSkinEdgeAllSides = 15;
void TQDRAWEDGE(HDC dc, int x, int y, int width, int height, int edge, int flags);
// TQDRAWEDGE for a window shown at dpi: the two rings share the 2 pixels of 96 dpi scaled
// (outer ring half of them, inner ring the rest). At 96 dpi it is TQDRAWEDGE.
void TQDRAWEDGEDPI(HDC dc, int x, int y, int width, int height, int edge, int flags, int dpi);
void TQLINE(HDC dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF colour);
// Text with its top-left corner at (x, y) in colour1 and font (0 = the DC's font); the DC's
// state is left as it was. TQPRINT uses colour2 as an opaque back colour when mode is 1 and
// draws transparently otherwise; TQPRINT3DU draws colour2 one pixel right and down, then colour1
// over it, transparently (raised look; mode is not used).
void TQPRINT(HDC dc, std::wstring_view text, int x, int y, COLORREF colour1, COLORREF colour2,
             HFONT font, int mode);
void TQPRINT3DUDPI(HDC dc, std::wstring_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                   HFONT font, int dpi);
void TQGETTEXTEXTENT(HWND window, HFONT font, std::wstring_view text, int& width, int& height);
void TQPRINT(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
             HFONT font, int mode);
void TQPRINT3DU(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                HFONT font, int mode);
// TQPRINT3DU for a window shown at dpi: colour2 lies the pixel of 96 dpi scaled right and down.
void TQPRINT3DUDPI(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                   HFONT font, int dpi);

// Size in pixels of text in font on the window's DC (the screen's for a null window).
void TQGETTEXTEXTENT(HWND window, HFONT font, std::string_view text, int& width, int& height);

// Measures many texts with one DC and one font selection (the list fills use it).
class TQTextMeasure {
public:
    TQTextMeasure(HWND window, HFONT font);
    ~TQTextMeasure();
    TQTextMeasure(const TQTextMeasure&) = delete;
    TQTextMeasure& operator=(const TQTextMeasure&) = delete;
    int width(std::string_view text) const;
    int height(std::string_view text) const;
    int width(std::wstring_view text) const;
    int height(std::wstring_view text) const;

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_;
};

// Options record of TQBUT3D: 64 bytes; byte 56 = 1 gives the 3D face (the only option the
// picker sets). Other bytes are reserved and must be 0.
struct TQButtonOptions {
    unsigned char bytes[64] = {};
};
constexpr int kButtonOption3D = 56;
// Creates an owner-drawn skinned push button (class BUTTON, BS_OWNERDRAW, tab stop, the id as
// its control id, font 0 = TQDEFAULTFONT()); a click (mouse, Space or Enter) sends
// WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), button) to the parent. The parent's procedure must pass
// WM_DRAWITEM to TQGETBOX, which paints the face: normal, hot (mouse over), pressed, disabled,
// with a focus ring. The caption is shown as given ("&" is not a mnemonic).
HWND TQBUT3D(HWND parent, std::wstring_view caption, HFONT font, int x, int y, int width,
             int height, int id, TQButtonOptions& options);
HWND TQBUT3D(HWND parent, std::string_view caption, HFONT font, int x, int y, int width, int height,
             int id, TQButtonOptions& options);
// The DPI a skinned button's face is drawn for (96 until set): its border, focus ring and
// caption margins are scaled from 96 dpi. Other windows are ignored.
void TQSETBUTTONDPI(HWND button, int dpi);

// Gives a list box the skin's focus cue: while it has the keyboard focus its caret entry is
// framed in the skin's focus colour, over the list's own dotted rectangle. Once per list;
// null and other windows' second calls are ignored.
void TQSKINLISTFOCUS(HWND list);
// Adds entries to a list box (LB_ADDSTRING, UTF-16 texts) as the list's own procedure sees them
// after the focus cue: when the cue is the list's outermost subclass, each entry goes straight to
// the procedure beneath it (the cue passes adds on untouched, and in a fill of 100,000 entries
// its layer and the send cost a third of the fill); otherwise each is sent. Made for one run of
// adds with no message handled between them, so no subclass can be set meanwhile.
class TQListAdder {
public:
    explicit TQListAdder(HWND list);
    LRESULT add(const wchar_t* text) const;

private:
    HWND list_;
    WNDPROC beneath_ = nullptr;  // null: sent
};

// The skin's first look at a window's message. Non-zero: answered (WM_ERASEBKGND of a window
// with a memory bitmap, WM_CTLCOLORSTATIC of a label given a colour by TQSETCOLOR, WM_DRAWITEM
// of a TQBUT3D button); 0 for everything else. WM_NCDESTROY frees the window's memory bitmap
// and still returns 0.
LRESULT TQGETBOX(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void TQSETCTLFONT(HWND window, HFONT font);
void TQSETCTLTEXT(HWND window, std::string_view text);
std::string TQGETCTLTEXT(HWND window);
void TQSETCTLTEXT(HWND window, std::wstring_view text);
std::wstring TQGETCTLTEXTW(HWND window);
void TQLIMITTEXTEDIT(HWND edit, int count);
// what = 192: back colour of a label control (answered through TQGETBOX on WM_CTLCOLORSTATIC);
// other values of what are ignored.
constexpr int kColourLabelBack = 192;
void TQSETCOLOR(HWND window, int what, COLORREF colour);
void TQADDSTRINGLISTBOX(HWND list, std::string_view text);
int TQADDSTRINGCOMBO(HWND combo, std::string_view text);
void TQADDSTRINGLISTBOX(HWND list, std::wstring_view text);
int TQADDSTRINGCOMBO(HWND combo, std::wstring_view text);

// Deletes the GDI object in the variable and leaves 0; 0 is accepted. The skin's own fonts are
// not deleted (the variable is still cleared).
void TQDELETEOBJECT(HGDIOBJ& handle);
template <class T>
void TQDELETEOBJECT(T& handle) {
    HGDIOBJ object = handle;
    TQDELETEOBJECT(object);
    handle = nullptr;
}

// Splits text at separator into parts[1..n] (parts[0] empty). With a window or a font (0 =
// TQDEFAULTFONT()), out2 receives the widest part in pixels on the window's DC (the screen's
// for a null window); with neither it only splits and out2 is 0. out1 is not used (set to 0).
void TQSPLITS(std::wstring_view text, std::vector<std::wstring>& parts, wchar_t separator,
              HWND window, HFONT font, int& out1, int& out2);
void TQSPLITS(std::string_view text, std::vector<std::string>& parts, char separator, HWND window,
              HFONT font, int& out1, int& out2);

// True when path names an existing file (not a folder).
bool TQEXIST(std::string_view path);
bool TQEXIST(std::wstring_view path);
// The full path of the running executable.
std::string TQEXENAME();
