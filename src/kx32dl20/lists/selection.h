// Following the file list's selection into resultPath, the path label and the preview.
#pragma once
#include <windows.h>

void trackSelection(HWND& frame);
void invalidatePreview();
// Repaints the preview pane when previewCrossed differs from the cross it was last painted
// with, for changes of the cross that bring no new picture.
void showPreviewCross();
