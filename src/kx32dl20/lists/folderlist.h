// The folder-and-drive list: what a folder search and the drive probe list (on any thread), and
// putting it into the list (on the UI thread).
#pragma once
#include <string>
#include <vector>

#include "casemap.h"

namespace lists {
struct FolderScan;

// The visible sub-folders (lower-cased, sorted, element 0 empty) and the drive letters.
struct FolderListing {
    std::vector<std::string> names{std::string()};
    std::string drives;
};
// Probes the drives too (KXDSKLIST), so it runs where a drive that does not answer holds no
// window.
FolderListing listFolders(const FolderScan& scan, const kx::CaseMap& cases);
// While the folder is read: the drives last probed, and the parent entry when the folder has
// one, so the user can always leave it.
FolderListing folderListingWhileRead();

}  // namespace lists

void fillFolderListFrom(const lists::FolderListing& listing);
// Releases the shared white background of the folder entries.
void releaseItemBackground();
// The shared background made again for the list's present row height and scrollable width
// (after a change of DPI) and given to every entry.
void rebuildItemBackground();
