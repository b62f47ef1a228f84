// The frame's background picture, labels and edges, its controls and the filter fill.
#include "picker/controls.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/dpi.h"
#include "core/session.h"
#include "core/stepmarks.h"
#include "kx32dl20.h"
#include "layout.h"
#include "picker/classes.h"
#include "lists/folderlist.h"
#include "picker/kxpickf.h"
#include "scale.h"
#include "platform/outside.h"
#include "textops.h"
#include "window/nametips.h"
#include "window/prefilter.h"

namespace {

constexpr DWORD kFileListStyle = 0x50311001;     // child, visible, both scroll bars, tab stop,
                                                 // LBS_DISABLENOSCROLL | LBS_NOTIFY
constexpr DWORD kFolderListStyle = 0x50311051;   // the same, owner-drawn with strings
constexpr DWORD kFilterComboStyle = 0x50210003;  // drop-down list with a scroll bar
constexpr DWORD kNameEditStyle = 0x50010080;     // tab stop, ES_AUTOHSCROLL
// SS_LEFTNOWORDWRAP; a path too long for the label loses characters from its middle, not its
// file name (SS_PATHELLIPSIS: drawn shortened, its window text stays whole).
constexpr DWORD kNameLabelStyle = 0x5000000C | SS_PATHELLIPSIS;
constexpr DWORD kPreviewStyle = 0x50000000;  // WS_CHILD | WS_VISIBLE

// Label windows: plain statics (no SS_NOTIFY, so clicks fall through to the frame), each just
// before its control in the window order, where accessibility layers look for a control's name.
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr int kLabelId = -1;  // labels share the id statics have in dialogs; none is a button's
constexpr char kLabelProcProp[] = "KXLabelProc";

constexpr int kNameLimit = 128;
constexpr int kPropSkinBorderValue = 0;
constexpr int kPropItemIndentValue = 4;
constexpr COLORREF kSilver = RGB(192, 192, 192);

void drawLabel(HDC dc, const std::string& text, kx::Point at) {
    TQPRINT3DUDPI(dc, text, at.x, at.y, TQGETSYSCOLOR(kSkinLabelText),
                  TQGETSYSCOLOR(kSkinLabelHighlight), frameCaptionFont(), session().frameDpi);
}

void drawEdge(HDC dc, const kx::Box& box, int edge) {
    TQDRAWEDGEDPI(dc, box.left, box.top, box.width, box.height, edge, kSkinEdgeAllSides,
                  session().frameDpi);
}

void place(HWND window, const kx::Box& box) {
    if (window) MoveWindow(window, box.left, box.top, box.width, box.height, FALSE);
}

// A child control of the frame; the class name travels through zBuffer.
HWND createControl(DWORD exStyle, const char* className, DWORD style, const kx::Box& box, int id) {
    auto& s = session();
    copyToFixed(s.zBuffer, kZBufferSize, className);
    return CreateWindowExA(exStyle, s.zBuffer, "", style, box.left, box.top, box.width, box.height,
                           s.frameWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           s.instanceHandle, nullptr);
}

// A label shows the part of the frame's background picture it covers, where its text is
// already drawn: the picker looks as it does without label windows, at every DPI.
void paintLabel(HWND label, HDC dc) {
    HWND frame = GetParent(label);
    RECT box{};
    if (!frame || !GetWindowRect(label, &box)) return;
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&box), 2);
    if (HDC picture = TQGETDC(frame)) {
        BitBlt(dc, 0, 0, box.right - box.left, box.bottom - box.top, picture, box.left, box.top,
               SRCCOPY);
        TQRELEASEDC(frame, picture);
    }
}

LRESULT CALLBACK labelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const auto old = reinterpret_cast<WNDPROC>(GetPropA(label, kLabelProcProp));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (HDC dc = BeginPaint(label, &paint)) paintLabel(label, dc);
            EndPaint(label, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            paintLabel(label, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            RemovePropA(label, kLabelProcProp);
            break;
        default:
            break;
    }
    return old ? CallWindowProcA(old, label, message, wParam, lParam)
               : DefWindowProcA(label, message, wParam, lParam);
}

// The rectangle a label's drawn text covers: its extent plus the raised look's shadow.
kx::Box labelBox(const std::string& text, kx::Point at) {
    int width = 0, height = 0;
    TQGETTEXTEXTENT(session().frameWindow, frameCaptionFont(), text, width, height);
    const int shadow = std::max(1, frameScaled(1));
    return kx::Box{at.x, at.y, width + shadow, height + shadow};
}

// A label window named text, created now so that it stands before the control created next.
void createLabel(const std::string& text, kx::Point at) {
    if (text.empty()) return;
    HWND label = createControl(0, "STATIC", kLabelStyle, labelBox(text, at), kLabelId);
    if (!label) return;
    SetWindowTextA(label, text.c_str());
    const auto old = GetWindowLongPtrA(label, GWLP_WNDPROC);
    if (old && SetPropA(label, kLabelProcProp, reinterpret_cast<HANDLE>(old)))
        SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&labelProc));
}

