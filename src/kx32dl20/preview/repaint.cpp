// Repainting the pane without a new picture: its cross drawn or taken away.
#include "core/session.h"
#include "preview/preview.h"

void invalidatePreview() {
    PickerSession& s = session();
    // InvalidateRect with no window would repaint every window on the desktop.
    if (!IsWindow(s.previewPane)) return;
    GetClientRect(s.previewPane, &s.scratchRect);
    InvalidateRect(s.previewPane, &s.scratchRect, TRUE);
    s.shownCrossed = s.previewCrossed;
}

void showPreviewCross() {
    PickerSession& s = session();
    if (!s.hasPreview || (s.previewCrossed != 0) == (s.shownCrossed != 0)) return;
    invalidatePreview();
}
