#include "widetext.h"

namespace kxtest {

namespace {

std::wstring toWide(UINT page, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFF) return {};
    const int length = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(page, 0, bytes.data(), length, text.data(), n);
    return text;
}

std::string toBytes(UINT page, std::wstring_view text) {
    if (text.empty() || text.size() > 0x7FFFFFF) return {};
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(page, 0, text.data(), length, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::wstring wide(std::string_view bytes) { return toWide(CP_ACP, bytes); }
std::string narrow(std::wstring_view text) { return toBytes(CP_ACP, text); }
std::string utf8(std::wstring_view text) { return toBytes(CP_UTF8, text); }
std::wstring fromUtf8(std::string_view bytes) { return toWide(CP_UTF8, bytes); }

}  // namespace kxtest
