// Following the file list's selection into resultPath, the path label and the preview.
#pragma once
#include <windows.h>

void trackSelection(HWND& frame);
void invalidatePreview();
