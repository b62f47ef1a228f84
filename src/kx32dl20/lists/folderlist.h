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
