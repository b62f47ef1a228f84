// The module-wide state of the one running picker and of the module itself.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#include "casemap.h"
#include "imaging/imaging.h"
#include "layout.h"
#include "namelist.h"
#include "worker/worker.h"

struct PickRequest;
namespace lists {
struct FolderScan;
}

// A list's scrollable width as its fill measured it at a DPI, and the width last set from it
// for another DPI: scaling always starts from the measured one, so going back to that DPI
// gives that width exactly (a refill measures anew).
struct ScaledExtent {
    std::int32_t dpi = 0;
    std::int32_t measured = 0;
    std::int32_t shown = -1;
};

constexpr int kModuleFolderSize = 128;  // 127 characters and the terminator
constexpr int kZBufferSize = 256;       // 255 characters and the terminator

// A text setting in the form it was last set in, ANSI bytes or UTF-16 units, so each reads back
// exactly through the call of its own form; the other form is converted when read (api/settings).
// It is made from a text implicitly and compares with bytes, as the store's strings did.
class StoredText {
public:
    StoredText() = default;
    StoredText(std::string bytes) : text_(std::move(bytes)) {}
    StoredText(const char* bytes) : text_(std::string(bytes)) {}
    StoredText(std::wstring units) : text_(std::move(units)) {}

    std::string ansi() const;   // the bytes, or the units in the ANSI code page
    std::wstring wide() const;  // the units, or the bytes read in the ANSI code page

    friend bool operator==(const StoredText& stored, std::string_view bytes) {
        return stored.ansi() == bytes;
    }

private:
    std::variant<std::string, std::wstring> text_;
};

// Settings the host exchanges with the pickers; they outlive every picker.
struct SettingsStore {
    StoredText indexFile;
    StoredText lastIndexFile;
    StoredText filterChoice;
    StoredText excludedExtensions;  // normalised
    StoredText includedExtensions;  // normalised
    std::int32_t multiSelectPending = 0;
    std::int32_t notIconisePending = 0;
};

struct PickerSession {
    // Module identity, written only by LIBMAIN.
    HINSTANCE instanceHandle = nullptr;
    char moduleFolder[kModuleFolderSize] = {};
    // The active ANSI code page's case map, built on first use (core/casetable).
    kx::CaseMap caseMap;
    kx::WideCaseMap wideCaseMap;  // the same rule for the characters the bytes stand for
    bool caseMapBuilt = false;

    // Settings store (kept). A host may call the settings exports from any thread, also while a
    // picker reads them: every access holds settingsLock.
    SettingsStore settings;
    SRWLOCK settingsLock = SRWLOCK_INIT;

    // Picker request.
    HWND ownerWindow = nullptr;
    // The picker serves a host of UTF-16 texts: names are shown and returned as the file system
    // holds them. Otherwise it serves a host of code-page bytes (lower-cased names, each
    // returned under a name the code page carries).
    bool wideHost = false;
    std::wstring captionText;
    std::int32_t nameEntryMode = 0;  // boolean: -1 / 0
    std::int32_t nameMode = 0;
    std::int32_t hasPreview = 0;
    std::wstring resultPrefix;
    std::int32_t hasResultPrefix = 0;
    std::int32_t notIconise = 0;
    std::uint8_t multiSelect = 0;

    // Windows, controls and ids.
    HWND frameWindow = nullptr;
    HANDLE frameBitmap = nullptr;
    HWND fileList = nullptr;
    HWND folderList = nullptr;
    HWND filterCombo = nullptr;
    HWND nameField = nullptr;
    HWND previewPane = nullptr;  // kept; valid only while hasPreview
    std::int32_t fileListId = 0;
    std::int32_t folderListId = 0;
    std::int32_t filterComboId = 0;
    std::int32_t buttonIdBase = 0;
    std::vector<std::int32_t> buttonIds;  // 0..n
    std::vector<HWND> buttonHandles;      // 0..n
    std::vector<HWND> TabOrderList;       // places 0..tabCount; place 0 stays null
    std::int32_t tabCount = 0;

    // Scale: the DPI the frame is shown at, the layout made for it, and the call's request
    // (its labels and captions, for a layout made again at another DPI; null between calls).
    std::int32_t frameDpi = 96;
    kx::PickerLayout frameLayout;
    const PickRequest* pickRequest = nullptr;
    // The tooltip of names the lists cut, and the entry of each list under the pointer.
    HWND nameTips = nullptr;
    std::int32_t fileTipEntry = -1;
    std::int32_t folderTipEntry = -1;
    ScaledExtent fileExtent;
    ScaledExtent folderExtent;

