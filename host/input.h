// Synthetic input posted into a running picker's message loop, as a user would type and click.
// Shared by kxpick's scripts and the Windows tests' scripted pickers.
#pragma once
#include <windows.h>

namespace kxinput {

// A key-down and key-up for the virtual key, posted to the target window.
void postKey(HWND target, UINT key);
// Sets or clears the Shift state the thread's GetKeyState reports.
void setShift(bool down);
// A mouse click (twice: a double-click) at the middle of a list entry; entry -1 is the
// selected one. False when the list or the entry does not exist.
bool clickEntry(HWND list, int entry, bool twice);

}  // namespace kxinput
