// Filling the folder-and-drive list.
#pragma once

void fillFolderList();
// Releases the shared white background of the folder entries.
void releaseItemBackground();
