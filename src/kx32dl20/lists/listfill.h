// What the file list and the folder list share while they fill: a list that does not repaint
// during the fill, and one folder search through the module's pattern buffer and find data.
#pragma once
#include <windows.h>
#include <string>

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

// An open search; closes it on every path.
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
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace lists
