// Loading the selected file's picture into the pane.
#include <string>
#include "core/session.h"
#include "handles.h"
#include "placement.h"
#include "platform/outside.h"
#include "preview/gifconversion.h"
#include "preview/preview.h"

namespace {

void realizePalette(HWND pane, PickerSession& s) {
    kx::WindowDc dc(pane);
    if (!dc.get()) return;
    s.previewPalette = PX_CreatePaintPalette(dc.get(), &s.previewBitmap);
    if (!s.previewPalette) return;
    HPALETTE old = SelectPalette(dc.get(), s.previewPalette, FALSE);
    if (RealizePalette(dc.get()) != 0) InvalidateRect(pane, nullptr, FALSE);
    SelectPalette(dc.get(), old, FALSE);
}

}  // namespace

void refreshPreview(HWND pane) {
    PickerSession& s = session();
    TQDELETEOBJECT(s.previewPalette);
    PX_FreeBitmap(&s.previewBitmap);
    s.previewInfo.width = 0;
    s.previewInfo.height = 0;

    // No "." anywhere: nothing is probed.
    if (TQINSTRB(-1, s.resultPath, ".") == 0) return;
    std::string loadPath = s.resultPath;
    // A GIF that cannot be read or converted shows nothing (never an earlier conversion).
    if (isGifPath(s.resultPath) && !convertGif(s.resultPath, s.moduleFolder, loadPath)) return;

    PX_FileInfo(loadPath.c_str(), &s.previewInfo, 1);
    const int w = s.previewInfo.width;
    const int h = s.previewInfo.height;
    if (w <= 0 || h <= 0) return;

    GetClientRect(pane, &s.previewClient);
    const int paneWidth = s.previewClient.right - s.previewClient.left;
    const int paneHeight = s.previewClient.bottom - s.previewClient.top;
    int left = 0, top = 0, width = 0, height = 0;
    if (s.notIconise) {
        const kx::Box box = kx::naturalPlacement(w, h, paneWidth, paneHeight);
        left = box.left, top = box.top, width = box.width, height = box.height;
    } else {
        KXICONISE(w, h, paneWidth, paneHeight, left, top, width, height);
    }
    s.previewDest = RECT{left, top, left + width, top + height};

    PX_InitBitmap(&s.previewBitmap, paneWidth, paneHeight, 24);
    const int loaded = PX_LoadBitmap(loadPath.c_str(), &s.previewBitmap, 0, 1);
    if (loaded <= 0 || !(s.previewBitmap.flags & kPxLoadedBit)) return;

    realizePalette(pane, s);
    s.previewSource = s.notIconise ? RECT{0, 0, paneWidth, paneHeight}
                                   : RECT{0, 0, s.previewBitmap.width, s.previewBitmap.height};
}
