// The frame's window procedure KXGETDIRLIST and the routines it runs on commands.
#pragma once
#include <windows.h>

// Composes resultPath and nameText from the current state; does not close.
void acceptSelection();
// Deletes the folder-entry background, posts the quit message, re-enables the owner.
void closePicker();
