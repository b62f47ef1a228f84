// Tooltips for the names the picker's lists cut: while the pointer rests on a file or folder
// entry whose name does not show whole, a standard tooltip shows all of it.
#pragma once
#include <windows.h>

// Makes the tooltip (owned by the frame, so it goes with it) and watches both lists; a list
// that does not exist is left out. The tooltip's handle is session().nameTips.
void createNameTips();
// The tooltip's font after a change of the picker's DPI.
void rescaleNameTips();
