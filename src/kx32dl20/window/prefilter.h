// Keyboard pre-filter of the modal loop and the Tab order.
#pragma once
#include <windows.h>

// Appends a focusable control to TabOrderList.
void registerTabStop(HWND window);
