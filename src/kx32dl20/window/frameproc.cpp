// KXGETDIRLIST: the frame's window procedure, its keys and commands, and the picker's close.
#include "window/frameproc.h"

#include <string>
#include <vector>

#include "api/settings.h"
#include "core/codepage.h"
#include "core/session.h"
#include "lists/filelist.h"
#include "filerules.h"
#include "keypaths.h"
#include "kx32dl20.h"
#include "lists/bothlists.h"
#include "lists/folderlist.h"
#include "lists/selection.h"
#include "preview/preview.h"
#include "platform/outside.h"
#include "window/caption.h"
#include "window/framescale.h"
#include "window/itemdraw.h"
#include "window/navigation.h"

namespace {

constexpr int kIndexFileLetter = 73;  // 'I'
// Sent to a window that the system scales per screen when it moves to a screen of another
// DPI (or the screen's DPI changes): the new DPI and the rectangle the system suggests.
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
constexpr wchar_t kResultSeparator = L'|';

LRESULT messageChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Button k's window, or null when the picker has fewer buttons.
HWND buttonWindow(int k) {
    const auto& handles = session().buttonHandles;
    return k >= 1 && k < static_cast<int>(handles.size()) ? handles[k] : nullptr;
}

void focusButton(int k) {
    if (HWND button = buttonWindow(k)) SetFocus(button);
}

LRESULT onControlColourButton(WPARAM wParam) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

LRESULT onMeasureItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return measureFolderItem(lParam) ? 1 : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onDrawItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return drawFolderItem(lParam) ? 1 : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onNonClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    onNonClientPaint(window, message, wParam, lParam);
    return 1;
}

LRESULT onActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    if (window == session().frameWindow) onActivation(window, LOWORD(wParam) != WA_INACTIVE);
    return result;
}

LRESULT onTimer(HWND window, WPARAM timer) {
    if (timer == kNoAnswerTimer) {
        onFolderNotAnswering();
    } else {
        advanceMarquee(window);
    }
    return 1;
}

// The worker has finished jobs queued. The message carries nothing: the jobs are taken from
// the worker's own queue, so a forged wake-up changes nothing.
LRESULT onWorkerWake() {
    if (session().worker) session().worker->onWake();
    return 1;
}

// Backspace in a list opens the parent folder as a double-click on the parent entry does. At a
// drive's root, and in a picker without a folder list, nothing happens.
LRESULT openParentFolder() {
    auto& s = session();
    if (!s.folderList || s.searchMask.size() < 4) return 1;
    if (TQINSTRB(-1, s.searchMask.substr(0, s.searchMask.size() - 4), L"\\") == 0) return 1;
    const LRESULT count = SendMessageW(s.folderList, LB_GETCOUNT, 0, 0);
    for (int i = s.driveCount; i < count; ++i) {
        if (kx::parseFolderItemText(GETTEXTLISTBOXW(s.folderList, i)).code != kx::kCodeParent)
            continue;
        SELECTLISTBOX(s.folderList, i);
        navigateFolder();
        break;
    }
    return 1;
}

