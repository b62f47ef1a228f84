// Filling the file list from the current folder or from the host's index file.
#pragma once
#include <windows.h>

void fillFileList(HWND& frame);

namespace lists {
struct FolderScan;
}
// The same, listing the folder from scan when it searched the file list's pattern.
void fillFileListFrom(HWND& frame, const lists::FolderScan* scan);
