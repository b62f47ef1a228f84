// Tooltips for the names the picker's lists cut: while the pointer rests on a file or folder
// entry whose name does not show whole, a standard tooltip shows all of it.
#pragma once
#include <windows.h>

// Makes the tooltip (owned by the frame, so it goes with it) for both lists; a list that does
// not exist is left out. The tooltip's handle is session().nameTips.
void createNameTips();
// The picker's loop hands every message here before it is dispatched: the pointer's moves
// over the lists (queued messages) choose the tip, and the tooltip sees them. The lists
// themselves are not subclassed, so filling them costs nothing more.
void relayToNameTips(const MSG& message);
// The tooltip's font after a change of the picker's DPI.
void rescaleNameTips();