// Enter on a list is that list's double-click, run through the chain again as a command.
LRESULT onKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto& s = session();
    switch (LOWORD(wParam)) {
        case VK_BACK:
            if ((s.fileList && window == s.fileList) || (s.folderList && window == s.folderList))
                return openParentFolder();
            return DefWindowProcW(window, message, wParam, lParam);
        case VK_RETURN:
            if (s.fileList && window == s.fileList) {
                return messageChain(window, WM_COMMAND, MAKEWPARAM(s.fileListId, LBN_DBLCLK),
                                    lParam);
            }
            if (s.folderList && window == s.folderList) {
                return messageChain(window, WM_COMMAND, MAKEWPARAM(s.folderListId, LBN_DBLCLK),
                                    lParam);
            }
            if (s.nameField && window == s.nameField) focusButton(2);
            return DefWindowProcW(window, message, wParam, lParam);
        case VK_ESCAPE:
            focusButton(1);  // Escape only moves the focus; the picker stays open
            return DefWindowProcW(window, message, wParam, lParam);
        case VK_F5:
            if ((s.fileList && window == s.fileList) || (s.folderList && window == s.folderList)) {
                refreshLists();
                return 1;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT onButton(unsigned id) {
    auto& s = session();
    const unsigned number = id - static_cast<unsigned>(s.buttonIdBase);
    s.pressedButton = static_cast<std::uint8_t>(number & 0xFF);
    if (number == 2 && s.hasResultPrefix) s.resultPath = s.resultPrefix;
    if (number != 1) acceptSelection();
    closePicker();
    return 1;
}

LRESULT onFolderListCommand(unsigned code) {
    if (code == LBN_DBLCLK) navigateFolder();
    return 1;
}

LRESULT onFileListCommand(HWND window, unsigned code, LPARAM lParam) {
    auto& s = session();
    if (code == LBN_DBLCLK && !s.nameEntryMode) {
        // A press of button 2; with fewer buttons there is nothing to press.
        if (s.buttonIds.size() > 2) {
            messageChain(window, WM_COMMAND, MAKEWPARAM(s.buttonIds[2], BN_CLICKED), lParam);
        }
    } else if (code == LBN_DBLCLK) {
        if (listedEntry(s.fileSelection)) {
            // The name as the host is given it, so the field holds what the host can use.
            s.nameText = std::wstring(
                lists::givenFileName(s, static_cast<std::size_t>(s.fileSelection) + 1));
            TQSETCTLTEXT(s.nameField, s.nameText);
            if (s.hasPreview) {
                s.previewCrossed = -1;
                if (s.previewPane) invalidatePreview();
            }
        }
    } else if (code == LBN_SELCHANGE) {
        dropNoticeSelection();
        s.previewCrossed = 0;
        trackSelection();
    }
    return 1;
}

LRESULT onFilterCommand() {
    auto& s = session();
    s.filterSelection = GETCURSELCOMBO(s.filterCombo);
    if (s.filterSelection == s.appliedFilter) return 1;

    s.previewCrossed = 0;
    const int element = s.filterSelection + 1;
    s.filterMask = element >= 0 && element < static_cast<int>(s.filterMasks.size())
                       ? s.filterMasks[element]
                       : std::wstring();
    // The filter chooses the list's source: a mask with the marker names an index file, found
    // in the picker's folder when the name is relative; any other mask lists the folder, which
    // ends an earlier index choice.
    std::string marker;
    KXMMNAME(marker, 0);
    std::wstring indexFile;
    // Index files are named in the code page's bytes.
    if (kx::firstPosition(s.filterMask, fromCodePage(marker)) > 0) {
        indexFile =
            kx::indexFileIn(kx::maskFolder(s.searchMask),
                            fromCodePage(DBNAME(toCodePage(s.filterMask), kIndexFileLetter)));
    }
    settings::pickInFile(indexFile, 1);
    fillFileList();
    s.appliedFilter = s.filterSelection;
    return 1;
}

LRESULT onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto& s = session();
    if (s.buttonIdBase == 0) return 0;  // still building: ignored
    // Already ended (a second click queued behind the first, a late notification): the results
    // stay those of the press that ended it.
    if (s.pickerClosing) return 0;
    const unsigned id = LOWORD(wParam);
    const unsigned code = HIWORD(wParam);
    if (id > static_cast<unsigned>(s.buttonIdBase)) return onButton(id);
    if (id == static_cast<unsigned>(s.folderListId)) return onFolderListCommand(code);
    if (id == static_cast<unsigned>(s.fileListId)) return onFileListCommand(window, code, lParam);
    if (id == static_cast<unsigned>(s.filterComboId)) return onFilterCommand();
    return DefWindowProcW(window, message, wParam, lParam);
}

// The frame has no close box, but Alt+F4, the host or the system can still ask it to close:
// end the picker as a quit does and leave the destruction to the teardown after the loop.
LRESULT onClose() {
    if (!session().pickerClosing) closePicker();
    return 0;
}

// Destroyed from outside while the loop runs (its owner went away, for instance): end the
// loop, or it would wait for ever. The teardown clears frameWindow before it destroys it.
LRESULT onDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == session().frameWindow && !session().pickerClosing) closePicker();
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onDpiChanged(WPARAM wParam, LPARAM lParam) {
    rescaleFrame(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
    return 0;
}

// Steps 1 to 9 of the chain; conversions of Enter and double-click re-enter here.
LRESULT messageChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORBTN:
            return onControlColourButton(wParam);
        case WM_MEASUREITEM:
            return onMeasureItem(window, message, wParam, lParam);
        case WM_DRAWITEM:
            return onDrawItem(window, message, wParam, lParam);
        case WM_NCPAINT:
        case WM_NCACTIVATE:
            return onNonClient(window, message, wParam, lParam);
        case WM_CREATE:
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_ACTIVATE:
            return onActivate(window, message, wParam, lParam);
        case WM_TIMER:
            return onTimer(window, wParam);
        case WM_KEYDOWN:
            return onKeyDown(window, message, wParam, lParam);
        case WM_COMMAND:
            return onCommand(window, message, wParam, lParam);
        case WM_CLOSE:
            return onClose();
        case WM_DESTROY:
            return onDestroy(window, message, wParam, lParam);
        case kDpiChanged:
            return onDpiChanged(wParam, lParam);
        case worker::kWakeMessage:
            return onWorkerWake();
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void acceptSelection() {
    auto& s = session();
    trackSelection();
    if (s.multiSelect) {
        const LRESULT count = SendMessageW(s.fileList, LB_GETSELCOUNT, 0, 0);
        if (count >= 1) {
            std::vector<int> selected(static_cast<std::size_t>(count));
            const LRESULT got = SendMessageW(s.fileList, LB_GETSELITEMS, count,
                                             reinterpret_cast<LPARAM>(selected.data()));
            selected.resize(got > 0 && got <= count ? static_cast<std::size_t>(got) : 0);
            s.resultPath.clear();
            for (int index : selected) {
                // An entry with no name behind it (the notice) names no file.
                if (!listedEntry(index)) continue;
                s.resultPath += entryFile(index);
                s.resultPath += kResultSeparator;
            }
        }
    } else {
        // No path (nothing listed) stays no path.
        s.resultPath = selectedFile();
    }
    if (s.nameEntryMode) s.nameText = TQGETCTLTEXTW(s.nameField);
}

void closePicker() {
    session().pickerClosing = true;
    releaseItemBackground();
    PostQuitMessage(0);
    if (session().ownerWindow) EnableWindow(session().ownerWindow, TRUE);
    session().ownerDisabled = false;
}

extern "C" LRESULT __stdcall KXGETDIRLIST(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (const LRESULT answered = TQGETBOX(window, message, wParam, lParam)) return answered;
        return messageChain(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
