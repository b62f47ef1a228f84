// Layout numbers and the building of the frame's background and controls.
#pragma once
#include <windows.h>
#include <string>
#include "layout.h"

struct PickRequest;

// Splits the captions into the session's button arrays and returns the layout.
kx::PickerLayout prepareLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                               int dpi);

// Draws the background and creates the controls of the frame (session().frameWindow).
void buildFrameContents(const PickRequest& request, const kx::PickerLayout& layout);
