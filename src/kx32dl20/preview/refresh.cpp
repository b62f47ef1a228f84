// Loading the selected file's picture into the pane.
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
    GetClientRect(pane, &s.previewClient);
    const int paneWidth = s.previewClient.right - s.previewClient.left;
    const int paneHeight = s.previewClient.bottom - s.previewClient.top;

    // A GIF is converted only as far as this pane shows it, and shown from that conversion;
    // one that cannot be read shows nothing (never an earlier conversion).
    ConvertedGif gif;
    const bool isGif = isGifPath(s.resultPath);
    if (isGif) {
        if (!gif.convert(s.resultPath, s.moduleFolder, paneWidth, paneHeight, s.notIconise != 0)) {
            return;
        }
        // The picture's own size, as a probe of the whole conversion would report it.
        s.previewInfo.width = gif.pictureWidth();
        s.previewInfo.height = gif.pictureHeight();
    } else {
        PX_FileInfo(s.resultPath.c_str(), &s.previewInfo, 1);
    }
    const int w = s.previewInfo.width;
    const int h = s.previewInfo.height;
    if (w <= 0 || h <= 0) return;

    int left = 0, top = 0, width = 0, height = 0;
    if (s.notIconise) {
        const kx::Box box = kx::naturalPlacement(w, h, paneWidth, paneHeight);
        left = box.left, top = box.top, width = box.width, height = box.height;
    } else {
        KXICONISE(w, h, paneWidth, paneHeight, left, top, width, height);
    }
    s.previewDest = RECT{left, top, left + width, top + height};

    PX_InitBitmap(&s.previewBitmap, paneWidth, paneHeight, 24);
    const int loaded = isGif ? gif.load(s.previewBitmap)
                             : PX_LoadBitmap(s.resultPath.c_str(), &s.previewBitmap, 0, 1);
    if (loaded <= 0 || !(s.previewBitmap.flags & kPxLoadedBit)) return;

    realizePalette(pane, s);
    // Fitted, the whole bitmap: for a GIF that is the picture already fitted to the pane.
    s.previewSource = s.notIconise ? RECT{0, 0, paneWidth, paneHeight}
                                   : RECT{0, 0, s.previewBitmap.width, s.previewBitmap.height};
}
