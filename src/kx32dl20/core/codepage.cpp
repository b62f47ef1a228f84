#include "core/codepage.h"

#include <windows.h>

#include <climits>

std::wstring fromCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int length = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), n);
    return text;
}

std::string toCodePage(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX / 4) return {};
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

bool codePageCarries(std::wstring_view text) {
    return fromCodePage(toCodePage(text)) == text;
}

CodePageKeys::CodePageKeys(const kx::NameList& names) {
    starts_.reserve(names.size() + 1);
    bytes_.reserve(names.units() + names.size());
    starts_.push_back(0);
    char buffer[4 * MAX_PATH];
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::wstring_view name = names[k];
        const int n = name.empty() || name.size() > MAX_PATH
                          ? 0
                          : WideCharToMultiByte(CP_ACP, 0, name.data(),
                                                static_cast<int>(name.size()), buffer,
                                                sizeof buffer, nullptr, nullptr);
        bytes_.append(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
}
