// What the file list and the folder list share while they fill: a list that does not repaint
// during the fill, and the search of one folder whose entries feed both lists.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "lists/entrynames.h"

namespace lists {

// Turns a list's repainting off for one fill. A visible list box that repaints after every
// added entry costs milliseconds per entry; the list is repainted once when the guard ends.
class RedrawPause {
public:
    explicit RedrawPause(HWND list);
    ~RedrawPause();
    // Ends the pause with the list's horizontal extent set to extent, drawing the scroll bars
    // once, in their final state.
    void endWithExtent(int extent);
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND list_;
};

// Every entry one search found under its listed name (entrynames), in the order the platform
// gave them.
struct FolderScan {
    std::string pattern;
    std::vector<FoundEntry> entries;
    FILETIME folderWritten{};  // the folder's last write, read before the search; 0 when unknown
};
// Searches pattern (a folder and a mask). A pattern of more than 255 characters or holding a
// zero byte is not searched: a cut pattern names another folder or mask. Touches no picker
// state, so it may run on any thread.
FolderScan scanFolder(const std::string& pattern);
// True when scan still lists its folder as it is: the folder's last write (an entry added,
// removed or renamed) is the one read before the search. False when that time is unknown.
bool scanStillCurrent(const FolderScan& scan);

}  // namespace lists
