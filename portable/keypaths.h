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

}  // namespace kx
