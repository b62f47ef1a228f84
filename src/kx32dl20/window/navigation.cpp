// Moving the picker to a drive root, the parent folder or a sub-folder, then refilling both
// lists and the selection. The folder is kept only as text; it is not checked before the refill.
#include "window/navigation.h"

#include <string>

#include "core/session.h"
#include "lists/bothlists.h"
#include "lists/selection.h"
#include "preview/preview.h"
#include "platform/outside.h"

namespace {

const std::wstring kAllFiles = L"*.*";
const std::wstring kRootTail = L":\\*.*";
const std::wstring kFolderTail = L"\\*.*";

void refill(PickerSession&) { fillFolderAndFileLists(); }

// Goes up one level. At a drive root nothing changes and nothing is refilled.
void goToParent(PickerSession& s) {
    const size_t keep =
        s.searchMask.size() >= kFolderTail.size() ? s.searchMask.size() - kFolderTail.size() : 0;
    const std::wstring folder = s.searchMask.substr(0, keep);
    const int slash = TQINSTRB(-1, folder, L"\\");
    if (slash == 0) return;
    s.searchMask = folder.substr(0, static_cast<size_t>(slash)) + kAllFiles;
    std::wstring name = s.searchMask.substr(0, static_cast<size_t>(slash) - 1);
    const int inner = TQINSTRB(-1, name, L"\\");
    if (inner > 0) name.erase(0, static_cast<size_t>(inner));
    s.currentFolderName = std::move(name);
    refill(s);
}

}  // namespace

void navigateFolder() {
    PickerSession& s = session();
    const int k = GETCURSELLISTBOX(s.folderList) + 1;
    // No selected entry: there is nothing to open.
    if (k <= 0) return;
    s.previewCrossed = 0;
    showPreviewCross();  // also where no refill follows
    // The entry's number is not taken as the file selection: where no refill follows (a parent
    // entry with no folder above), the file list still shows its own selection, and that is the
    // entry a later Enter in the file list or an accept takes.

    if (k <= s.driveCount) {
        if (static_cast<size_t>(k) > s.driveLetters.size()) return;
        s.searchMask = static_cast<wchar_t>(
                           static_cast<unsigned char>(s.driveLetters[static_cast<size_t>(k) - 1])) +
                       kRootTail;
        refill(s);
        return;
    }
    const size_t element = static_cast<size_t>(k - s.driveCount);
    if (element >= s.folderNames.size()) return;
    s.currentFolderName = std::wstring(kx::nameOrAlias(s.folderNames, s.folderAliases, element));
    if (!s.currentFolderName.empty() && s.currentFolderName.front() == L'.') {
        goToParent(s);
        return;
    }
    const size_t keep =
        s.searchMask.size() >= kAllFiles.size() ? s.searchMask.size() - kAllFiles.size() : 0;
    s.searchMask = s.searchMask.substr(0, keep) + s.currentFolderName + kFolderTail;
    refill(s);
}
