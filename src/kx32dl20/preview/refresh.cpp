// Loading the selected file's picture into the pane: decoded on the picker's worker, shown on
// the UI thread when it is still the selected one.
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/session.h"
#include "handles.h"
#include "placement.h"
#include "platform/outside.h"
#include "preview/gifconversion.h"
#include "preview/preview.h"
#include "worker/worker.h"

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

// What the decode needs, taken on the UI thread.
struct PictureRequest {
    std::wstring path;
    int paneWidth = 0, paneHeight = 0;
    bool natural = false;  // shown at its own size (notIconise), else fitted
    bool gif = false;
    char moduleFolder[kModuleFolderSize] = {};
};

// One picture: probed, placed and decoded on the worker, handed to the pane on the UI thread.
class PictureJob : public worker::Job {
public:
    explicit PictureJob(const PictureRequest& request) : request_(request) { reads(request_.path); }
    ~PictureJob() override { PX_FreeBitmap(&bitmap_); }
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    void run() noexcept override {
        try {
            decode();
        } catch (...) {
            // Out of memory: nothing is shown.
            PX_FreeBitmap(&bitmap_);
        }
    }

    bool apply() override {
        PickerSession& s = session();
        HWND pane = s.previewPane;
        stopLoadingMark(pane);
        show(s, pane);
        invalidatePreview();
        return false;
    }

    // Puts what was decoded into the pane's state (when anything was); the pane owns it then.
    // It replaces what an early result of the same request showed.
    void show(PickerSession& s, HWND pane) {
        s.previewInfo = info_;
        TQDELETEOBJECT(s.previewPalette);
        PX_FreeBitmap(&s.previewBitmap);
        if (!(bitmap_.flags & kPxLoadedBit)) return;
        s.previewBitmap = bitmap_;
        bitmap_ = PXBITMAP{};
        s.previewDest = dest_;
        s.previewSource = source_;
        realizePalette(pane, s);
    }

private:
    void decode() {
        const int paneWidth = request_.paneWidth, paneHeight = request_.paneHeight;
        // A GIF is converted only as far as this pane shows it, and shown from that conversion;
        // one that cannot be read shows nothing (never an earlier conversion).
        ConvertedGif gif;
        if (request_.gif) {
            if (!gif.convert(request_.path, request_.moduleFolder, paneWidth, paneHeight,
                             request_.natural)) {
                return;
            }
            // The picture's own size, as a probe of the whole conversion would report it.
            info_.width = gif.pictureWidth();
            info_.height = gif.pictureHeight();
        } else if (!request_.natural) {
            showThumbnailFirst();
            // Fitted: one call probes and decodes, scaled by the decoder where it can.
            PX_LoadBitmapFitted(request_.path.c_str(), &info_, &bitmap_, paneWidth, paneHeight,
                                &stop_);
        } else {
            PX_FileInfo(request_.path.c_str(), &info_, 1, &stop_);
        }
        if (info_.width <= 0 || info_.height <= 0) {
            PX_FreeBitmap(&bitmap_);
            return;
        }
        place();
        if (request_.gif || request_.natural) {
            PX_InitBitmap(&bitmap_, paneWidth, paneHeight, 24);
            if (request_.gif) {
                gif.load(bitmap_);
            } else {
                PX_LoadBitmap(request_.path.c_str(), &bitmap_, 0, 1, &stop_);
            }
        }
        if (!(bitmap_.flags & kPxLoadedBit)) {
            PX_FreeBitmap(&bitmap_);
            return;
        }
        // Fitted, the whole bitmap: for a GIF that is the picture already fitted to the pane.
        source_ = request_.natural ? RECT{0, 0, paneWidth, paneHeight}
                                   : RECT{0, 0, bitmap_.width, bitmap_.height};
    }

    // Where the picture goes in the pane, from its own size.
    void place() {
        const int w = info_.width, h = info_.height;
        const int paneWidth = request_.paneWidth, paneHeight = request_.paneHeight;
        int left = 0, top = 0, width = 0, height = 0;
        if (request_.natural) {
            const kx::Box box = kx::naturalPlacement(w, h, paneWidth, paneHeight);
            left = box.left, top = box.top, width = box.width, height = box.height;
        } else {
            KXICONISE(w, h, paneWidth, paneHeight, left, top, width, height);
        }
        dest_ = RECT{left, top, left + width, top + height};
    }

    // A JPEG's own thumbnail of the same shape shows at once; the decoded picture replaces it.
    void showThumbnailFirst() {
        auto early = std::make_unique<PictureJob>(request_);
        if (PX_LoadThumbnail(request_.path.c_str(), &early->info_, &early->bitmap_,
                             request_.paneWidth, request_.paneHeight) <= 0)
            return;
        early->place();
        early->source_ = RECT{0, 0, early->bitmap_.width, early->bitmap_.height};
        deliverEarly(std::move(early));
    }

    // A newer selection ends the decode part-way: its result would be dropped unseen, and the
    // newer picture's decode should not share the processor with it.
    static int replaced(void* job) { return static_cast<PictureJob*>(job)->superseded() ? 1 : 0; }

    PictureRequest request_;
    PXSTOP stop_{&PictureJob::replaced, this};
    PXFILEINFO info_{};
    PXBITMAP bitmap_{};
    RECT dest_{};
    RECT source_{};
};

}  // namespace

void refreshPreview(HWND pane) {
    PickerSession& s = session();
    stopLoadingMark(pane);
    TQDELETEOBJECT(s.previewPalette);
    PX_FreeBitmap(&s.previewBitmap);
    s.previewInfo.width = 0;
    s.previewInfo.height = 0;

    // The file the selection names: in name mode 2 its entry's extension follows resultPath.
    const std::wstring path =
        s.resultPath.empty() ? std::wstring() : s.resultPath + s.hiddenExtension;
    // No "." anywhere: nothing is probed, and no earlier picture is shown later.
    if (TQINSTRB(-1, path, L".") == 0) {
        if (s.worker) s.worker->cancel(worker::Lane::pictures);
        return;
    }
    GetClientRect(pane, &s.previewClient);
    PictureRequest request;
    request.path = path;
    request.paneWidth = s.previewClient.right - s.previewClient.left;
    request.paneHeight = s.previewClient.bottom - s.previewClient.top;
    request.natural = s.notIconise != 0;
    request.gif = isGifPath(path);
    std::memcpy(request.moduleFolder, s.moduleFolder, kModuleFolderSize);
    request.moduleFolder[kModuleFolderSize - 1] = '\0';

    auto job = std::make_unique<PictureJob>(request);
    if (!s.worker || pane != s.previewPane) {
        // A pane outside a running picker decodes where it is asked.
        job->run();
        job->show(s, pane);
        return;
    }
    // The pane shows nothing until the picture comes; a newer selection replaces the request.
    s.worker->post(worker::Lane::pictures, std::move(job));
    startLoadingMark(pane);
}
