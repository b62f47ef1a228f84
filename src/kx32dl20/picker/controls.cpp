// The frame's background picture, labels and edges, its controls and the filter fill.
#include "picker/controls.h"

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
#include "window/framescale.h"
#include "window/labels.h"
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

constexpr int kNameLimit = 128;
constexpr int kPropSkinBorderValue = 0;
constexpr COLORREF kSilver = RGB(192, 192, 192);

// A child control of the frame, a Unicode window: it holds and draws UTF-16 text, and a host
// that reads it with the narrow calls gets the code page's form.
HWND createControl(DWORD exStyle, const wchar_t* className, DWORD style, const kx::Box& box,
                   int id) {
    auto& s = session();
    return CreateWindowExW(exStyle, className, L"", style, box.left, box.top, box.width, box.height,
                           s.frameWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           s.instanceHandle, nullptr);
}

void setProperty(HWND window, int number, std::int32_t value) {
    KXSETWINDOWPROPERTY(window, number, value);
}

// Descriptions and masks alternate. A last description without a mask (an odd number of
// parts, "All|*.*|" included) is skipped: an entry that could list nothing is not offered.
void fillFilters(const std::wstring& filterList) {
    auto& s = session();
    std::vector<std::wstring> parts;
    int unused = 0, alsoUnused = 0;
    TQSPLITS(filterList, parts, L'|', nullptr, nullptr, unused, alsoUnused);
    const int upper = parts.empty() ? 0 : static_cast<int>(parts.size()) - 1;
    s.filterMasks.assign(static_cast<std::size_t>(upper / 2) + 1, std::wstring());
    for (int i = 1; i + 1 <= upper; i += 2) {
        const int item = TQADDSTRINGCOMBO(s.filterCombo, parts[i]);
        const auto element = static_cast<std::size_t>(item) + 1;
        if (item < 0 || element >= s.filterMasks.size()) continue;
        const std::wstring& mask = parts[i + 1];
        s.filterMasks[element] = mask;
        // The start mask selects the entry whose mask ends with its first occurrence.
        const int at = kx::firstPosition(mask, s.filterMask);
        if (at > 0 &&
            mask.compare(static_cast<std::size_t>(at) - 1, std::wstring::npos, s.filterMask) == 0) {
            s.filterSelection = item;
        }
    }
}

void createFileList(const kx::Box& box) {
    auto& s = session();
    s.fileListId = KXPICK_ID_FILE_LIST;
    const bool multi = s.multiSelect != 0;  // the request was taken at the call's start
    s.fileList = createControl(0, L"LISTBOX", kFileListStyle | (multi ? LBS_MULTIPLESEL : 0), box,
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
    s.folderList = createControl(0, L"LISTBOX", kFolderListStyle, box, KXPICK_ID_FOLDER_LIST);
    setProperty(s.folderList, kPropSkinBorder, kPropSkinBorderValue);
    TQSETCTLFONT(s.folderList, s.defaultFont);
    TQSKINLISTFOCUS(s.folderList);
    registerTabStop(s.folderList);
    setProperty(s.folderList, kPropItemIndent, frameScaled(kFolderItemIndent));
}

void createFilterCombo(const kx::Box& box) {
    auto& s = session();
    s.filterComboId = KXPICK_ID_FILTER_COMBO;
    s.filterCombo = createControl(0, L"COMBOBOX", kFilterComboStyle, box, KXPICK_ID_FILTER_COMBO);
    // Once: a combo box lays itself out again on every font it is given (2 ms under Wine).
    TQSETCTLFONT(s.filterCombo, s.defaultFont);
    registerTabStop(s.filterCombo);
}

void createNameField(const kx::PickerLayout& layout, bool nameLabelRequested) {
    auto& s = session();
    if (s.nameEntryMode) {
        s.nameField =
            createControl(0, L"EDIT", kNameEditStyle, layout.nameEdit(), KXPICK_ID_NAME_FIELD);
        TQSETCTLFONT(s.nameField, s.defaultFont);
        setProperty(s.nameField, kPropSkinBorder, kPropSkinBorderValue);
        TQLIMITTEXTEDIT(s.nameField, kNameLimit);
        registerTabStop(s.nameField);
        TQSETCTLTEXT(s.nameField, s.nameText);
    } else if (nameLabelRequested) {
        // A label: Tab skips it; the selection tracking writes the chosen path into it.
        s.nameField = createControl(WS_EX_STATICEDGE, L"STATIC", kNameLabelStyle,
                                    layout.nameLabelField(), KXPICK_ID_NAME_FIELD);
        TQSETCTLFONT(s.nameField, s.defaultFont);
        TQSETCOLOR(s.nameField, kColourLabelBack, kSilver);
    }
}

void createButtons(const std::vector<std::wstring>& captions, const kx::PickerLayout& layout) {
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
        s.previewPane = createControl(WS_EX_STATICEDGE, L"LEAD", kPreviewStyle, *pane, 0);
    }
}

}  // namespace

kx::PickerLayout prepareLayout(const PickRequest& request, bool wide, HWND measuringWindow,
                               int dpi) {
    auto& s = session();
    int count = 0;
    const kx::PickerLayout layout = measureFrameLayout(request, wide, measuringWindow, dpi, count);
    s.buttonIds.assign(static_cast<std::size_t>(count) + 1, 0);
    s.buttonHandles.assign(static_cast<std::size_t>(count) + 1, nullptr);
    return layout;
}

void answerSentMessages() {
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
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

    std::vector<std::wstring> captions;
    int unused = 0, alsoUnused = 0;
    TQSPLITS(shownButtonCaptions(request), captions, L'|', nullptr, nullptr, unused, alsoUnused);
    captions.resize(static_cast<std::size_t>(layout.buttonCount) + 1);
    createButtons(captions, layout);
    KX_STEP_MARK("buttons");

    if (s.hasPreview) {
        createLabel(request.previewLabel, layout.previewLabel());
        createPreviewPane(layout);
    }
    KX_STEP_MARK("preview pane creation");
}
