#include "core/codepage.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "filerules.h"

std::wstring fromCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int length = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), n);
    text.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return text;
}

std::string toCodePage(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX / 4) return {};
    // Best fit is refused: it turns a character into a look-alike (an omega into "O", U+FF5C
    // into "|", U+2215 into "/"), which makes another path or list of a text than was given. The
    // UTF-8 page takes no flags.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(text.size());
    const int n =
        WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string bytes(static_cast<std::size_t>(n), '\0');
    const int written =
        WideCharToMultiByte(CP_ACP, flags, text.data(), length, bytes.data(), n, nullptr, nullptr);
    bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return bytes;
}

bool codePageCarries(std::wstring_view text) { return fromCodePage(toCodePage(text)) == text; }

kx::SortKeys<char> codePageKeys(const kx::NameList& names, bool foldCase) {
    kx::SortKeys<char> keys;
    keys.reserve(names.size(), names.units() + names.size());
    const auto append = [&](char byte) {
        keys.append(foldCase ? static_cast<char>(kx::foldAscii(byte)) : byte);
    };
    char buffer[4 * MAX_PATH];
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::wstring_view name = names[k];
        // ASCII is the same bytes in every ANSI page: most names need no conversion.
        if (std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; })) {
            for (const wchar_t c : name) append(static_cast<char>(c));
            keys.close();
            continue;
        }
        const int n =
            name.empty() || name.size() > MAX_PATH
                ? 0
                : WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), buffer,
                                      sizeof buffer, nullptr, nullptr);
        for (int i = 0; i < n; ++i) append(buffer[i]);
        keys.close();
    }
    return keys;
}
