// The folder-and-drive list: what a folder search and the drive probe list (on any thread), and
// putting it into the list (on the UI thread).
#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "casemap.h"
#include "filemask.h"
#include "namelist.h"
#include <vector>

#include "casemap.h"
#include "lists/listfill.h"

namespace lists {
struct FolderScan;

// The visible sub-folders (lower-cased, sorted, element 0 empty) and the drive letters.
struct FolderListing {
    kx::NameList names;
    kx::Aliases aliases;
    std::string drives;
};
// Probes the drives too (KXDSKLIST), so it runs where a drive that does not answer holds no
// window.
// Names are lower-cased by cases when given (the code-page host) and sorted by their units;
// otherwise shown as found and sorted ignoring case by upcase.
FolderListing listFolders(const FolderScan& scan, const kx::WideCaseMap* cases,
                          const kx::UpcaseTable& upcase);
// While the folder is read: the drives last probed, and the parent entry when the folder has
// one, so the user can always leave it.
FolderListing folderListingWhileRead();

}  // namespace lists

// Putting one listing into the folder-and-drive list, at most a slice of time at once: the
// names are measured first (the scrollable width and the entries' shared background follow
// from the widest), then added. The list does not repaint until the fill ends.
class FolderListFill {
public:
    explicit FolderListFill(lists::FolderListing listing) : listing_(std::move(listing)) {}
    // A refill under the user's eyes (a refresh): the selected entry stays selected.
    void keepSelection() { keep_ = true; }
    // Works for up to budget milliseconds; true when work is left for another slice.
    bool slice(DWORD budget);

private:
    void begin();
    void end();

    lists::FolderListing listing_;
    bool keep_ = false;
    std::wstring kept_;
    std::size_t measured_ = 1;
    std::size_t added_ = 1;
    std::size_t found_ = 0;  // sub-folders (and the parent entry) to add
    int extent_ = 0;
    bool prepared_ = false;
    bool begun_ = false;
    std::optional<lists::RedrawPause> pause_;
    lists::NameWidths widths_;
};
// The whole listing at once (a short one: the drives and the parent entry).
void fillFolderListFrom(const lists::FolderListing& listing);
// Releases the shared white background of the folder entries.
void releaseItemBackground();
// The shared background made again for the list's present row height and scrollable width
// (after a change of DPI) and given to every entry.
void rebuildItemBackground();
