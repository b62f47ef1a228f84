// The frame at a DPI: its layout measured, its background drawn, its size, and the rescale of
// a running frame to another DPI (WM_DPICHANGED). The layout numbers themselves are written once,
// at 96 dpi, in portable/layout.h; the picker builds its frame from the same routines.
#pragma once
#include <windows.h>

#include <string_view>

#include "core/pickrequest.h"
#include "layout.h"

// The folder list's item indent (a window property), at 96 dpi.
constexpr int kFolderItemIndent = 4;

// The captions that get a button: those that fit the frame. Only they are split and measured,
// so the frame's width and the picker's start do not depend on the parts left out.
std::wstring_view shownButtonCaptions(const PickRequest& request);

// The layout at dpi: the shown captions measured in session().defaultFont on the window's DC.
kx::PickerLayout measureFrameLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                                    int dpi, int& buttonCount);

// The frame window's size for the layout: its client area with the dialog frame and the small
// caption of the layout's DPI.
SIZE frameSize(const kx::PickerLayout& layout);

// The background picture: edges, labels and the name box's white inside, drawn once into the
// skin's memory bitmap of session().frameWindow (again after a change of DPI).
void drawFrameBackground(const PickRequest& request, const kx::PickerLayout& layout);

// The running picker at another DPI (the frame was moved to a screen of that DPI): layout,
// fonts, background and controls made again for it, the fonts of the old DPI let go, and the
// frame given the suggested rectangle, held to at least its own size at that DPI and moved onto
// a monitor when its corner is off every one (none suggested: its place, its own size). DPIs
// outside 48 to 960 are ignored.
void rescaleFrame(int dpi, const RECT* suggested);
