// The header's helpers for wide hosts, used as a host uses them with the loaded DLL: wtext and
// WideVariable carry UTF-16 texts whole (characters outside the code page, surrogate pairs,
// embedded zeros) into the wide settings and back, and a wtext handed to the ANSI picker, which
// would free it a second time, does not compile.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dll_host.h"
#include "kx32dl20.h"

namespace {

template <class Text>
concept ansiPickerTakes = requires(Text text, BSTR plain) {
    KXPICKF(nullptr, plain, text, plain, plain, plain, plain, plain, plain, plain, 0, nullptr,
            nullptr);
};
static_assert(ansiPickerTakes<BSTR>, "the ANSI picker takes plain BSTRs");
static_assert(!ansiPickerTakes<kx32dl20::wtext>, "a wtext would be freed twice by KXPICKF");
static_assert(!ansiPickerTakes<const kx32dl20::wtext>, "a const wtext too");

TEST(WideHelpers, TextsCrossTheWideSettingsWhole) {
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    const auto lastFile = dllhost::procedure<dllhost::TextExport>(module, "KXPICKLASTFILEW");
    ASSERT_NE(lastFile, nullptr);
    struct Row {
        const char* name;
        std::wstring text;
    };
    const Row rows[] = {
        {"outside the code page", L"C:\\\u041F\u0430\u043F\u043A\u0430\\\u0416\u0443\u043A.kxi"},
        {"a surrogate pair", L"\U0001F41E.kxi"},
        {"embedded zeros", std::wstring(L"a\0b\0", 4)},
        {"empty", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // A set from a wtext, which the library only reads.
            const kx32dl20::wtext text(row.text);
            BSTR value = text;
            ASSERT_EQ(SysStringLen(value), row.text.size());
            lastFile(&value, -1);
            EXPECT_EQ(kx32dl20::wide(value), row.text);
        }
        kx32dl20::WideVariable got(L"old");
        lastFile(&got.value, 0);
        EXPECT_EQ(got.str(), row.text);

        // A set from a WideVariable, read back into another.
        kx32dl20::WideVariable given(row.text + L"!");
        lastFile(&given.value, -1);
        EXPECT_EQ(given.str(), row.text + L"!") << "a set leaves the variable as it was";
        kx32dl20::WideVariable again;
        lastFile(&again.value, 0);
        EXPECT_EQ(again.str(), row.text + L"!");
    }
    EXPECT_EQ(kx32dl20::wide(nullptr), L"") << "a null BSTR is the empty text";
    kx32dl20::WideVariable cleared;
    lastFile(&cleared.value, -1);
    lastFile(&cleared.value, 0);
    EXPECT_EQ(cleared.str(), L"");
    FreeLibrary(module);
}

}  // namespace
