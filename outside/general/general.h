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
// Selected entry (caret entry in a multi-select list when it is selected), -1 for none.
int GETCURSELLISTBOX(HWND list);
std::string GETTEXTLISTBOX(HWND list, int index);
void SETLISTBOXITEMHEIGHT(HWND list, int height);
int GETCURSELCOMBO(HWND combo);
void SELECTCOMBO(HWND combo, int index);

// One byte per drive present: fixed disks in upper case, every other kind in lower case.
std::string KXDSKLIST();
// -1 when value has the single bit of mask set, else 0.
int KXINSET(std::uint32_t value, std::uint32_t mask);
// Our own 16 x 16 icons: 7 floppy, 8 fixed disk, 9 other drive, 10 parent, 11 folder; 0 for
// other codes. Made once, owned by the library.
HICON KXICON(int code);
// Aspect-preserving fit of a w x h picture into the box, centred, never enlarged.
void KXICONISE(int w, int h, int boxW, int boxH, int& left, int& top, int& width, int& height);
void KXCURSORWAIT();

// Index-file naming rule: a filter mask that contains the marker KXMMNAME stores names an
// index file; DBNAME derives that file's path from the mask (see general/indexname.cpp).
int KXMMNAME(std::string& text, int kind);
std::string DBNAME(std::string_view mask, int code);
