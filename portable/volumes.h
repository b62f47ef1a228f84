// Which volume a path reads: the worker bounds the threads one volume may hold, so a share that
// does not answer never holds the searches of a local disk.
#pragma once
#include <string>
#include <string_view>

namespace kx {

// The volume of path, upper-cased as a key: "C:" for "c:\pics\a.bmp", "\\SERVER\SHARE" for
// "\\server\share\x", the same through the long-path forms ("\\?\C:\..." and
// "\\?\UNC\server\share\..."); "\\.\NAME" for a device. A path without a drive or server (relative,
// or from the root of the current drive) gives "", the current drive's key.
std::string volumeOf(std::string_view path);
std::wstring volumeOf(std::wstring_view path);

}  // namespace kx
