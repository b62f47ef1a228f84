// Memory bitmaps shown as a window's background, and the DCs that draw into them.
#include "handles.h"
#include "skin.h"
#include "skinstate.h"

#include <algorithm>

namespace skin {

namespace {

// Larger than any screen; keeps a hostile size from asking GDI for gigabytes.
constexpr int kMaxSide = 16384;

// Compares handle values without using them, so a handle of another kind simply finds nothing and
// yields end().
auto findRecord(HBITMAP bitmap) {
    auto& list = skinState().memBitmaps;
    return std::find_if(list.begin(), list.end(),
                        [bitmap](const auto& record) { return record->bitmap == bitmap; });
}

void releaseDc(MemBitmap& record) {
    if (!record.dc) return;
    // The bitmap has to leave the DC first, since freeRecord deletes it next and GDI does not
    // delete a selected bitmap. A null dc marks the record as not open for drawing.
    SelectObject(record.dc, record.oldBitmap);
    DeleteDC(record.dc);
    record.dc = nullptr;
    record.oldBitmap = nullptr;
}

void freeRecord(std::vector<std::unique_ptr<MemBitmap>>::iterator it) {
    MemBitmap& record = **it;
    releaseDc(record);
    DeleteObject(record.bitmap);
    // The property is removed only while it still points at this record. The erase comes last
    // because it destroys the record and invalidates the iterator.
    if (IsWindow(record.window) && GetPropA(record.window, kMemBitmapProp) == &record)
        RemovePropA(record.window, kMemBitmapProp);
    skinState().memBitmaps.erase(it);
}

}  // namespace

MemBitmap* findMemBitmap(HWND window) {
    if (!window) return nullptr;
    auto* tagged = static_cast<MemBitmap*>(GetPropA(window, kMemBitmapProp));
    if (!tagged) return nullptr;
    // The property only points at records the skin still holds.
    for (const auto& record : skinState().memBitmaps)
        if (record.get() == tagged && record->window == window) return tagged;
    return nullptr;
}

void freeMemBitmapsOf(HWND window) {
    auto& list = skinState().memBitmaps;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->window == window) {
            freeRecord(it);
            // The erase made the iterator invalid, so the search starts over.
            it = list.begin();
        } else {
            ++it;
        }
    }
}

void fillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    // Callers may pass inverted rectangles: eraseFromMemBitmap does when the bitmap is larger than
    // the client area.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    kx::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    if (brush) FillRect(dc, &rect, brush.get());
}

LRESULT eraseFromMemBitmap(HWND window, HDC dc) {
    MemBitmap* record = findMemBitmap(window);
    if (!record || !dc) return 0;
    if (record->dc) {
        // While a TQGETDC is open the bitmap is selected there and cannot be selected into a
        // second DC; draw from that one.
        BitBlt(dc, 0, 0, record->width, record->height, record->dc, 0, 0, SRCCOPY);
    } else {
        kx::MemoryDc source(dc);
        if (!source.get()) return 0;
        kx::SelectGuard select(source.get(), record->bitmap);
        BitBlt(dc, 0, 0, record->width, record->height, source.get(), 0, 0, SRCCOPY);
    }
    RECT client;
    if (GetClientRect(window, &client)) {
        // Fills what the bitmap leaves bare, in two strips that do not overlap. With a 300x200
        // bitmap in a 400x250 client area they are {300, 0, 400, 250} on the right and {0, 200,
        // 300, 250} below.
        fillSolid(dc, {record->width, 0, client.right, client.bottom}, palette::kFace);
        fillSolid(dc,
                  {0, record->height, std::min<LONG>(record->width, client.right), client.bottom},
                  palette::kFace);
    }
    return 1;
}

}  // namespace skin

HANDLE TQCREATEMEMBMP(HWND window, int width, int height) {
    using namespace skin;
    if (!IsWindow(window) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    // A window has one memory bitmap at a time. The former one is gone even if creating the new
    // one fails, and so is any DC opened on it.
    freeMemBitmapsOf(window);
    HBITMAP bitmap;
    {
        // The screen's DC gives a colour bitmap; a fresh memory DC would give a monochrome one.
        kx::WindowDc screen(nullptr);
        bitmap = CreateCompatibleBitmap(screen.get(), width, height);
    }
    if (!bitmap) return nullptr;
    {
        // A new bitmap has undefined contents, so it is filled at once. The block ends the
        // selection, leaving the bitmap free for TQGETDC or an erase to select.
        kx::MemoryDc dc(nullptr);
        kx::SelectGuard select(dc.get(), bitmap);
        fillSolid(dc.get(), {0, 0, width, height}, palette::kFace);
    }
    auto record = std::make_unique<MemBitmap>();
    record->window = window;
    record->bitmap = bitmap;
    record->width = width;
    record->height = height;
    // The property stores the record's own address, which stays the same when the unique_ptr moves
    // into the list.
    if (!SetPropA(window, kMemBitmapProp, record.get())) {
        DeleteObject(bitmap);
        return nullptr;
    }
    skinState().memBitmaps.push_back(std::move(record));
    // The skin still owns the bitmap; the caller gives it back through TQDELETEMEMBMP, not
    // DeleteObject.
    return bitmap;
}

HDC TQGETDC(HWND window) {
    skin::MemBitmap* record = skin::findMemBitmap(window);
    if (!record) return nullptr;
    // A second call shares the open DC. Calls are not counted, so a single TQRELEASEDC closes it
    // for everyone.
    if (record->dc) return record->dc;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    record->oldBitmap = SelectObject(dc, record->bitmap);
    record->dc = dc;
    return dc;
}

void TQRELEASEDC(HWND window, HDC dc) {
    skin::MemBitmap* record = skin::findMemBitmap(window);
    if (record && dc && record->dc == dc) skin::releaseDc(*record);
}

void TQDELETEMEMBMP(HANDLE handle) {
    using namespace skin;
    if (!handle) return;
    auto it = findRecord(static_cast<HBITMAP>(handle));
    if (it != skinState().memBitmaps.end()) {
        freeRecord(it);
        return;
    }
    HWND window = static_cast<HWND>(handle);
    if (!IsWindow(window)) {
        // A button whose window went without its WM_NCDESTROY (its thread was terminated).
        forgetButton(window);
        return;
    }
    if (SkinButton* button = findButton(window)) freeButtonFaces(*button);
}
