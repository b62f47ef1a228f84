// The frame at a DPI: its layout measured, its background drawn, its size, and its rescale.
#include "window/framescale.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/dpi.h"
#include "core/session.h"
#include "lists/folderlist.h"
#include "platform/outside.h"
#include "textops.h"
#include "window/labels.h"
#include "window/nametips.h"

namespace {

void drawLabel(HDC dc, const std::wstring& text, kx::Point at) {
    TQPRINT3DUDPI(dc, text, at.x, at.y, TQGETSYSCOLOR(kSkinLabelText),
                  TQGETSYSCOLOR(kSkinLabelHighlight), frameCaptionFont(), session().frameDpi);
}

void drawEdge(HDC dc, const kx::Box& box, int edge) {
    TQDRAWEDGEDPI(dc, box.left, box.top, box.width, box.height, edge, kSkinEdgeAllSides,
                  session().frameDpi);
}

void fillNameBox(HDC dc, const kx::PickerLayout& layout) {
    const kx::Box fill = layout.nameEntryFill();
    TQFILLRECT(dc, fill.left, fill.top, fill.width, fill.height, session().fieldBackColour);
}

void place(HWND window, const kx::Box& box) {
    if (window) MoveWindow(window, box.left, box.top, box.width, box.height, FALSE);
}

// A list's scrollable width was measured in the old font: it grows with the DPI.
void rescaleExtent(HWND list, ScaledExtent& scaled, int oldDpi, int dpi) {
    if (!list) return;
    const auto extent = static_cast<std::int32_t>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
    if (extent != scaled.shown) scaled = ScaledExtent{oldDpi, extent, extent};  // measured anew
    scaled.shown = dpi == scaled.dpi ? scaled.measured : MulDiv(scaled.measured, dpi, scaled.dpi);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scaled.shown), 0);
}

// Every control to its rectangle of the layout, in the fonts of its DPI.
void placeControls(const kx::PickerLayout& layout, int oldDpi) {
    auto& s = session();
    const int rowHeight = listRowHeight(s.defaultFont);
    // A list fits its height to its rows when it is sized, so each is sized in the state it
    // was created in: the file list with the rows of its first font (no font: the system's),
    // which its own font and row height then replace, the folder list with its measured rows.
    // The scrollable width goes first: a list sets its scroll bar's page when it is sized, and
    // a page wider than the old width would be cut to it.
    if (s.fileList) {
        SendMessageA(s.fileList, WM_SETFONT, 0, FALSE);
        rescaleExtent(s.fileList, s.fileExtent, oldDpi, layout.dpi);
        place(s.fileList, layout.fileList());
        TQSETCTLFONT(s.fileList, s.defaultFont);
        SETLISTBOXITEMHEIGHT(s.fileList, rowHeight);
    }
    if (s.folderList) {
        TQSETCTLFONT(s.folderList, s.defaultFont);
        SendMessageA(s.folderList, LB_SETITEMHEIGHT, 0, rowHeight);
        rescaleExtent(s.folderList, s.folderExtent, oldDpi, layout.dpi);
        place(s.folderList, layout.folderList());
        std::int32_t indent = frameScaled(kFolderItemIndent);
        KXSETWINDOWPROPERTY(s.folderList, kPropItemIndent, indent);
        rebuildItemBackground();
    }
    if (s.filterCombo) {
        place(s.filterCombo, layout.filterCombo());
        TQSETCTLFONT(s.filterCombo, s.defaultFont);
    }
    if (s.nameField) {
        place(s.nameField, s.nameEntryMode ? layout.nameEdit() : layout.nameLabelField());
        TQSETCTLFONT(s.nameField, s.defaultFont);
    }
    for (int k = 1; k <= layout.buttonCount && k < static_cast<int>(s.buttonHandles.size()); ++k) {
        place(s.buttonHandles[k], layout.button(k));
        TQSETCTLFONT(s.buttonHandles[k], s.defaultFont);
        TQSETBUTTONDPI(s.buttonHandles[k], layout.dpi);
    }
    if (s.hasPreview && s.previewPane) {
        if (const auto pane = layout.previewPane()) place(s.previewPane, *pane);
        // Its picture was fitted to the old size.
        SendMessageA(s.previewPane, WM_USER, 0, 0);
    }
    placeLabel(s.fileList, layout.fileLabel());
    placeLabel(s.folderList, layout.folderLabel());
    placeLabel(s.filterCombo, layout.filterLabel());
    placeLabel(s.nameField, layout.nameLabel());
    placeLabel(s.previewPane, layout.previewLabel());
    rescaleNameTips();
}

