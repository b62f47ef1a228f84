// The general library: list and combo shortcuts, drives, icons, picture fitting, the wait
// cursor and the index-file naming rule. Index files themselves: portable/indexapi.h.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "indexapi.h"

void RESETLISTBOX(HWND list);
// Selects entry index (LB_SETCURSEL; in a multi-select list LB_SETSEL of that entry alone).
// An index outside the list selects nothing and changes nothing.
void SELECTLISTBOX(HWND list, int index);
// Selected entry, -1 for none. In a multi-select list: the caret entry when it is selected,
// else the first selected entry, else -1.
int GETCURSELLISTBOX(HWND list);
// The entry's exact bytes; "" for an index outside the list or a list that keeps no strings.
std::string GETTEXTLISTBOX(HWND list, int index);
// The same in UTF-16.
std::wstring GETTEXTLISTBOXW(HWND list, int index);
void SETLISTBOXITEMHEIGHT(HWND list, int height);
int GETCURSELCOMBO(HWND combo);
// Selects item index; an index outside the items changes nothing.
void SELECTCOMBO(HWND combo, int index);

// One byte per drive present: fixed disks in upper case, every other kind in lower case.
std::string KXDSKLIST();
// -1 when value has the single bit of mask set, else 0.
int KXINSET(std::uint32_t value, std::uint32_t mask);
// Our own 16 x 16 icons: 7 floppy, 8 fixed disk, 9 other drive, 10 parent, 11 folder; 0 for
// other codes. Made once, owned by the library (callers never destroy them). The picture is
// the top-left 16 x 16 of a transparent icon of the system icon size, so DrawIcon (which
// always draws at that size) and DrawIconEx at size 0 x 0 show it unscaled.
HICON KXICON(int code);
// The same pictures drawn factor times as large (each picture pixel a factor x factor square,
// so they stay sharp), on a canvas of at least the system icon size; factor 1 is KXICON.
// Factors above 4 give the factor 4 icons.
HICON KXICONSCALED(int code, int factor);
// Aspect-preserving fit of a w x h picture into the box, centred, never enlarged; degenerate
// sizes give an empty rectangle at (0, 0).
void KXICONISE(int w, int h, int boxW, int boxH, int& left, int& top, int& width, int& height);
void KXCURSORWAIT();

// Index-file naming rule: a filter mask that contains the marker KXMMNAME stores names an
// index file; DBNAME derives that file's path from the mask (see general/indexname.cpp).
// KXMMNAME stores the marker "@" in text (whatever kind) and returns 1. DBNAME takes the
// mask's text after the first "@" without "*" and "?", trimmed of leading spaces and of
// trailing spaces and dots, and appends ".KX" plus the letter code (73 = 'I') when the last
// component has no extension: "@C:\LISTS\CLIENTS" gives "C:\LISTS\CLIENTS.KXI". A mask
// without "@" or without a file name after it gives "".
int KXMMNAME(std::string& text, int kind);
std::string DBNAME(std::string_view mask, int code);
