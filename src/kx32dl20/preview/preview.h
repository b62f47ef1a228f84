// The preview pane behind PICPROC.
#pragma once
#include <windows.h>

// Refresh: load the picture named by resultPath (WM_USER).
void refreshPreview(HWND pane);
void paintPreview(HWND pane);
void releasePreview();
// Repaints the whole pane (its client rectangle, background erased); nothing without a pane.
void invalidatePreview();
// Repaints the pane when previewCrossed differs from the cross it was last painted with, for
// changes of the cross that bring no new picture.
void showPreviewCross();
