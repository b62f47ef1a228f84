// The text form of index keys that kxindex dump writes and kxindex build reads: one key a line,
// readable bytes as they are, the rest as \xHH, so every key survives a dump and a build.
#pragma once
#include <string>
#include <string_view>

namespace kx {

// A stored key as one line (no line break): the padding spaces at its end are dropped; control
// bytes (0x00-0x1F, 0x7F) become \xHH (upper-case hex), and so does a backslash that would
// otherwise start such an escape. A key of spaces only, which would give an empty line, is
// written as \x20.
std::string keyToLine(std::string_view key);

// The key a line stands for: each \x followed by two hex digits is that byte; every other
// byte, a backslash included, is itself.
std::string lineToKey(std::string_view line);

}  // namespace kx
