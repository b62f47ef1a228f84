// Owner-drawn folder-and-drive entries: the shared white strip, the entry's icon and its name,
// the current drive's name in dark red. The selection shows only as the focus rectangle.
#include "window/itemdraw.h"

#include <string>
#include <vector>

#include "casemap.h"
#include "core/casetable.h"
#include "core/dpi.h"
#include "core/session.h"
#include "filerules.h"
#include "handles.h"
#include "platform/outside.h"
#include "scale.h"

namespace {

constexpr int kIconSlot = 16;  // the icons' square at 96 dpi
constexpr COLORREF kNameColour = RGB(0, 0, 0);
constexpr COLORREF kCurrentDriveColour = RGB(192, 0, 0);

// Icon and name positions by item code, fixed in the list's client coordinates.
struct CodeLayout {
    int iconX;  // -1: no icon
    int nameX;
    bool drive;
};

CodeLayout layoutFor(int code) {
    switch (code) {
        case kx::kCodeDriveAB:
            return {2, 36, true};
        case kx::kCodeDriveUpper:
            return {2, 35, true};
        case kx::kCodeDriveLower:
            return {2, 36, true};
        case kx::kCodeParent:
            return {9, 34, false};
        case kx::kCodeFolder:
            return {9, 34, false};
        default:
            return {-1, 0, false};
    }
}

// The icon's picture is drawn at a whole factor, so it stays sharp, centred in its square (the
// 16 pixels of 96 dpi scaled) and in a row taller than that square.
void drawIcon(HDC dc, int code, int iconX, const RECT& rc) {
    const int dpi = session().frameDpi;
    const int factor = kx::wholeFactor(dpi);
    const HICON icon = KXICONSCALED(code, factor);
    if (!icon) return;
    const int slot = frameScaled(kIconSlot), side = kIconSlot * factor;
    const int x = frameScaled(iconX) + (slot - side) / 2;
    const int y = rc.top + frameScaled(1) + (rc.bottom - rc.top - slot) / 2 + (slot - side) / 2;
    if (factor == 1)
        DrawIcon(dc, x, y, icon);
    else
        DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

void drawEntry(const DRAWITEMSTRUCT& record) {
    const PickerSession& s = session();
    const RECT& rc = record.rcItem;
    const LRESULT data = SendMessageA(record.hwndItem, LB_GETITEMDATA, record.itemID, 0);
    const auto background = reinterpret_cast<HBITMAP>(data);
    {
        const kx::OwnedDc memory(CreateCompatibleDC(record.hDC));
        if (memory && data != LB_ERR && background) {
            const kx::SelectGuard selected(memory.get(), background);
            if (selected.selected()) {
                BitBlt(record.hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       memory.get(), 0, 0, SRCCOPY);
            }
        }
    }

    const kx::WideFolderItem item =
        kx::parseFolderItemText(GETTEXTLISTBOXW(record.hwndItem, static_cast<int>(record.itemID)));
    const CodeLayout layout = layoutFor(item.code);
    COLORREF colour = kNameColour;
    if (layout.drive && !s.searchMask.empty() && !item.name.empty()) {
        const unsigned char currentDrive =
            s.searchMask[0] < 0x80
                ? kx::upperByte(static_cast<unsigned char>(s.searchMask[0]), activeCaseMap())
                : 0;
        if (item.name[0] == currentDrive) colour = kCurrentDriveColour;
    }
    if (layout.iconX >= 0) drawIcon(record.hDC, item.code, layout.iconX, rc);
    TEXTMETRICA metrics{};
    GetTextMetricsA(record.hDC, &metrics);
    const int y = (rc.top + rc.bottom - static_cast<int>(metrics.tmHeight)) / 2;
    TQPRINT(record.hDC, item.name, frameScaled(layout.nameX), y, colour, s.fieldBackColour,
            s.defaultFont, 1);
}

}  // namespace

bool measureFolderItem(LPARAM lParam) {
    auto* record = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!record || record->CtlType != ODT_LISTBOX) return false;
    record->itemHeight = static_cast<UINT>(listRowHeight(session().defaultFont));
    return true;
}

bool drawFolderItem(LPARAM lParam) {
    const auto* record = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!record || record->CtlType != ODT_LISTBOX) return false;
    if (record->itemAction == ODA_DRAWENTIRE) {
        // An empty list asks for its focus rectangle with no entry behind it.
        if (record->itemID != static_cast<UINT>(-1)) drawEntry(*record);
    } else if (record->itemAction == ODA_FOCUS && (record->itemState & ODS_SELECTED) != 0) {
        DrawFocusRect(record->hDC, &record->rcItem);
    }
    return true;
}
