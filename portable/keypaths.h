// Paths in index-file mode: where an index file named in a filter is looked for, and the folder
// that a listed key's path starts with.
#pragma once
#include <string>
#include <string_view>

namespace kx {

// The folder a search mask searches, trailing backslash kept: "C:\PICS\*.*" gives "C:\PICS\".
std::string maskFolder(std::string_view searchMask);

// The index file name found from folder: a relative name is joined to folder; a name that
// starts at a root ("\", "/", a server's "\\") or carries a drive ("C:") is kept as given.
// An empty name stays empty.
std::string indexFileIn(std::string_view folder, std::string_view name);

// The folder, trailing separator kept, that every file-list entry's path starts with: the
// searched folder for the keys of an index file (the filter that chose it is no part of their
// paths), else the folder of the file mask.
std::string entryFolder(std::string_view listedIndexFile, std::string_view searchMask,
                        std::string_view fileMask);

}  // namespace kx