    // Drawing resources.
    HFONT defaultFont = nullptr;
    COLORREF fieldBackColour = RGB(255, 255, 255);
    HBITMAP itemBackground = nullptr;  // kept between pickers; released when a picker closes

    // Folder, filter and lists.
    std::wstring currentFolderName;
    std::wstring searchMask;
    std::wstring filterMask;
    std::wstring fileMask;
    std::string driveLetters;
    std::int32_t driveCount = 0;
    kx::NameList folderNames;   // element 0 empty
    kx::Aliases folderAliases;  // as fileAliases: the folders entered by their short names
    kx::NameList fileNames;     // element 0 empty: the names the file list shows
    // For the code-page host: the name each listed entry is returned under where it differs from
    // the one shown (a short name), by element; empty otherwise.
    kx::Aliases fileAliases;
    // In name mode 2, the extension each listed name was cut before, by element as fileNames
    // ("" for a name without a period); element 0 alone for every other listing.
    kx::NameList fileExtensions;
    std::wstring listedIndexFile;           // index file whose keys the file list holds, or ""
    std::vector<std::wstring> filterMasks;  // element 0 empty
    std::int32_t filterSelection = 0;
    std::int32_t appliedFilter = 0;
    std::int32_t fileSelection = -1;
    // The extension the file list left out of the entry resultPath names (name mode 2), "" when
    // it names no entry or the list shows names whole.
    std::wstring hiddenExtension;
    std::wstring shownPath;
    std::int32_t previewCrossed = 0;
    std::int32_t shownCrossed = 0;  // previewCrossed as the pane was last asked to paint it

    // Results.
    bool pickerClosing = false;  // the picker has posted its own quit: later commands are ignored
    std::uint8_t pressedButton = 0;
    std::wstring resultPath;
    std::wstring nameText;

    // Caption and marquee.
    std::int32_t marqueePos = 0;
    std::int32_t marqueeLength = 0;
    std::int32_t captionWidthLimit = 0;
    std::int32_t captionActive = 0;  // kept

    // Preview pane state (kept).
    PXBITMAP previewBitmap{};
    PXFILEINFO previewInfo{};
    HPALETTE previewPalette = nullptr;
    RECT previewClient{};
    RECT previewDest{};
    RECT previewSource{};
    PAINTSTRUCT previewPaint{};

    // Scratch storage (kept).
    char zBuffer[kZBufferSize] = {};
    WIN32_FIND_DATAA findData{};
    RECT scratchRect{};
    SIZE scratchSize{};

    // The thread running the one picker, from the start of KXPICKF to its return, 0 for none;
    // claimed and released with interlocked operations, so of two threads calling at once one
    // runs its picker and the other is refused, as a nested call is.
    LONG pickerThread = 0;
    // A handle of that thread, published once its claim is won (null before): a claim whose
    // thread has ended inside the picker (ExitThread, TerminateThread) is free.
    HANDLE pickerThreadHandle = nullptr;
    // The picker has disabled ownerWindow and not yet enabled it again.
    bool ownerDisabled = false;

    // The folder search the file list was last made from: a filter change lists it again while
    // the folder has not changed since. Dropped with the picker.
    std::shared_ptr<const lists::FolderScan> folderScan;
    // The generation of the start's listing, posted before the frame was made, until the lists
    // are first filled; 0 otherwise.
    std::uint32_t startListing = 0;
    // When the first show's wait for that listing began: once the frame existed.
    DWORD startListingWaitFrom = 0;
    // The running picker's worker, from just before the frame's creation to its teardown; null
    // otherwise.
    std::unique_ptr<worker::Worker> worker;
    // The process's worker threads: they serve one picker after another, and a thread held by a
    // call that does not return outlives its picker.
    worker::Pool workerPool;
    // For tests: called on the worker before each job runs (it can hold the job as a drive that
    // does not answer holds a search). Empty in the library.
    worker::Hook workerHook;
    // For tests: called as each result is applied. Empty in the library.
    worker::AppliedHook workerApplied;
};

// The one instance of the module.
PickerSession& session();

// Re-establishes the per-picker fields at the start of every picker; kept fields stay.
void resetPickerSession(HWND owner);

// Copies text into a fixed zero-terminated buffer; returns false (buffer emptied) when the
// text does not fit whole.
bool copyToFixed(char* buffer, std::size_t size, const std::string& text);