// The label window just before control, moved to the layout's point for it.
void placeLabel(HWND control, kx::Point at) {
    HWND label = control ? GetWindow(control, GW_HWNDPREV) : nullptr;
    if (!label || !GetPropA(label, kLabelProcProp)) return;
    place(label, labelBox(TQGETCTLTEXT(label), at));
    InvalidateRect(label, nullptr, FALSE);
}

void setProperty(HWND window, int number, std::int32_t value) {
    KXSETWINDOWPROPERTY(window, number, value);
}

// Descriptions and masks alternate. A last description without a mask (an odd number of
// parts, "All|*.*|" included) is skipped: an entry that could list nothing is not offered.
void fillFilters(const std::string& filterList) {
    auto& s = session();
    std::vector<std::string> parts;
    int unused = 0, alsoUnused = 0;
    TQSPLITS(filterList, parts, '|', nullptr, nullptr, unused, alsoUnused);
    const int upper = parts.empty() ? 0 : static_cast<int>(parts.size()) - 1;
    s.filterMasks.assign(static_cast<std::size_t>(upper / 2) + 1, std::string());
    for (int i = 1; i + 1 <= upper; i += 2) {
        const int item = TQADDSTRINGCOMBO(s.filterCombo, parts[i]);
        const auto element = static_cast<std::size_t>(item) + 1;
        if (item < 0 || element >= s.filterMasks.size()) continue;
        const std::string& mask = parts[i + 1];
        s.filterMasks[element] = mask;
        // The start mask selects the entry whose mask ends with its first occurrence.
        const int at = kx::firstPosition(mask, s.filterMask);
        if (at > 0 &&
            mask.compare(static_cast<std::size_t>(at) - 1, std::string::npos, s.filterMask) == 0) {
            s.filterSelection = item;
        }
    }
}

void createFileList(const kx::Box& box) {
    auto& s = session();
    s.fileListId = KXPICK_ID_FILE_LIST;
    const bool multi = s.multiSelect != 0;  // the request was taken at the call's start
    s.fileList = createControl(0, "LISTBOX", kFileListStyle | (multi ? LBS_MULTIPLESEL : 0), box,
                               KXPICK_ID_FILE_LIST);
    setProperty(s.fileList, kPropSkinBorder, kPropSkinBorderValue);
    TQSETCTLFONT(s.fileList, s.defaultFont);
    SETLISTBOXITEMHEIGHT(s.fileList, listRowHeight(s.defaultFont));
    TQSKINLISTFOCUS(s.fileList);
    registerTabStop(s.fileList);
}

void createFolderList(const kx::Box& box) {
    auto& s = session();
    s.folderListId = KXPICK_ID_FOLDER_LIST;
    s.folderList = createControl(0, "LISTBOX", kFolderListStyle, box, KXPICK_ID_FOLDER_LIST);
    setProperty(s.folderList, kPropSkinBorder, kPropSkinBorderValue);
    TQSETCTLFONT(s.folderList, s.defaultFont);
    TQSKINLISTFOCUS(s.folderList);
    registerTabStop(s.folderList);
    setProperty(s.folderList, kPropItemIndent, frameScaled(kPropItemIndentValue));
}

void createFilterCombo(const kx::Box& box) {
    auto& s = session();
    s.filterComboId = KXPICK_ID_FILTER_COMBO;
    s.filterCombo = createControl(0, "COMBOBOX", kFilterComboStyle, box, KXPICK_ID_FILTER_COMBO);
    TQSETCTLFONT(s.filterCombo, s.defaultFont);
    registerTabStop(s.filterCombo);
    TQSETCTLFONT(s.filterCombo, s.defaultFont);
}

void fillNameBox(HDC dc, const kx::PickerLayout& layout) {
    const kx::Box fill = layout.nameEntryFill();
    TQFILLRECT(dc, fill.left, fill.top, fill.width, fill.height, session().fieldBackColour);
}

void createNameField(const kx::PickerLayout& layout, bool nameLabelRequested) {
    auto& s = session();
    if (s.nameEntryMode) {
        s.nameField =
            createControl(0, "EDIT", kNameEditStyle, layout.nameEdit(), KXPICK_ID_NAME_FIELD);
        TQSETCTLFONT(s.nameField, s.defaultFont);
        setProperty(s.nameField, kPropSkinBorder, kPropSkinBorderValue);
        TQLIMITTEXTEDIT(s.nameField, kNameLimit);
        registerTabStop(s.nameField);
        TQSETCTLTEXT(s.nameField, s.nameText);
    } else if (nameLabelRequested) {
        // A label: Tab skips it; the selection tracking writes the chosen path into it.
        s.nameField = createControl(WS_EX_STATICEDGE, "STATIC", kNameLabelStyle,
                                    layout.nameLabelField(), KXPICK_ID_NAME_FIELD);
        TQSETCTLFONT(s.nameField, s.defaultFont);
        TQSETCOLOR(s.nameField, kColourLabelBack, kSilver);
    }
}

