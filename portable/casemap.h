// Case mapping used for every upper- and lower-casing in the library. The ASCII letters always
// pair; a byte above 0x7F pairs only where the active ANSI code page gives it a partner that
// maps back, so a cased name still names the same file on a case-insensitive file system. The
// map is a plain table: the Windows side builds it once from the code page.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The case map moved to UTF-16: the ASCII letters, and each pair of the code page's bytes above
// 0x7F that the byte map pairs, as the characters those bytes stand for. Every other character
// keeps its case, so a name cased for display still reads as the code page would case it.
struct WideCaseMap {
    std::vector<std::pair<wchar_t, wchar_t>> toLower;  // sorted by the first member
    std::vector<std::pair<wchar_t, wchar_t>> toUpper;
};
// wideOf gives the character a single byte stands for (0 when it stands for none).
WideCaseMap makeWideCaseMap(const CaseMap& map, wchar_t (*wideOf)(unsigned char));
std::wstring upperCase(std::wstring_view text, const WideCaseMap& map);
std::wstring lowerCase(std::wstring_view text, const WideCaseMap& map);
void lowerCaseInPlace(std::wstring& text, const WideCaseMap& map);
void upperCaseInPlace(std::wstring& text, const WideCaseMap& map);

}  // namespace kx
