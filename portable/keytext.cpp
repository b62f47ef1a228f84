/*
 * Turns stored keys into single text lines and back. Both directions share escapeAt, so the writer
 * escapes just those backslashes that the reader would take for the start of an escape.
 */
#include "keytext.h"

namespace kx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// True when text holds \xHH at position at.
bool escapeAt(std::string_view text, std::size_t at) {
    return at + 3 < text.size() && text[at] == '\\' && text[at + 1] == 'x' &&
           hexValue(text[at + 2]) >= 0 && hexValue(text[at + 3]) >= 0;
}

void appendEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace

std::string keyToLine(std::string_view key) {
    const std::size_t last = key.find_last_not_of(' ');
    if (last == std::string_view::npos) return key.empty() ? std::string() : "\\x20";
    key = key.substr(0, last + 1);
    std::string line;
    line.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // A key holding the four characters \x41 is written as \x5Cx41. Reading turns \x5C into a
        // backslash and copies x41 as it is, because decoded bytes are not scanned again.
        if (byte < 0x20 || byte == 0x7F || escapeAt(key, i)) {
            appendEscape(line, byte);
        } else {
            line += key[i];
        }
    }
    return line;
}

std::string lineToKey(std::string_view line) {
    std::string key;
    key.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (escapeAt(line, i)) {
            key += static_cast<char>(hexValue(line[i + 2]) * 16 + hexValue(line[i + 3]));
            // Skips three of the escape's four characters; the loop's own step passes the fourth.
            i += 3;
        } else {
            key += line[i];
        }
    }
    return key;
}

}  // namespace kx
