#include "core/session.h"

#include <cstring>

namespace {

// Zeroed (texts empty, numbers and handles 0) before LIBMAIN first runs.
PickerSession theSession;

}  // namespace

PickerSession& session() { return theSession; }

void resetPickerSession(HWND owner) {
    auto& s = theSession;

    // Module identity and settings store: kept.

    // Picker request.
    s.ownerWindow = owner;
    s.wideHost = false;
    s.ownerDisabled = false;
    s.captionText.clear();
    s.nameEntryMode = 0;
    s.nameMode = 0;
    s.hasPreview = 0;
    s.resultPrefix.clear();
    s.hasResultPrefix = 0;
    s.notIconise = 0;
    s.multiSelect = 0;

    // Windows, controls and ids. previewPane is kept; TabOrderList is not cleared, only
    // tabCount starts again.
    s.frameWindow = nullptr;
    s.frameBitmap = nullptr;
    s.fileList = nullptr;
    s.folderList = nullptr;
    s.filterCombo = nullptr;
    s.nameField = nullptr;
    s.fileListId = 0;
    s.folderListId = 0;
    s.filterComboId = 0;
    s.buttonIdBase = 0;
    s.buttonIds.clear();
    s.buttonHandles.clear();
    s.tabCount = 0;

    // Scale.
    s.frameDpi = 96;
    s.frameLayout = kx::PickerLayout{};
    s.pickRequest = nullptr;
    s.nameTips = nullptr;
    s.fileTipEntry = -1;
    s.folderTipEntry = -1;
    s.fileExtent = ScaledExtent{};
    s.folderExtent = ScaledExtent{};

    // Drawing resources. itemBackground is kept: the closing picker released it.
    s.defaultFont = nullptr;
    s.fieldBackColour = RGB(255, 255, 255);

    // Folder, filter and lists.
    s.currentFolderName.clear();
    s.searchMask.clear();
    s.filterMask.clear();
    s.fileMask.clear();
    s.driveLetters.clear();
    s.driveCount = 0;
    s.folderNames.clear();
    s.folderAliases.clear();
    s.fileNames.clear();
    s.fileAliases.clear();
    s.fileExtensions.clear();
    s.listedIndexFile.clear();
    s.folderScan.reset();
    s.startListing = 0;
    s.filterMasks.clear();
    s.filterSelection = 0;
    s.appliedFilter = 0;
    s.fileSelection = -1;
    s.hiddenExtension.clear();
    s.shownPath.clear();
    s.previewCrossed = 0;
    s.shownCrossed = 0;

    // Results.
    s.pickerClosing = false;
    s.pressedButton = 0;
    s.resultPath.clear();
    s.nameText.clear();

    // Caption and marquee. captionActive is kept.
    s.marqueePos = 0;
    s.marqueeLength = 0;
    s.captionWidthLimit = 0;

    // Preview pane state and scratch storage: kept.
}

bool copyToFixed(char* buffer, std::size_t size, const std::string& text) {
    if (!buffer || size == 0) return false;
    // A cut class name or search pattern would name something else: store nothing instead.
    if (text.size() >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}
