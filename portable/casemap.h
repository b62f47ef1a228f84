// Case mapping used for every upper- and lower-casing in the library. The ASCII letters always
// pair; a byte above 0x7F pairs only where the active ANSI code page gives it a partner that
// maps back, so a cased name still names the same file on a case-insensitive file system. The
// map is a plain table: the Windows side builds it once from the code page.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace kx {

struct CaseMap {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    // Lead bytes of a double-byte code page: such a byte and the one after it form one
    // character and keep their case.
    std::array<bool, 256> lead{};
};

// What a code page says of one byte: its lower- and upper-case forms as single bytes, -1 where
// the form is not one byte of the page.
struct CodePageCases {
    std::array<int, 256> lowerOf{};
    std::array<int, 256> upperOf{};
    std::array<bool, 256> lead{};
};

// ASCII letters only; every other byte stays.
CaseMap asciiCaseMap();
// ASCII letters as asciiCaseMap; a byte above 0x7F maps to another such byte only when the
// two name each other (the lower form's upper form is the byte, and back), and a byte maps in
// one direction at most.
CaseMap makeCaseMap(const CodePageCases& cases);

unsigned char upperByte(unsigned char c, const CaseMap& map);
unsigned char lowerByte(unsigned char c, const CaseMap& map);
std::string upperCase(std::string_view text, const CaseMap& map);
std::string lowerCase(std::string_view text, const CaseMap& map);
void upperCaseInPlace(std::string& text, const CaseMap& map);

}  // namespace kx