// Where the frame goes after a change of DPI: the suggested rectangle, held to the frame's own
// size at least and to a monitor (none suggested: its place, its own size).
RECT rescaledFrameRect(const RECT* suggested, const kx::PickerLayout& layout) {
    auto& s = session();
    const SIZE size = frameSize(layout);
    RECT now{};
    GetWindowRect(s.frameWindow, &now);
    const auto span = [](LONG from, LONG to) {
        return static_cast<int>(
            std::clamp<long long>(static_cast<long long>(to) - from, 0, INT_MAX));
    };
    const kx::Box wanted = suggested ? kx::Box{suggested->left, suggested->top,
                                               span(suggested->left, suggested->right),
                                               span(suggested->top, suggested->bottom)}
                                     : kx::Box{now.left, now.top, size.cx, size.cy};
    const auto end = [](LONG from, int length) {
        return static_cast<LONG>(
            std::min<long long>(static_cast<long long>(from) + length, INT_MAX));
    };
    const RECT probe{wanted.left, wanted.top,
                     end(wanted.left, std::max<int>(wanted.width, size.cx)),
                     end(wanted.top, std::max<int>(wanted.height, size.cy))};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    kx::Box work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoA(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        work = kx::Box{area.left, area.top, area.right - area.left, area.bottom - area.top};
    }
    const kx::Box placed = kx::placeRescaledFrame(wanted, size.cx, size.cy, work);
    return RECT{placed.left, placed.top, placed.left + placed.width, placed.top + placed.height};
}

}  // namespace

std::wstring_view shownButtonCaptions(const PickRequest& request) {
    return kx::leadingParts(request.buttonCaptions, L'|', kx::kButtonsThatFit);
}

kx::PickerLayout measureFrameLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                                    int dpi, int& buttonCount) {
    std::vector<std::wstring> captions;
    int unused = 0, captionWidth = 0;
    TQSPLITS(shownButtonCaptions(request), captions, L'|', measuringWindow, session().defaultFont,
             unused, captionWidth);
    buttonCount = captions.empty() ? 0 : static_cast<int>(captions.size()) - 1;
    return kx::computeLayout(wide, buttonCount, captionWidth, dpi);
}

SIZE frameSize(const kx::PickerLayout& layout) {
    const int dialogFrame = metricForDpi(SM_CXDLGFRAME, layout.dpi);  // serves for the height too
    const int caption = metricForDpi(SM_CYSMCAPTION, layout.dpi);
    return SIZE{layout.clientWidth + 2 * dialogFrame,
                layout.clientHeight + caption + 2 * dialogFrame};
}

// The background picture: edges, labels and the name box's white inside, drawn once into the
// skin's memory bitmap (again after a change of DPI).
void drawFrameBackground(const PickRequest& request, const kx::PickerLayout& layout) {
    auto& s = session();
    const int width = layout.clientWidth;
    const int height = layout.clientHeight;
    s.frameBitmap = TQCREATEMEMBMP(s.frameWindow, width, height);
    HDC dc = TQGETDC(s.frameWindow);
    if (HBITMAP back = TQCTLBACK()) TQTILEBLT(dc, 0, 0, width, height, back);
    const int inset = layout.scale(1);
    drawEdge(dc, kx::Box{inset, inset, width - 2 * inset, height - 2 * inset}, kSkinEdgeEtched);
    drawLabel(dc, request.fileLabel, layout.fileLabel());
    drawLabel(dc, request.folderLabel, layout.folderLabel());
    drawEdge(dc, layout.fileBox(), kSkinEdgeBump);
    if (layout.wide) drawEdge(dc, layout.folderBox(), kSkinEdgeBump);
    drawLabel(dc, request.filterLabel, layout.filterLabel());
    drawEdge(dc, layout.filterBox(), kSkinEdgeBump);
    if (layout.wide) {
        drawEdge(dc, layout.nameBox(), s.nameEntryMode ? kSkinEdgeBump : kSkinEdgeEtched);
        drawLabel(dc, request.nameLabel, layout.nameLabel());
    }
    if (s.nameEntryMode) fillNameBox(dc, layout);
    if (s.hasPreview) drawLabel(dc, request.previewLabel, layout.previewLabel());
    TQRELEASEDC(s.frameWindow, dc);
}

void rescaleFrame(int dpi, const RECT* suggested) {
    auto& s = session();
    constexpr int kLeastDpi = 48, kMostDpi = 960;  // what a screen can have; others are noise
    if (!s.frameWindow || !s.pickRequest || dpi < kLeastDpi || dpi > kMostDpi) return;
    const int oldDpi = s.frameDpi;
    if (dpi != oldDpi) {
        s.frameDpi = dpi;
        s.defaultFont = TQDEFAULTFONTFORDPI(dpi);
        int count = 0;
        s.frameLayout =
            measureFrameLayout(*s.pickRequest, s.frameLayout.wide, s.frameWindow, dpi, count);
        drawFrameBackground(*s.pickRequest, s.frameLayout);
        placeControls(s.frameLayout, oldDpi);
        // Every control and the tooltip now use the fonts of the new DPI.
        TQKEEPFONTSFORDPI(dpi);
    }
    const RECT rect = rescaledFrameRect(suggested, s.frameLayout);
    SetWindowPos(s.frameWindow, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The scrolling title is cut to the client's width, which the change gave a new size.
    if (s.marqueeLength) {
        RECT client{};
        if (GetClientRect(s.frameWindow, &client)) s.captionWidthLimit = client.right;
    }
    RedrawWindow(s.frameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
