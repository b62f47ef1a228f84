// The preview pane behind PICPROC.
#pragma once
#include <windows.h>

// Refresh: load the picture named by resultPath (WM_USER).
void refreshPreview(HWND pane);
void paintPreview(HWND pane);
void releasePreview();
