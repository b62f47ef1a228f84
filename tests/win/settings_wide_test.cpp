// The wide twins of the text settings through the real DLL, with UTF-16 BSTRs and COM's
// ownership, as a Unicode host calls them; and the one store they share with the ANSI exports.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "kx32dl20.h"

namespace {

using dllhost::TextExport;

struct Twin {
    const char* ansi;
    const char* wide;
};
const Twin kTwins[] = {{"KXPICKINFILE", "KXPICKINFILEW"},
                       {"KXPICKLASTFILE", "KXPICKLASTFILEW"},
                       {"KXFILTERCHOICE", "KXFILTERCHOICEW"},
                       {"KXPICKFILTER", "KXPICKFILTERW"},
                       {"KXUSEFILTER", "KXUSEFILTERW"}};
// The three texts stored as given.
const char* const kPlainWide[] = {"KXPICKINFILEW", "KXPICKLASTFILEW", "KXFILTERCHOICEW"};

// A UTF-16 host string, freed at the end of its scope.
struct WideVariable {
    BSTR value = nullptr;
    explicit WideVariable(const std::wstring& initial)
        : value(SysAllocStringLen(initial.data(), static_cast<UINT>(initial.size()))) {}
    ~WideVariable() { SysFreeString(value); }
    WideVariable(const WideVariable&) = delete;
    WideVariable& operator=(const WideVariable&) = delete;
};

std::wstring unitsOf(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : L""; }

// Units as hexadecimal numbers, for a failure message that shows surrogates and zeros.
std::string shown(const std::wstring& text) {
    std::string out;
    char unit[8];
    for (wchar_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out.empty() ? "(empty)" : out;
}

class WideSettings : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA("KX32DL20.dll");
        ASSERT_NE(module_, nullptr) << "KX32DL20.dll not found beside the test program";
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    TextExport call(const char* name) {
        auto function = dllhost::procedure<TextExport>(module_, name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // A wide set reads the host's string and leaves it the host's: the same string, unchanged.
    void setWide(const char* name, const std::wstring& given) {
        WideVariable variable(given);
        ASSERT_NE(variable.value, nullptr);
        const BSTR before = variable.value;
        call(name)(&variable.value, -1);
        EXPECT_EQ(variable.value, before) << name << ": a set must not replace the variable";
        EXPECT_EQ(unitsOf(variable.value), given) << name << ": a set must not change the string";
        // A library that freed the string would hand its block to the next string of that size.
        const BSTR next = SysAllocStringLen(nullptr, static_cast<UINT>(given.size()));
        EXPECT_NE(next, before) << name << ": the host's string was freed";
        SysFreeString(next);
    }
    // A wide get into a variable that held another string: a new string takes its place.
    std::wstring getWide(const char* name) {
        WideVariable variable(L"previous contents");
        const BSTR before = variable.value;
        call(name)(&variable.value, 0);
        EXPECT_NE(variable.value, nullptr) << name;
        EXPECT_NE(variable.value, before) << name << ": the variable must hold a new string";
        return unitsOf(variable.value);
    }
    void setAnsi(const char* name, const std::string& given) {
        kx32dl20::Variable variable(given);
        call(name)(&variable.value, -1);
    }
    std::string getAnsi(const char* name) {
        kx32dl20::Variable variable("previous contents");
        call(name)(&variable.value, 0);
        EXPECT_NE(variable.value, nullptr) << name;
        return variable.str();
    }

    HMODULE module_ = nullptr;
};

TEST_F(WideSettings, WideSetReadsBackExactlyWide) {
    const std::wstring texts[] = {
        L"C:\\\u0394\u03B5\u03B4\u03BF\u03BC\u03AD\u03BD\u03B1\\\u03BA\u03BB\u03B5\u03B9\u03B4.idx",
        L"D:\\\u30C7\u30FC\u30BF\\\u65E5\u672C\u8A9E.kxi",
        L"\U0001F600 smile \U0001F4C1",
        L"Cafe\u0301",  // combining accent, not composed
        std::wstring(L"A\0B\0", 4),
        std::wstring(1, L'\0'),
        L"",
        L"\xD800 lone \xDFFF",  // unpaired surrogates are units like any other
        std::wstring(64 * 1024, L'\u4E00') + L"!",
    };
    for (const char* name : kPlainWide) {
        for (const std::wstring& text : texts) {
            SCOPED_TRACE(std::string(name) + " length " + std::to_string(text.size()));
            setWide(name, text);
            const std::wstring stored = getWide(name);
            EXPECT_EQ(stored.size(), text.size());
            EXPECT_TRUE(stored == text) << shown(stored.substr(0, 16));
            EXPECT_TRUE(getWide(name) == text) << "a get leaves the setting as it was";
        }
    }
}

TEST_F(WideSettings, WideListsAreNormalisedInUnits) {
    struct Row {
        const char* name;
        std::wstring given, stored;
    };
    const Row rows[] = {
        {"KXPICKFILTERW", L".\u03A9\u039C\u0393|.\u03C9\u03BC||",
         L".\u03A9\u039C\u0393|.\u03C9\u03BC|"},
        {"KXPICKFILTERW", L".\U0001F600", L".\U0001F600|"},
        {"KXPICKFILTERW", L".A\uFF5C", L".A\uFF5C|"},  // a full-width bar is no separator
        {"KXPICKFILTERW", L"", L""},
        {"KXPICKFILTERW", L"|||", L"|"},
        {"KXUSEFILTERW", L".\u65E5\u672C.gif.", L".\u65E5\u672C|.gif|"},
        {"KXUSEFILTERW", L".e\u0301.\U0001F4C1", L".e\u0301|.\U0001F4C1|"},
        {"KXUSEFILTERW", L"\uFF0EGIF.BMP", L"\uFF0EGIF|.BMP|"},  // nor a full-width stop a dot
        {"KXUSEFILTERW", L"\u012E\u212E", L"\u012E\u212E|"},     // low bytes of "." and "|"
        {"KXUSEFILTERW", std::wstring(L".\0.X", 4), std::wstring(L".\0|.X|", 6)},
        {"KXUSEFILTERW", L".", L"|"},
        {"KXUSEFILTERW", L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " given " + shown(row.given));
        setWide(row.name, row.given);
        const std::wstring stored = getWide(row.name);
        EXPECT_TRUE(stored == row.stored) << shown(stored);
    }
}

// What was set wide, the ANSI call reads in the code page, characters it lacks as "?"; the wide
// call still reads what was set.
TEST_F(WideSettings, WideSetReadsThroughAnsiInTheCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes are those of the Windows Latin page";
    struct Row {
        const char* ansi;
        const char* wide;
        std::wstring given;
        std::string bytes;
        std::wstring stored = given;  // what the wide call reads, when it is not given
    };
    const Row rows[] = {
        {"KXPICKINFILE", "KXPICKINFILEW", L"C:\\caf\u00E9\\\u00C9T\u00C9.idx",
         "C:\\caf\xE9\\\xC9T\xC9.idx"},
        {"KXPICKINFILE", "KXPICKINFILEW", L"\u20AC \u0160 \u0178", "\x80 \x8A \x9F"},
        {"KXPICKLASTFILE", "KXPICKLASTFILEW", L"\u03A9mega.idx", "?mega.idx"},
        {"KXPICKLASTFILE", "KXPICKLASTFILEW", L"\u65E5\u672C.kxi", "??.kxi"},
        {"KXFILTERCHOICE", "KXFILTERCHOICEW", L"*.\uFF5C\u2215", "*.??"},  // no look-alikes
        {"KXFILTERCHOICE", "KXFILTERCHOICEW", std::wstring(L"A\0\u00FF", 3),
         std::string("A\0\xFF", 3)},
        {"KXFILTERCHOICE", "KXFILTERCHOICEW", L"", ""},
        {"KXPICKFILTER", "KXPICKFILTERW", L".\u00C9T\u00C9|.\u03A9||", ".\xC9T\xC9|.?|",
         L".\u00C9T\u00C9|.\u03A9|"},
        {"KXUSEFILTER", "KXUSEFILTERW", L".\u00C9T\u00C9.GIF", ".\xC9T\xC9|.GIF|",
         L".\u00C9T\u00C9|.GIF|"},
        {"KXUSEFILTER", "KXUSEFILTERW", L".\u03A9.", ".?|", L".\u03A9|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.wide) + " given " + shown(row.given));
        setWide(row.wide, row.given);
        EXPECT_EQ(getAnsi(row.ansi), row.bytes);
        // The ANSI read converted a copy: the stored text is still the wide one.
        const std::wstring wide = getWide(row.wide);
        EXPECT_TRUE(wide == row.stored) << shown(wide);
    }
}

// What was set ANSI reads back byte for byte through the ANSI call, and through the wide one as
// the code page's characters.
TEST_F(WideSettings, AnsiSetReadsThroughWideInTheCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the expected characters are those of the Windows Latin page";
    struct Row {
        const char* ansi;
        const char* wide;
        std::string given;
        std::wstring units;  // what the wide call reads; the ANSI call reads given
    };
    const Row rows[] = {
        {"KXPICKINFILE", "KXPICKINFILEW", "C:\\caf\xE9\\\xC9T\xC9.idx",
         L"C:\\caf\u00E9\\\u00C9T\u00C9.idx"},
        {"KXPICKINFILE", "KXPICKINFILEW", "\x80\x8A\x9C\x9F\xA0\xFF",
         L"\u20AC\u0160\u0153\u0178\u00A0\u00FF"},
        {"KXPICKLASTFILE", "KXPICKLASTFILEW", std::string("\0\xE9\0", 3),
         std::wstring(L"\0\u00E9\0", 3)},
        {"KXFILTERCHOICE", "KXFILTERCHOICEW", "", L""},
        {"KXFILTERCHOICE", "KXFILTERCHOICEW", "*.\xC4\xD6\xDC", L"*.\u00C4\u00D6\u00DC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ansi) + " given \"" + row.given + "\"");
        setAnsi(row.ansi, row.given);
        const std::wstring wide = getWide(row.wide);
        EXPECT_TRUE(wide == row.units) << shown(wide);
        EXPECT_EQ(getAnsi(row.ansi), row.given) << "the wide read left the bytes as set";
    }

    // The lists are normalised as bytes and read wide as they were stored.
    setAnsi("KXPICKFILTER", ".\xC9T\xC9|.\x80||");
    EXPECT_EQ(getWide("KXPICKFILTERW"), L".\u00C9T\u00C9|.\u20AC|");
    setAnsi("KXUSEFILTER", ".\xC9T\xC9.\x9C.");
    EXPECT_EQ(getWide("KXUSEFILTERW"), L".\u00C9T\u00C9|.\u0153|");

    // Every byte, read wide in between, reads back exactly through the ANSI call.
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    for (const char* name : {"KXPICKINFILE", "KXPICKLASTFILE", "KXFILTERCHOICE"}) {
        SCOPED_TRACE(name);
        setAnsi(name, all);
        std::string wideName = std::string(name) + "W";
        EXPECT_EQ(getWide(wideName.c_str()).size(), all.size());
        EXPECT_EQ(getAnsi(name), all);
    }
}

// The store holds one value per setting: the last set wins, whichever form set it.
TEST_F(WideSettings, LastSetWinsWhateverItsForm) {
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.wide);
        setAnsi(twin.ansi, ".\xE9");
        setWide(twin.wide, L".\u03A9");
        EXPECT_EQ(getWide(twin.wide).substr(0, 2), L".\u03A9");
        EXPECT_EQ(getAnsi(twin.ansi).substr(0, 2), ".?");
        setAnsi(twin.ansi, ".\xE9");
        EXPECT_EQ(getWide(twin.wide).substr(0, 2), L".\u00E9");
        EXPECT_EQ(getAnsi(twin.ansi).substr(0, 2), ".\xE9");
    }
    // And each twin reaches its own setting only.
    const std::wstring values[] = {L"A\u0391", L"B\u0392", L"C\u0393", L".D\u0394", L".E\u0395"};
    for (int i = 0; i < 5; ++i) setWide(kTwins[i].wide, values[i]);
    const std::string bytes[] = {"A?", "B?", "C?", ".D?|", ".E?|"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kTwins[i].wide);
        EXPECT_EQ(getAnsi(kTwins[i].ansi), bytes[i]);
        EXPECT_EQ(getWide(kTwins[i].wide).substr(0, values[i].size()), values[i]);
    }
}

TEST_F(WideSettings, NullVariablesAndNullStrings) {
    for (const Twin& twin : kTwins) {
        SCOPED_TRACE(twin.wide);
        setWide(twin.wide, L".\u03A9KEEP");
        const std::wstring kept = getWide(twin.wide);
        call(twin.wide)(nullptr, -1);  // a set without a variable takes nothing
        EXPECT_EQ(getWide(twin.wide), kept);
        call(twin.wide)(nullptr, 0);  // a get without a variable writes nothing
        EXPECT_EQ(getWide(twin.wide), kept);

        BSTR none = nullptr;
        call(twin.wide)(&none, -1);
        EXPECT_EQ(none, nullptr) << "a set leaves the variable alone";
        EXPECT_EQ(getWide(twin.wide), L"") << "a null string sets the empty text";
        EXPECT_EQ(getAnsi(twin.ansi), "");

        // A get into a null variable gives it a string, also an empty one.
        BSTR empty = nullptr;
        call(twin.wide)(&empty, 0);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(SysStringLen(empty), 0u);
        SysFreeString(empty);

        setWide(twin.wide, L".\u0391");
        BSTR fresh = nullptr;
        call(twin.wide)(&fresh, 0);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(unitsOf(fresh).substr(0, 2), L".\u0391");
        SysFreeString(fresh);
    }
}

TEST_F(WideSettings, GetFreesTheOldStringAndStoresANewOne) {
    setWide("KXPICKINFILEW", L"C:\\\u65B0.idx");
    BSTR old = SysAllocString(L"a longer old value");
    BSTR variable = old;
    call("KXPICKINFILEW")(&variable, 0);
    ASSERT_NE(variable, nullptr);
    EXPECT_NE(variable, old) << "the variable holds a new string";
    EXPECT_EQ(SysStringLen(variable), 8u) << "the length is counted in UTF-16 units";
    EXPECT_EQ(SysStringByteLen(variable), 16u);
    EXPECT_EQ(unitsOf(variable), L"C:\\\u65B0.idx");
    EXPECT_EQ(variable[8], L'\0') << "terminated like every BSTR";
    SysFreeString(variable);

    // A get that kept the old strings would leak 128 KiB each time: 1,000 gets leak 125 MiB.
    constexpr std::size_t k64K = 64 * 1024;
    setWide("KXPICKLASTFILEW", std::wstring(k64K, L'\u03BA'));
    BSTR held = SysAllocStringLen(std::wstring(k64K, L'h').data(), k64K);
    call("KXPICKLASTFILEW")(&held, 0);  // warm up: the allocator's first blocks
    const std::size_t before = dllhost::committedMemory();
    for (int i = 0; i < 1000; ++i) call("KXPICKLASTFILEW")(&held, 0);
    const std::size_t after = dllhost::committedMemory();
    EXPECT_TRUE(unitsOf(held) == std::wstring(k64K, L'\u03BA'));
    SysFreeString(held);
    EXPECT_LT(after, before + 16 * 1024 * 1024) << "grew by " << (after - before) << " bytes";
}

// A second thread sets wide texts while this one reads them through the ANSI and the wide calls:
// every read is one whole value that was set, never a mix of two.
TEST_F(WideSettings, ReadsBesideAWideWriterSeeWholeValues) {
    struct Setting {
        Twin twin;
        std::vector<std::wstring> values;
        TextExport ansi = nullptr, wide = nullptr;
        std::set<std::string> readableAnsi{};
        std::set<std::wstring> readableWide{};
    };
    std::vector<Setting> settings = {
        {kTwins[0], {L"C:\\\u03A9.idx", L"", L"D:\\" + std::wstring(300, L'\u00E9') + L".kxi"}},
        {kTwins[1], {L"\U0001F600", L"C:\\A.KXI", std::wstring(500, L'\u65E5')}},
        {kTwins[2], {L"*.TXT", L"*.\u00C9T\u00C9", std::wstring(200, L'x')}},
        {kTwins[3], {L".BAK|.\u03A9||", L"|", std::wstring(400, L'.')}},
        {kTwins[4], {L".GIF.\u03C9", L".", std::wstring(300, L'|') + L".A"}},
    };
    // The values each read may give, as one thread alone reads them.
    for (Setting& setting : settings) {
        setting.ansi = call(setting.twin.ansi);
        setting.wide = call(setting.twin.wide);
        ASSERT_NE(setting.ansi, nullptr);
        ASSERT_NE(setting.wide, nullptr);
        for (const std::wstring& value : setting.values) {
            setWide(setting.twin.wide, value);
            setting.readableAnsi.insert(getAnsi(setting.twin.ansi));
            setting.readableWide.insert(getWide(setting.twin.wide));
        }
        ASSERT_EQ(setting.readableWide.size(), setting.values.size());
    }

    struct Writer {
        std::vector<Setting>* settings;
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        static DWORD WINAPI run(void* self) {
            auto* w = static_cast<Writer*>(self);
            while (!w->stop) {
                for (Setting& setting : *w->settings) {
                    const std::wstring& value =
                        setting.values[static_cast<std::size_t>(w->rounds) % setting.values.size()];
                    BSTR in = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
                    setting.wide(&in, -1);
                    SysFreeString(in);
                }
                ++w->rounds;
            }
            return 0;
        }
    } writer;
    writer.settings = &settings;
    const HANDLE thread = CreateThread(nullptr, 0, Writer::run, &writer, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    int strange = 0;
    std::string firstStrange;
    for (int round = 0; round < 2000 && strange == 0; ++round) {
        for (const Setting& setting : settings) {
            BSTR bytes = nullptr;
            setting.ansi(&bytes, 0);
            const std::string read = kx32dl20::bytes(bytes);
            SysFreeString(bytes);
            if (!setting.readableAnsi.count(read) && strange++ == 0)
                firstStrange = std::string(setting.twin.ansi) + ": " + read.substr(0, 40);
            BSTR units = nullptr;
            setting.wide(&units, 0);
            const std::wstring readWide = unitsOf(units);
            SysFreeString(units);
            if (!setting.readableWide.count(readWide) && strange++ == 0)
                firstStrange = std::string(setting.twin.wide) + ": " + shown(readWide.substr(0, 8));
        }
    }
    writer.stop = true;
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_GT(writer.rounds, 0);
    EXPECT_EQ(strange, 0) << firstStrange;
}

}  // namespace
