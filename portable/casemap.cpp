#include "casemap.h"

#include <array>

namespace kx {
namespace {

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

// The host code page's accented letters that have a partner in the same page; everything
// else outside A-Z/a-z has no case.
constexpr unsigned char kPairs[][2] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                       {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};

constexpr CaseTables makeTables() {
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<unsigned char>(c);
        t.lower[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        t.upper[c] = static_cast<unsigned char>(c - 'a' + 'A');
        t.lower[c - 'a' + 'A'] = static_cast<unsigned char>(c);
    }
    for (const auto& pair : kPairs) {
        t.upper[pair[1]] = pair[0];
        t.lower[pair[0]] = pair[1];
    }
    return t;
}

constexpr CaseTables kTables = makeTables();

}  // namespace

unsigned char upperByte(unsigned char c) { return kTables.upper[c]; }

unsigned char lowerByte(unsigned char c) { return kTables.lower[c]; }

void upperCaseInPlace(std::string& text) {
    for (char& c : text) c = static_cast<char>(upperByte(static_cast<unsigned char>(c)));
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    upperCaseInPlace(out);
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(lowerByte(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace kx
