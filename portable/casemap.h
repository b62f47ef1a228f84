// Case mapping used for every upper- and lower-casing in the library: ASCII letters plus seven
// fixed byte pairs of the host's code page. All other bytes stay as they are.
#pragma once
#include <string>
#include <string_view>

namespace kx {

unsigned char upperByte(unsigned char c);
unsigned char lowerByte(unsigned char c);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);
void upperCaseInPlace(std::string& text);

}  // namespace kx
