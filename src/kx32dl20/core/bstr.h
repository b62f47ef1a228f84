// The host's strings: BSTRs whose bytes are 8-bit ANSI text, the byte length being the length.
// Nothing else in the library touches a BSTR; inside, texts are std::string.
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

// The wide exports' texts: UTF-16 BSTRs whose length is SysStringLen. A by-value text stays the
// caller's (COM's [in]); a variable is [in, out].
std::wstring wideText(BSTR value);
std::optional<std::wstring> readWideVariable(const BSTR* variable);
void writeWideVariable(BSTR* variable, const std::wstring& text) noexcept;

}  // namespace bstr
