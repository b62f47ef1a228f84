// Listing the current folder into both lists: searched on the picker's worker, put into the
// lists on the UI thread, then the selection followed.
#pragma once
#include <windows.h>

// Fills the folder-and-drive list (when the picker has one) and the file list from one search
// of the folder where both lists search the same pattern, then follows the selection. A
// search that ends within a short wait shows at once; a longer one leaves both lists showing
// that the folder is being read, and they fill when it ends.
void fillFolderAndFileLists();
// Posts the start's listing before the frame's controls are built, so the folder is read while
// they are; the first fillFolderAndFileLists then waits for that listing instead of asking again.
void postStartListing(bool withFolderList);
// The same folder searched again (F5): what changed meanwhile shows; the selections stay on
// the entries they were on while those are still there.
void refreshLists();
// The same for the file list alone (a filter change). While a listing of both lists is still
// pending, both are listed again.
void fillFileList();
// The frame's timer saying that the folder being read has not answered for some seconds, or
// which other folder's read holds it.
constexpr UINT_PTR kNoAnswerTimer = 3;
void onFolderNotAnswering();
