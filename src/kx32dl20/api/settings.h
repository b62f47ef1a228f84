// The settings the exports KXPICKINFILE ... KXNOTICONISE and their wide twins get and set. The
// picker calls these same functions. Text settings: setFlag non-zero stores text (normalised for
// the extension lists), 0 copies the stored text into it. Each text keeps the form it was set in:
// read in that form it comes back exactly; read in the other it is converted through the ANSI
// code page. One-shot requests: a pending request is cleared and reported as -1; otherwise value
// is stored as the request and 0 returned.
#pragma once
#include <cstdint>
#include <string>

namespace settings {

void pickInFile(std::string& text, std::int32_t setFlag);
void pickLastFile(std::string& text, std::int32_t setFlag);
void filterChoice(std::string& text, std::int32_t setFlag);
void pickFilter(std::string& text, std::int32_t setFlag);
void useFilter(std::string& text, std::int32_t setFlag);

void pickInFile(std::wstring& text, std::int32_t setFlag);
void pickLastFile(std::wstring& text, std::int32_t setFlag);
void filterChoice(std::wstring& text, std::int32_t setFlag);
void pickFilter(std::wstring& text, std::int32_t setFlag);
void useFilter(std::wstring& text, std::int32_t setFlag);

std::int32_t pickMulti(std::int32_t value);
std::int32_t notIconise(std::int32_t value);

}  // namespace settings
