// Following the file list's selection: the result path, the path label and the preview.
#include "lists/selection.h"

#include <algorithm>
#include <string>

#include "core/casetable.h"
#include "core/session.h"
#include "lists/filelist.h"
#include "filerules.h"
#include "keypaths.h"
#include "platform/outside.h"
#include "preview/preview.h"

namespace {

// Label and preview follow the chosen file, not every selection notification; two entries that
// read alike in name mode 2 are two files.
void showResultPath(PickerSession& s) {
    std::wstring file = selectedFile();
    if (file == s.shownPath) return;

    if (!s.nameEntryMode && s.nameField)
        TQSETCTLTEXT(s.nameField,
                     kx::pathLabelText(file, s.wideHost ? nullptr : &activeWideCaseMap()));
    s.shownPath = std::move(file);
    if (s.hasPreview) {
        // Sent, not posted: the pane has its new picture before the repaint is asked for.
        SendMessageW(s.previewPane, WM_USER, 0, 0);
        invalidatePreview();
    }
}

// The extension name mode 2 left out of element's name; "" for every other listing (an index
// listing replaces fileNames and leaves the extensions of the folder listed before) and for an
// entry given under its short name, which is whole.
std::wstring_view entryExtension(const PickerSession& s, size_t element) {
    if (!s.listedIndexFile.empty() || s.fileExtensions.size() != s.fileNames.size() ||
        element >= s.fileExtensions.size() || lists::givenUnderAlias(s, element))
        return {};
    return s.fileExtensions[element];
}

// The element of the entry the list shows whose path is path: the one with the extension
// wanted when names read alike, else the last (as the fill's prefix match takes the last);
// 0 when the list shows none.
size_t listedElement(const PickerSession& s, const std::wstring& path, std::wstring_view wanted) {
    const std::wstring folder = entryFolder();
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return 0;
    const LRESULT count = SendMessageW(s.fileList, LB_GETCOUNT, 0, 0);
    const size_t listed =
        count > 0 ? std::min(static_cast<size_t>(count) + 1, s.fileNames.size()) : 0;
    size_t found = 0;
    const std::wstring_view rest = std::wstring_view(path).substr(folder.size());
    for (size_t element = 1; element < listed; ++element) {
        if (rest != lists::givenFileName(s, element)) continue;
        found = element;
        if (entryExtension(s, element) == wanted) break;
    }
    return found;
}

void followSelection(PickerSession& s) {
    s.fileSelection = GETCURSELLISTBOX(s.fileList);
    if (s.fileSelection < 0) {
        // Nothing selected (a list left empty, for instance): the earlier path stays only
        // while the list still shows its file, or while it is the host's own prefix (button 2
        // puts it there); a picker never returns a file of its list that it does not show.
        if (s.resultPath.empty()) return;
        if (const size_t element = listedElement(s, s.resultPath, s.hiddenExtension)) {
            s.hiddenExtension = std::wstring(entryExtension(s, element));
        } else if (s.hasResultPrefix && s.resultPath == s.resultPrefix) {
            s.hiddenExtension.clear();  // the host's path, returned as the host gave it
        } else {
            s.previewCrossed = 0;
            clearSelectionPath();
            return;
        }
        showResultPath(s);
        return;
    }
    // An entry with no name behind it (a list changed behind the picker's back) names no
    // file; the path stays as it was.
    const size_t element = static_cast<size_t>(s.fileSelection) + 1;
    if (element >= s.fileNames.size()) return;

    s.resultPath = entryFolder();
    s.resultPath += lists::givenFileName(s, element);
    s.hiddenExtension = std::wstring(entryExtension(s, element));
    showResultPath(s);
}

}  // namespace

std::wstring entryFolder() {
    const PickerSession& s = session();
    return kx::entryFolder(s.listedIndexFile, s.searchMask, s.fileMask);
}

bool listedEntry(int index) {
    const PickerSession& s = session();
    if (index < 0 || static_cast<size_t>(index) + 1 >= s.fileNames.size()) return false;
    return index < SendMessageW(s.fileList, LB_GETCOUNT, 0, 0);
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

std::wstring selectedFile() {
    const PickerSession& s = session();
    return s.resultPath.empty() ? std::wstring() : s.resultPath + s.hiddenExtension;
}

std::wstring entryFile(int index) {
    const PickerSession& s = session();
    if (!listedEntry(index)) return {};
    const auto element = static_cast<size_t>(index) + 1;
    std::wstring path = entryFolder();
    path += lists::givenFileName(s, element);
    path += entryExtension(s, element);
    return path;
}

void clearSelectionPath() {
    PickerSession& s = session();
    s.resultPath.clear();
    s.hiddenExtension.clear();
    showResultPath(s);
}

void trackSelection() {
    PickerSession& s = session();
    followSelection(s);
    // The same path brings no repaint, yet the cross may have been cleared meanwhile.
    showPreviewCross();
}
