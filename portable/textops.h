// Small text operations of the skin engine that need no window.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// 1-based position of pattern in text, 0 when absent. start == -1 (any negative start) finds
// the last occurrence; start >= 1 finds the first occurrence at or after that position, and 0
// searches from the first character. An empty pattern is absent.
int TQINSTRB(int start, std::string_view text, std::string_view pattern);
int TQINSTRB(int start, std::wstring_view text, std::wstring_view pattern);

// Splits a path into the folder part (up to and including the last backslash) and the rest.
void TQSPLITN(std::string_view path, std::string& folder, std::string& name);
void TQSPLITN(std::wstring_view path, std::wstring& folder, std::wstring& name);

namespace kx {

// Splits text at separator. The result has the empty element 0 and the parts at 1..n,
// so n = size() - 1. An empty text has no parts (n = 0); otherwise n = separators + 1.
std::vector<std::string> splitParts(std::string_view text, char separator);
std::vector<std::wstring> splitParts(std::wstring_view text, wchar_t separator);

// The front of text that holds its first count parts (all of text when it has no more), so
// splitting it gives min(n, count) parts without touching the rest. (With count 1 and an empty
// first part the front is empty, which splits into no parts.)
std::string_view leadingParts(std::string_view text, char separator, int count);
std::wstring_view leadingParts(std::wstring_view text, wchar_t separator, int count);

// 1-based position of the first occurrence of pattern in text, 0 when absent.
int firstPosition(std::string_view text, std::string_view pattern);
int firstPosition(std::wstring_view text, std::wstring_view pattern);

}  // namespace kx
