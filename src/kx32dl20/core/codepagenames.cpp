#include "core/codepagenames.h"

#include <windows.h>

#include <memory>

namespace {

std::size_t ansiToUtf16(std::string_view bytes, char16_t* out, std::size_t capacity) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF || capacity > 0x7FFFFFFF) return 0;
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      reinterpret_cast<wchar_t*>(out), static_cast<int>(capacity));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Simple upper-casing of every unit, independent of the user's locale as the file system is;
// surrogate halves stay as they are.
void upcaseRange(kx::UpcaseTable& table, unsigned first, unsigned last) {
    const int count = static_cast<int>(last - first + 1);
    std::wstring units(static_cast<std::size_t>(count), L'\0');
    for (int i = 0; i < count; ++i)
        units[static_cast<std::size_t>(i)] = static_cast<wchar_t>(first + i);
    std::wstring upper(units.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units.data(), count,
                                upper.data(), count, nullptr, nullptr, 0);
    if (n != count) {
        // A mapping that changes the length cannot be read unit by unit: the user's case.
        upper = units;
        CharUpperBuffW(upper.data(), static_cast<DWORD>(count));
    }
    for (int i = 0; i < count; ++i)
        table[first + static_cast<unsigned>(i)] =
            static_cast<char16_t>(upper[static_cast<std::size_t>(i)]);
}

std::unique_ptr<kx::UpcaseTable> buildUpcaseTable() {
    auto table = std::make_unique<kx::UpcaseTable>(kx::asciiUpcaseTable());
    upcaseRange(*table, 0x0080, 0xD7FF);
    upcaseRange(*table, 0xE000, 0xFFFF);
    return table;
}

}  // namespace

const kx::CodePageNames& codePageNames() {
    static const std::unique_ptr<kx::UpcaseTable> table = buildUpcaseTable();
    static const kx::CodePageNames names{&ansiToUtf16, table.get()};
    return names;
}
