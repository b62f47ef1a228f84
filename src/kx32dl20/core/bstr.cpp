/*
 * Copies BSTRs into standard strings and writes results back as new BSTRs. Reads leave ownership
 * alone; writes replace the variable's string.
 */
#include "core/bstr.h"

#include <climits>

namespace bstr {
namespace {

std::string bytesOf(BSTR value) {
    if (!value) return {};
    // The byte length is needed here: for the three bytes "abc" SysStringLen would give 1.
    return std::string(reinterpret_cast<const char*>(value), SysStringByteLen(value));
}

std::wstring unitsOf(BSTR value) {
    if (!value) return {};
    return std::wstring(value, SysStringLen(value));
}

}  // namespace

std::string TextArgument::text() const { return bytesOf(value_); }

std::optional<std::string> readVariable(const BSTR* variable) {
    if (!variable) return std::nullopt;
    return bytesOf(*variable);
}

void writeVariable(BSTR* variable, const std::string& text) noexcept {
    if (!variable || text.size() > UINT_MAX) return;
    // Allocated before the old string is freed, so a failure leaves the variable holding a valid
    // string.
    BSTR fresh = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    if (!fresh) return;
    SysFreeString(*variable);
    *variable = fresh;
}

std::wstring wideText(BSTR value) { return unitsOf(value); }

std::optional<std::wstring> readWideVariable(const BSTR* variable) {
    if (!variable) return std::nullopt;
    return unitsOf(*variable);
}

void writeVariable(BSTR* variable, const std::wstring& text) noexcept {
    // SysAllocStringLen counts units; its byte count must stay within a UINT.
    if (!variable || text.size() > UINT_MAX / sizeof(wchar_t)) return;
    BSTR fresh = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!fresh) return;
    // SysFreeString accepts null, so a variable that held no string needs no test.
    SysFreeString(*variable);
    *variable = fresh;
}

}  // namespace bstr
