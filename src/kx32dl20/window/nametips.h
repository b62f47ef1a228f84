// Tooltips for the names the picker's lists cut: while the pointer rests on a file or folder
// entry whose name does not show whole, a standard tooltip shows all of it.
#pragma once
#include <windows.h>

// The picker's loop hands every message here before it is dispatched: the pointer's moves
// over the lists (queued messages) choose the tip, and the tooltip sees them. The lists
// themselves are not subclassed, so filling them costs nothing more. The tooltip (owned by
// the frame, so it goes with it; session().nameTips) is made at the first move over a list.
void relayToNameTips(const MSG& message);
// The tooltip's font after a change of the picker's DPI.
void rescaleNameTips();
