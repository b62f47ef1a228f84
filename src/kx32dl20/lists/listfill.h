// What the file list and the folder list share while they fill: a list that does not repaint
// during the fill, one folder search through the module's pattern buffer and find data, and
// the entries of one search kept so that both lists can be filled from it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace lists {

// Turns a list's repainting off for one fill. A visible list box that repaints after every
// added entry costs milliseconds per entry; the list is repainted once when the guard ends.
class RedrawPause {
public:
    explicit RedrawPause(HWND list);
    ~RedrawPause();
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    HWND list_;
};

// The ANSI name under which a found entry opens: its own name when the code page carries it
// exactly, otherwise its short name when it has one and the code page carries that. False
// when neither: the narrow calls would give a "?" or a look-alike letter, which names no file
// or another one.
bool ansiNameOf(const WIN32_FIND_DATAW& found, std::string& name);

// An open search; closes it on every path. The search runs on the wide calls, and each entry
// reaches the module's find data under its ANSI name (ansiNameOf); entries without one are
// stepped over.
class FindScope {
public:
    FindScope() = default;
    ~FindScope();
    FindScope(const FindScope&) = delete;
    FindScope& operator=(const FindScope&) = delete;

    // Copies pattern into zBuffer and starts the search into the module's find data. A
    // pattern that does not fit zBuffer whole is not searched: a cut pattern names another
    // folder or mask. Returns true when the find data holds a first entry.
    bool first(const std::string& pattern);
    // Steps on to the next entry; false at the end.
    bool next();

private:
    bool keepOrNext();

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW wide_{};
};

struct FoundEntry {
    std::string name;
    DWORD attributes = 0;
};

// Every entry one search found, in the order the platform gave them.
struct FolderScan {
    std::string pattern;
    std::vector<FoundEntry> entries;
};
FolderScan scanFolder(const std::string& pattern);

}  // namespace lists

// Fills the folder-and-drive list (when the picker has one) and then the file list of the
// current folder, from one search of the folder where both lists would search the same
// pattern.
void fillFolderAndFileLists(HWND& frame);
