// The skinned caption band and the title marquee.
#pragma once
#include <windows.h>

void onNonClientPaint(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// The frame activated or deactivated (WM_ACTIVATE): the band takes the colours of that state.
// The system's WM_NCACTIVATE says whether the frame is the foreground window, so a frame made
// active while another process holds the foreground (a host's first window) would otherwise
// keep the inactive colours.
void onActivation(HWND frame, bool active);
void advanceMarquee(HWND frame);
void paintCaption(HWND frame);
