// Following the file list's selection: the result path, the path label and the preview.
#include "lists/selection.h"

#include <algorithm>
#include <string>

#include "core/casetable.h"
#include "core/session.h"
#include "filerules.h"
#include "keypaths.h"
#include "platform/outside.h"
#include "preview/preview.h"

namespace {

// Label and preview follow the path, not every selection notification.
void showResultPath(PickerSession& s) {
    if (s.resultPath == s.shownPath) return;

    if (!s.nameEntryMode && s.nameField)
        TQSETCTLTEXT(s.nameField, kx::pathLabelText(s.resultPath, activeCaseMap()));
    s.shownPath = s.resultPath;
    if (s.hasPreview) {
        // Sent, not posted: the pane has its new picture before the repaint is asked for.
        SendMessageA(s.previewPane, WM_USER, 0, 0);
        invalidatePreview();
    }
}

// The list still shows the file path names: the path of one of its entries.
bool listShows(const PickerSession& s, const std::string& path) {
    const std::string folder = entryFolder();
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    const LRESULT count = SendMessageA(s.fileList, LB_GETCOUNT, 0, 0);
    const size_t listed =
        count > 0 ? std::min(static_cast<size_t>(count) + 1, s.fileNames.size()) : 0;
    for (size_t element = 1; element < listed; ++element) {
        const std::string& name = s.fileNames[element];
        if (path.size() == folder.size() + name.size() &&
            path.compare(folder.size(), std::string::npos, name) == 0)
            return true;
    }
    return false;
}

void followSelection(PickerSession& s) {
    s.fileSelection = GETCURSELLISTBOX(s.fileList);
    if (s.fileSelection < 0) {
        // Nothing selected (a list left empty, for instance): the earlier path stays only
        // while the list still shows its file; a picker never returns a file it does not show.
        if (!s.resultPath.empty() && !listShows(s, s.resultPath)) {
            s.previewCrossed = 0;
            clearSelectionPath();
        }
        return;
    }
    // An entry with no name behind it (a list changed behind the picker's back) names no
    // file; the path stays as it was.
    const size_t element = static_cast<size_t>(s.fileSelection) + 1;
    if (element >= s.fileNames.size()) return;

    s.resultPath = entryFolder() + s.fileNames[element];
    showResultPath(s);
}

}  // namespace

std::string entryFolder() {
    const PickerSession& s = session();
    return kx::entryFolder(s.listedIndexFile, s.searchMask, s.fileMask);
}

bool listedEntry(int index) {
    const PickerSession& s = session();
    if (index < 0 || static_cast<size_t>(index) + 1 >= s.fileNames.size()) return false;
    return index < SendMessageA(s.fileList, LB_GETCOUNT, 0, 0);
}

void dropNoticeSelection() {
    const PickerSession& s = session();
    const LRESULT count = SendMessageA(s.fileList, LB_GETCOUNT, 0, 0);
    // Every entry has its name (the usual case, and the only one in a big list): nothing to do.
    if (count <= 0 || static_cast<size_t>(count) + 1 <= s.fileNames.size()) return;
    if (!s.multiSelect) {
        if (!listedEntry(static_cast<int>(SendMessageA(s.fileList, LB_GETCURSEL, 0, 0))))
            SendMessageA(s.fileList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    for (LRESULT index = s.fileNames.size() - 1; index < count; ++index) {
        if (SendMessageA(s.fileList, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0)
            SendMessageA(s.fileList, LB_SETSEL, FALSE, index);
    }
}

void clearSelectionPath() {
    PickerSession& s = session();
    s.resultPath.clear();
    showResultPath(s);
}

void trackSelection(HWND& /*frame*/) {
    PickerSession& s = session();
    followSelection(s);
    // The same path brings no repaint, yet the cross may have been cleared meanwhile.
    showPreviewCross();
}
