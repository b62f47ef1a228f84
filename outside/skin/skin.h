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

// Skin colours: 101/102 caption text active/inactive, 103/104 caption band active/inactive,
// 112/113 the two tones of raised labels; other indexes fall back to GetSysColor(index) for
// 0..30 and black otherwise.
COLORREF TQGETSYSCOLOR(int index);

// The memory bitmap shown as window's background (painted on WM_ERASEBKGND by TQGETBOX).
HANDLE TQCREATEMEMBMP(HWND window, int width, int height);
HDC TQGETDC(HWND window);               // draws into the window's memory bitmap
void TQRELEASEDC(HWND window, HDC dc);
// Frees what TQCREATEMEMBMP returned, or the face bitmaps of a TQBUT3D button given its
// window handle. 0 is ignored.
void TQDELETEMEMBMP(HANDLE handle);

// The skin's control-background bitmap; the built-in skin has none (0).
HBITMAP TQCTLBACK();
void TQTILEBLT(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);
void TQFILLRECT(HDC dc, int x, int y, int width, int height, COLORREF colour);
// DrawEdge-style edges: edge 2 (raised inner), 6 (etched), 9 (bump); flags 15 = all sides.
void TQDRAWEDGE(HDC dc, int x, int y, int width, int height, int edge, int flags);
void TQLINE(HDC dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF colour);
// Text with its top-left corner at (x, y); TQPRINT uses colour2 as an opaque back colour when
// mode is 1, TQPRINT3DU draws colour2 as a highlight offset by one pixel (raised look).
void TQPRINT(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
             HFONT font, int mode);
void TQPRINT3DU(HDC dc, std::string_view text, int x, int y, COLORREF colour1, COLORREF colour2,
                HFONT font, int mode);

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
// Creates an owner-drawn skinned push button; a click (mouse, Space or Enter) sends
// WM_COMMAND(id, BN_CLICKED) to the parent.
HWND TQBUT3D(HWND parent, std::string_view caption, HFONT font, int x, int y, int width,
             int height, int id, TQButtonOptions& options);

// The skin's first look at a window's message. Non-zero: answered (background erase from the
// memory bitmap, label colours, skinned-button drawing); 0 for everything else.
LRESULT TQGETBOX(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void TQSETCTLFONT(HWND window, HFONT font);
void TQSETCTLTEXT(HWND window, std::string_view text);
std::string TQGETCTLTEXT(HWND window);
void TQLIMITTEXTEDIT(HWND edit, int count);
// what = 192: back colour of a label control (answered through TQGETBOX on WM_CTLCOLORSTATIC).
void TQSETCOLOR(HWND window, int what, COLORREF colour);
void TQADDSTRINGLISTBOX(HWND list, std::string_view text);
int TQADDSTRINGCOMBO(HWND combo, std::string_view text);

// Deletes the GDI object in the variable and leaves 0; 0 is accepted.
void TQDELETEOBJECT(HGDIOBJ& handle);
template <class T>
void TQDELETEOBJECT(T& handle) {
    HGDIOBJ object = handle;
    TQDELETEOBJECT(object);
    handle = nullptr;
}

// Splits text at separator into parts[1..n] (parts[0] empty). With a window and a font, out2
// receives the widest part in pixels; out1 is not used (set to 0).
void TQSPLITS(std::string_view text, std::vector<std::string>& parts, char separator,
              HWND window, HFONT font, int& out1, int& out2);

bool TQEXIST(std::string_view path);
std::string TQEXENAME();
