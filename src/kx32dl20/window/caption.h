// The skinned caption band and the title marquee.
#pragma once
#include <windows.h>

void onNonClientPaint(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
void advanceMarquee(HWND frame);
void paintCaption(HWND frame);
