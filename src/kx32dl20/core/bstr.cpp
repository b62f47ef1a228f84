#include "core/bstr.h"

#include <climits>

namespace bstr {
namespace {

std::string bytesOf(BSTR value) {
    if (!value) return {};
    return std::string(reinterpret_cast<const char*>(value), SysStringByteLen(value));
}

}  // namespace

std::string TextArgument::text() const { return bytesOf(value_); }

std::optional<std::string> readVariable(const BSTR* variable) {
    if (!variable) return std::nullopt;
    return bytesOf(*variable);
}

void writeVariable(BSTR* variable, const std::string& text) noexcept {
    if (!variable || text.size() > UINT_MAX) return;
    BSTR fresh = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    if (!fresh) return;
    SysFreeString(*variable);
    *variable = fresh;
}

std::wstring wideText(BSTR value) {
    if (!value) return {};
    return std::wstring(value, SysStringLen(value));
}

std::optional<std::wstring> readWideVariable(const BSTR* variable) {
    if (!variable) return std::nullopt;
    return wideText(*variable);
}

void writeWideVariable(BSTR* variable, const std::wstring& text) noexcept {
    if (!variable || text.size() > UINT_MAX / 2) return;
    BSTR fresh = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!fresh) return;
    SysFreeString(*variable);
    *variable = fresh;
}

}  // namespace bstr
