// Following the file list's selection into resultPath, the path label and the preview.
#pragma once
#include <windows.h>

#include <string>

void trackSelection(HWND& frame);
// Empties resultPath when the list was refilled with nothing of what it named; the label and
// the preview follow.
void clearSelectionPath();
// The folder, trailing backslash kept, that every file-list entry's path starts with.
std::string entryFolder();
