// The file list: what a folder search lists (on any thread) and putting it into the list (on
// the UI thread, in slices).
#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "casemap.h"
#include "filemask.h"
#include "namelist.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"

struct PickerSession;

namespace lists {

// What decides which found files are listed and how, taken on the UI thread when the search is
// asked for, so the search itself reads no setting.
struct FileListSettings {
    std::wstring excluded;  // the host's extension lists, normalised
    std::wstring included;
    std::wstring folder;     // the file mask's folder, separator kept: every entry's path starts so
    std::wstring mask;       // the file mask's name: one pattern or several separated by ";"
    bool nameMode2 = false;  // names listed without their extension
    bool wideHost = false;   // names shown as they are, not lower-cased by the code page
    kx::WideCaseMap cases;
    const kx::UpcaseTable* upcase = nullptr;  // how names compare ignoring case
    HFONT font = nullptr;                     // the list's, which its names are measured in
};
FileListSettings fileListSettings();

// The names a search lists, sorted, element 0 empty. In name mode 2 each name is listed without
// its extension and keeps its own in extensions, by element ("" for a name without a period),
// so that two names that read alike still name their own files; otherwise extensions is empty.
struct FileListing {
    std::wstring folder;  // as the settings gave it
    kx::NameList names;
    kx::NameList extensions;
    // The code-page host's entries given under another name than the one shown, by element.
    kx::Aliases aliases;
    int extent = 0;         // the widest name's width in font
    HFONT font = nullptr;   // the font the settings gave
};
// The entries of scan that pass the attribute test and the extension lists, as listed.
FileListing collectFiles(const FolderScan& scan, const FileListSettings& settings);

struct IndexKeys;

// What the file list shows: the folder, or the host's index file (read again, or kept).
struct FileListSource {
    bool folder = true;
    std::wstring indexFile;
    bool readIndex = false;
};
// Sets fileMask and the filter-choice setting and records the index file as the last listed;
// an index listing the list holds already stays as it is.
FileListSource prepareFileList();
// Puts an index file's keys into the list.
void fillFileListFromIndex(const std::wstring& indexFile, IndexKeys keys);

// Putting one listing into the file list, at most a slice of time at once. The list does not
// repaint until the fill ends.
class FileListFill {
public:
    explicit FileListFill(FileListing listing) : listing_(std::move(listing)) {}
    // A list filled again under the user's eyes (a refresh, a search that found the folder
    // changed): the entry of this name is selected again when it is still there, and the focus
    // stays where the user left it.
    void keepSelection(std::wstring name) { kept_ = std::move(name); }
    // Adds entries for up to budget milliseconds; true when entries are left for another slice.
    bool slice(DWORD budget);

private:
    void begin();
    void end();

    FileListing listing_;
    std::optional<std::wstring> kept_;
    bool begun_ = false;
    bool nothingListed_ = false;
    std::optional<RedrawPause> pause_;
    std::size_t next_ = 1;
    std::size_t match_ = 0;
    int extent_ = 0;
};
// The name of the selected file-list entry, or nothing.
std::optional<std::wstring> selectedFileName();

// The name the host is given for file-list element element (what its path ends in): a short
// name for an entry the code page cannot carry, else the name shown.
std::wstring_view givenFileName(const PickerSession& s, std::size_t element);
// True when element is given under another name than it shows.
bool givenUnderAlias(const PickerSession& s, std::size_t element);

// The list while its folder is read, or when the folder does not answer: one entry with no
// name behind it, nothing selected.
void showFileListNotice(const std::wstring& notice);

}  // namespace lists
