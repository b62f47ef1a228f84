// The preview pane behind PICPROC.
#pragma once
#include <windows.h>

// Refresh: load the picture named by resultPath (WM_USER).
void refreshPreview(HWND pane);
void paintPreview(HWND pane);
void releasePreview(HWND pane);
// The loading mark: started when a picture is asked of the worker, shown after a short delay
// (the pane's timer), stopped when the result is applied or another refresh begins.
void startLoadingMark(HWND pane);
void stopLoadingMark(HWND pane);
void onLoadingTimer(HWND pane, WPARAM id);
// Draws the mark when it shows; the pane's background is already erased.
void paintLoadingMark(HWND pane, HDC dc);
// Repaints the whole pane (its client rectangle, background erased); nothing without a pane.
void invalidatePreview();
// Repaints the pane when previewCrossed differs from the cross it was last painted with, for
// changes of the cross that bring no new picture.
void showPreviewCross();
