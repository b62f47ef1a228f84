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

std::vector<std::wstring> listTextsWide(HWND list) {
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                            reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace kxtest
