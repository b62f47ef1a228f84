// Pixel pictures of the general library's icons, kept apart from the code that builds them.
#pragma once
#include <windows.h>
#include <array>
#include <span>
#include <string_view>

constexpr int kIconSize = 16;

// One picture character and its colour; '.' (no ink) is transparent.
struct Ink {
    char key;
    COLORREF colour;
};

using Art = std::array<std::string_view, kIconSize>;

struct IconArt {
    const Art& rows;
    std::span<const Ink> inks;
};

// The picture of icon code 7 to 11, nullptr for any other code.
const IconArt* iconArt(int code);