void createButtons(const std::vector<std::string>& captions, const kx::PickerLayout& layout) {
    auto& s = session();
    s.buttonIdBase = KXPICK_ID_BUTTON_BASE;
    for (int k = 1; k <= layout.buttonCount; ++k) {
        const kx::Box box = layout.button(k);
        TQButtonOptions options{};
        options.bytes[kButtonOption3D] = 1;
        s.buttonIds[k] = KXPICK_ID_BUTTON_BASE + k;
        s.buttonHandles[k] = TQBUT3D(s.frameWindow, captions[k], s.defaultFont, box.left, box.top,
                                     box.width, box.height, s.buttonIds[k], options);
        TQSETBUTTONDPI(s.buttonHandles[k], layout.dpi);
        registerTabStop(s.buttonHandles[k]);
    }
}

void createPreviewPane(const kx::PickerLayout& layout) {
    auto& s = session();
    registerPreviewClass();
    // Too many buttons leave no room above the bottom of the upper boxes: then no pane.
    s.previewPane = nullptr;
    if (const auto pane = layout.previewPane()) {
        s.previewPane = createControl(WS_EX_STATICEDGE, "LEAD", kPreviewStyle, *pane, 0);
    }
}

// The captions that get a button: those that fit the frame. Only they are split and measured,
// so the frame's width and the picker's start do not depend on the parts left out.
std::string_view shownCaptions(const PickRequest& request) {
    return kx::leadingParts(request.buttonCaptions, '|', kx::kButtonsThatFit);
}

// The layout at dpi: the shown captions measured in the picker's font on the window's DC.
kx::PickerLayout measureLayout(const PickRequest& request, bool wide, HWND measuringWindow, int dpi,
                               int& buttonCount) {
    std::vector<std::string> captions;
    int unused = 0, captionWidth = 0;
    TQSPLITS(shownCaptions(request), captions, '|', measuringWindow, session().defaultFont, unused,
             captionWidth);
    buttonCount = captions.empty() ? 0 : static_cast<int>(captions.size()) - 1;
    return kx::computeLayout(wide, buttonCount, captionWidth, dpi);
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
        setProperty(s.folderList, kPropItemIndent, frameScaled(kPropItemIndentValue));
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

}  // namespace

kx::PickerLayout prepareLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                               int dpi) {
    auto& s = session();
    int count = 0;
    const kx::PickerLayout layout = measureLayout(request, wide, measuringWindow, dpi, count);
    s.buttonIds.assign(static_cast<std::size_t>(count) + 1, 0);
    s.buttonHandles.assign(static_cast<std::size_t>(count) + 1, nullptr);
    return layout;
}

void answerSentMessages() {
    MSG message{};
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void buildFrameContents(const PickRequest& request, const kx::PickerLayout& layout) {
    auto& s = session();
    drawFrameBackground(request, layout);
    KX_STEP_MARK("background bitmap");

    createLabel(request.fileLabel, layout.fileLabel());
    createFileList(layout.fileList());
    KX_STEP_MARK("file list");
    if (!request.folderLabel.empty()) {
        createLabel(request.folderLabel, layout.folderLabel());
        createFolderList(layout.folderList());
    }
    KX_STEP_MARK("folder list");
    answerSentMessages();

    s.filterSelection = -1;
    createLabel(request.filterLabel, layout.filterLabel());
    createFilterCombo(layout.filterCombo());
    KX_STEP_MARK("filter combo");
    if (!request.filterList.empty()) fillFilters(request.filterList);
    if (s.filterSelection > -1) SELECTCOMBO(s.filterCombo, s.filterSelection);
    s.appliedFilter = s.filterSelection;
    KX_STEP_MARK("filter fill");
    answerSentMessages();

    // The name label is drawn only beside the wide layout's name box.
    if (layout.wide) createLabel(request.nameLabel, layout.nameLabel());
    createNameField(layout, !request.nameLabel.empty());
    KX_STEP_MARK("name field");

    std::vector<std::string> captions;
    int unused = 0, alsoUnused = 0;
    TQSPLITS(shownCaptions(request), captions, '|', nullptr, nullptr, unused, alsoUnused);
    captions.resize(static_cast<std::size_t>(layout.buttonCount) + 1);
    createButtons(captions, layout);
    KX_STEP_MARK("buttons");

    if (s.hasPreview) {
        createLabel(request.previewLabel, layout.previewLabel());
        createPreviewPane(layout);
    }
    KX_STEP_MARK("preview pane creation");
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
            measureLayout(*s.pickRequest, s.frameLayout.wide, s.frameWindow, dpi, count);
        drawFrameBackground(*s.pickRequest, s.frameLayout);
        placeControls(s.frameLayout, oldDpi);
    }
    if (suggested) {
        SetWindowPos(s.frameWindow, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The scrolling title is cut to the client's width, which the change gave a new size.
    if (s.marqueeLength) {
        RECT client{};
        if (GetClientRect(s.frameWindow, &client)) s.captionWidthLimit = client.right;
    }
    RedrawWindow(s.frameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
