// Filling the file list from the current folder or from the host's index file.
#pragma once
#include <windows.h>

void fillFileList(HWND& frame);
