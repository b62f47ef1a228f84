// Following the file list's selection into resultPath, the path label and the preview.
#pragma once
#include <windows.h>

#include <string>

void trackSelection();
// Empties resultPath when the list was refilled with nothing of what it named; the label and
// the preview follow.
void clearSelectionPath();
void invalidatePreview();
// The folder, trailing backslash kept, that every file-list entry's path starts with.
std::string entryFolder();
// Repaints the preview pane when previewCrossed differs from the cross it was last painted
// with, for changes of the cross that bring no new picture.
void showPreviewCross();
