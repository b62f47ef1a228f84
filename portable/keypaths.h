// Paths in index-file mode: where an index file named in a filter is looked for, and the folder
// that a listed key's path starts with.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace kx {

// The folder a search mask searches, trailing backslash kept: "C:\PICS\*.*" gives "C:\PICS\".
std::string maskFolder(std::string_view searchMask);
std::wstring maskFolder(std::wstring_view searchMask);

// The index file name found from folder: a relative name is joined to folder; a name that
// starts at a root ("\", "/", a server's "\\") or carries a drive ("C:") is kept as given.
// An empty name stays empty.
std::string indexFileIn(std::string_view folder, std::string_view name);
std::wstring indexFileIn(std::wstring_view folder, std::wstring_view name);

// Whether a key (its trailing spaces and zero bytes removed) may be listed: joined to the
// picker's folder it must name an entry inside that folder or one of its sub-folders. Refused:
// a zero byte, a control byte (0x01-0x1F, 0x7F) or a "|" anywhere (a "|" would split the
// multi-select result); a key from a root ("\", "/") or with a ":" (a drive, or a stream of
// a file); a ".." that climbs above the folder; a component ending in a dot or a space, which
// the platform would cut into another name; a device name as any component (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an extension, in any case).
// The key is read character by character in the code page whose lead bytes lead marks: a lead
// byte and the trail byte after it are one character, so a trail byte 0x5C or 0x7C (the bytes
// of "\" and "|") separates nothing and is not refused.
bool keyIsListable(std::string_view key, const std::array<bool, 256>& lead);

// The folder, trailing separator kept, that every file-list entry's path starts with: the
// searched folder for the keys of an index file (the filter that chose it is no part of their
// paths), else the folder of the file mask.
std::string entryFolder(std::string_view listedIndexFile, std::string_view searchMask,
                        std::string_view fileMask);
std::wstring entryFolder(std::wstring_view listedIndexFile, std::wstring_view searchMask,
                         std::wstring_view fileMask);

}  // namespace kx
