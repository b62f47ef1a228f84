// The labels' windows: each non-empty label of the frame is a static window holding its text,
// just before its control in the window order, where accessibility layers look for a control's
// name. It shows the part of the frame's background picture it covers, where the label is drawn,
// so the picker looks as it does without them.
#pragma once
#include <windows.h>

#include <string>

#include "geometry.h"

// Makes the label window of text at at (the label's drawn point); made now, it stands before the
// control made next. Nothing for an empty text.
void createLabel(const std::wstring& text, kx::Point at);
// Moves the label window just before control (when it has one) to the label's point at.
void placeLabel(HWND control, kx::Point at);
