// Following the file list's selection into resultPath, the path label and the preview.
#pragma once
#include <windows.h>

#include <string>

void trackSelection();
// Empties resultPath when the list was refilled with nothing of what it named; the label and
// the preview follow.
void clearSelectionPath();
// True when file-list entry index (from 0) has a name behind it. The notice the list shows
// while its folder is read has none: it is no entry, and is never chosen.
bool listedEntry(int index);
// The file the selection names: resultPath followed by the extension its entry's name left
// out (name mode 2); "" when resultPath is.
std::wstring selectedFile();
// The file entry index names (its extension included); "" for no entry.
std::wstring entryFile(int index);
// Takes the selection off the list's entries that have no name behind them.
void dropNoticeSelection();
// The folder, trailing backslash kept, that every file-list entry's path starts with.
std::wstring entryFolder();
