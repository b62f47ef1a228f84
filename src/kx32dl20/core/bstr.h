// The host's strings. The ANSI exports take BSTRs whose bytes are 8-bit ANSI text, the byte length
// being the length; the wide twins take UTF-16 BSTRs, SysStringLen units long, with COM's
// ownership. Nothing else in the library touches a BSTR; inside, texts are std::string or
// std::wstring.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <string>

namespace bstr {

// A text argument the host hands over by value. The owner frees it when it goes out of scope,
// whichever path leaves the export. A null BSTR is the empty text.
class TextArgument {
public:
    explicit TextArgument(BSTR value) noexcept : value_(value) {}
    ~TextArgument() { SysFreeString(value_); }
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;

    // A copy of the bytes, embedded zeros included.
    std::string text() const;

private:
    BSTR value_;
};

// The bytes of a host string variable; nothing for a null BSTR*, "" for a null *variable.
std::optional<std::string> readVariable(const BSTR* variable);

// Replaces the host's variable with a new BSTR of exactly text's bytes and frees the old one.
// A null BSTR* is ignored; when no new BSTR can be had the variable keeps its old value.
void writeVariable(BSTR* variable, const std::string& text) noexcept;

// A wide text argument: [in], so it stays the caller's and is only copied. Every unit is kept,
// embedded zeros and unpaired surrogates included; a null BSTR is the empty text.
std::wstring wideText(BSTR value);

// The units of a wide host variable; nothing for a null BSTR*, "" for a null *variable.
std::optional<std::wstring> readWideVariable(const BSTR* variable);

// Replaces a wide host variable ([in, out]) with a new BSTR of exactly text's units and frees the
// old one. A null BSTR* is ignored; when no new BSTR can be had the variable keeps its old value.
void writeVariable(BSTR* variable, const std::wstring& text) noexcept;

}  // namespace bstr
