// Filling the folder-and-drive list.
#pragma once

void fillFolderList();

namespace lists {
struct FolderScan;
}
// The same, from the entries of a search of searchMask already made.
void fillFolderListFrom(const lists::FolderScan& scan);
// Releases the shared white background of the folder entries.
void releaseItemBackground();
// The shared background made again for the list's present row height and scrollable width
// (after a change of DPI) and given to every entry.
void rebuildItemBackground();
