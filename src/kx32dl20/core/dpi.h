// The DPI the picker is shown at, and what goes with it: lengths written at 96 dpi scaled to
// it, its fonts and the system metrics of its frame.
#pragma once
#include <windows.h>

// The window's DPI where the system reports one per window (GetDpiForWindow, looked up at run
// time: older systems lack it), else the screen's LOGPIXELSY.
int windowDpi(HWND window);
// GetSystemMetrics as the system sizes a window at dpi: the plain metric at the screen's DPI,
// GetSystemMetricsForDpi (where the system has it) at another.
int metricForDpi(int index, int dpi);

// A 96-dpi length at the frame's DPI (session().frameDpi).
int frameScaled(int value);
// The skin's caption font at the frame's DPI.
HFONT frameCaptionFont();
// A list's row height: the 16 pixels of 96 dpi scaled, or the font's height when that is
// taller, so every row shows whole letters.
int listRowHeight(HFONT font);
