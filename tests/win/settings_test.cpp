// The settings exports through the real DLL, with real BSTRs, as a host calls them.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dll_host.h"
#include "kx32dl20.h"

namespace {

using dllhost::OneShotExport;
using dllhost::TextExport;

// SettingsAreSeparate pairs its values with these names by position, so the order matters. The
// last two exports rewrite what they are given, the first three do not.
const char* const kTextExports[] = {"KXPICKINFILE", "KXPICKLASTFILE", "KXFILTERCHOICE",
                                    "KXPICKFILTER", "KXUSEFILTER"};
// The three texts stored as given.
const char* const kPlainExports[] = {"KXPICKINFILE", "KXPICKLASTFILE", "KXFILTERCHOICE"};

std::string bytesOf(BSTR value) { return kx32dl20::bytes(value); }

// Loads the DLL for one test and unloads it after, so every test starts from a fresh load.
class Settings : public ::testing::Test {
protected:
    // A fatal failure in load() makes the test framework skip the test body, so no test starts
    // with a null module.
    void SetUp() override { load(); }
    void TearDown() override { unload(); }

    void load() {
        module_ = LoadLibraryA("KX32DL20.dll");
        // ASSERT leaves only load() itself; when a test calls load() from its own body, that body
        // carries on.
        ASSERT_NE(module_, nullptr) << "KX32DL20.dll not found beside the test program";
    }
    // The DLL's data goes away only when its reference count reaches zero, so a second LoadLibrary
    // without a matching free would keep old settings alive. Clearing the handle lets TearDown run
    // after a failed load without freeing anything.
    void unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }

    // The address is looked up at each use, because one taken before an unload() is stale after
    // the next load().
    TextExport text(const char* name) {
        auto function = dllhost::procedure<TextExport>(module_, name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    OneShotExport oneShot(const char* name) {
        auto function = dllhost::procedure<OneShotExport>(module_, name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // Sets the setting from a host variable holding given, and checks that the variable is
    // left exactly as it was.
    void set(const char* name, const std::string& given) {
        kx32dl20::Variable variable(given);
        // The address and the contents are both compared: the address reveals a string that was
        // swapped for an equal one, the contents an edit in place.
        const BSTR before = variable.value;
        // The second argument gives the direction: -1 stores the variable's text in the setting, 0
        // fetches the setting into the variable.
        text(name)(&variable.value, -1);
        EXPECT_EQ(variable.value, before) << name << ": a set must not touch the variable";
        EXPECT_EQ(variable.str(), given) << name;
    }
    // Gets the setting into a host variable that held something else.
    std::string get(const char* name) {
        // Starting from other text means an untouched variable cannot pass for an empty setting.
        kx32dl20::Variable variable("previous contents");
        text(name)(&variable.value, 0);
        // An empty setting also has to arrive as a real string of length 0, not as a null BSTR.
        EXPECT_NE(variable.value, nullptr) << name;
        return variable.str();
    }

    HMODULE module_ = nullptr;
};

TEST_F(Settings, EverythingIsEmptyAfterLoad) {
    // Values of an earlier load must not survive an unload.
    for (const char* name : kTextExports) set(name, ".X.Y|");
    // The result tells what was pending before the call, so a first request returns 0. It is left
    // unconsumed, to see whether it outlives the unload.
    EXPECT_EQ(oneShot("KXPICKMULTI")(-1), 0);
    EXPECT_EQ(oneShot("KXNOTICONISE")(-1), 0);
    unload();
    load();

    for (const char* name : kTextExports) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(name), "");
    }
    // A request that had survived would be reported here as -1.
    EXPECT_EQ(oneShot("KXPICKMULTI")(0), 0);
    EXPECT_EQ(oneShot("KXNOTICONISE")(0), 0);
}

// KXPICKFILTER ends any non-empty text in exactly one bar: \".BAK\" gains one and \".BAK|.TMP||\"
// loses one. Leading and inner bars stay, as in \".A||.B|\", and the empty text remains empty.
TEST_F(Settings, TextsAreStoredNormalised) {
    struct Row {
        const char* name;
        std::string given;
        std::string stored;
    };
    // KXUSEFILTER drops leading bars and trailing dots and bars, puts a bar before each later dot
    // and one at the end. \".GIF.BMP.\" becomes \".GIF|.BMP|\", and \".GIF..BMP\" becomes
    // \".GIF|.|.BMP|\" because the lone dot counts as an entry. Text made only of dots or bars
    // comes down to a single bar.
    const Row rows[] = {
        {"KXPICKFILTER", ".BAK|.TMP", ".BAK|.TMP|"},
        {"KXPICKFILTER", ".BAK|.TMP||", ".BAK|.TMP|"},
        {"KXPICKFILTER", ".BAK", ".BAK|"},
        {"KXPICKFILTER", "", ""},
        {"KXPICKFILTER", "|", "|"},
        {"KXPICKFILTER", "|||", "|"},
        {"KXPICKFILTER", ".", ".|"},
        {"KXPICKFILTER", "|.BAK", "|.BAK|"},
        {"KXPICKFILTER", ".A||.B|", ".A||.B|"},
        {"KXPICKFILTER", ".bak", ".bak|"},
        {"KXPICKFILTER", ".\x99\x84|\xFF", ".\x99\x84|\xFF|"},
        {"KXUSEFILTER", ".GIF.BMP", ".GIF|.BMP|"},
        {"KXUSEFILTER", ".GIF", ".GIF|"},
        {"KXUSEFILTER", ".GIF.BMP.", ".GIF|.BMP|"},
        {"KXUSEFILTER", ".gif.Bmp", ".gif|.Bmp|"},
        {"KXUSEFILTER", "GIF.BMP", "GIF|.BMP|"},
        {"KXUSEFILTER", ".", "|"},
        {"KXUSEFILTER", "", ""},
        {"KXUSEFILTER", "...", "|"},
        {"KXUSEFILTER", "|", "|"},
        {"KXUSEFILTER", "|||", "|"},
        {"KXUSEFILTER", "GIF", "GIF|"},
        {"KXUSEFILTER", "|.GIF", ".GIF|"},
        {"KXUSEFILTER", ".GIF|", ".GIF|"},
        {"KXUSEFILTER", ".GIF..BMP", ".GIF|.|.BMP|"},
        {"KXUSEFILTER", ".\x80\x9A.\xA5", ".\x80\x9A|.\xA5|"},
        {"KXPICKINFILE", "C:\\DATA\\KEYS.IDX", "C:\\DATA\\KEYS.IDX"},
        {"KXPICKINFILE", "|.||", "|.||"},
        {"KXPICKLASTFILE", "X", "X"},
        {"KXPICKLASTFILE", ".GIF.BMP.", ".GIF.BMP."},
        {"KXFILTERCHOICE", "*.TXT", "*.TXT"},
        {"KXFILTERCHOICE", "|", "|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " given \"" + row.given + "\"");
        set(row.name, row.given);
        EXPECT_EQ(get(row.name), row.stored);
        // A get leaves the setting as it was.
        EXPECT_EQ(get(row.name), row.stored);
    }
}

TEST_F(Settings, SettingsAreSeparate) {
    const std::string values[] = {"A.IDX", "B.IDX", "*.C", ".D", ".E"};
    // All five are set before any is read, so two settings sharing storage would both show the
    // later value.
    for (int i = 0; i < 5; ++i) set(kTextExports[i], values[i]);
    const std::string stored[] = {"A.IDX", "B.IDX", "*.C", ".D|", ".E|"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kTextExports[i]);
        EXPECT_EQ(get(kTextExports[i]), stored[i]);
    }
    EXPECT_EQ(oneShot("KXPICKMULTI")(-1), 0);
    EXPECT_EQ(oneShot("KXNOTICONISE")(0), 0) << "a multi-select request is no natural-size one";
    // Querying the other export in between must not have used up this request, so it is still
    // there to be consumed.
    EXPECT_EQ(oneShot("KXPICKMULTI")(0), -1);
}

// A call that finds a request pending returns -1 and clears it, whatever its value; otherwise it
// returns 0 and a non-zero value becomes the new request. With 5, 7, 7, 0 the first 7 only
// consumes, the second 7 asks again and the final 0 gets -1.
TEST_F(Settings, OneShotRequests) {
    struct Call {
        int32_t value;
        int32_t result;
    };
    struct Row {
        const char* label;
        std::vector<Call> calls;
    };
    const Row rows[] = {
        {"query with nothing pending", {{0, 0}, {0, 0}}},
        {"request then consume", {{-1, 0}, {0, -1}, {0, 0}}},
        {"any non-zero value is a request", {{5, 0}, {0, -1}, {0, 0}}},
        {"second request clears the first", {{-1, 0}, {-1, -1}, {0, 0}}},
        {"pending request reported whatever the value", {{5, 0}, {7, -1}, {7, 0}, {0, -1}}},
        {"one", {{1, 0}, {1, -1}, {0, 0}}},
        {"largest and smallest values", {{INT32_MIN, 0}, {INT32_MAX, -1}, {INT32_MAX, 0}}},
    };
    for (const char* name : {"KXPICKMULTI", "KXNOTICONISE"}) {
        const OneShotExport call = oneShot(name);
        ASSERT_NE(call, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(name) + ": " + row.label);
            for (std::size_t i = 0; i < row.calls.size(); ++i) {
                EXPECT_EQ(call(row.calls[i].value), row.calls[i].result) << "call " << i;
            }
            // A row may end with a request still pending, as the last one does, so this result is
            // ignored and only the next call must return 0.
            call(0);  // nothing pending for the next row
            ASSERT_EQ(call(0), 0);
        }
    }
}

TEST_F(Settings, NullVariableIsIgnored) {
    for (const char* name : kTextExports) {
        SCOPED_TRACE(name);
        set(name, ".KEEP");
        // Read back instead of assumed, because two of the exports store \".KEEP\" as \".KEEP|\".
        const std::string kept = get(name);
        text(name)(nullptr, -1);  // a set without a variable takes nothing
        EXPECT_EQ(get(name), kept);
        text(name)(nullptr, 0);  // a get without a variable writes nothing
        EXPECT_EQ(get(name), kept);
    }
}

TEST_F(Settings, NullStringIsTheEmptyText) {
    for (const char* name : kTextExports) {
        SCOPED_TRACE(name);
        set(name, ".OLD");
        // Here the address is valid and the string it holds is null, which counts as an empty
        // text. NullVariableIsIgnored covers the case with no address, where nothing is stored.
        BSTR none = nullptr;
        text(name)(&none, -1);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(get(name), "") << "a null string sets the empty text";

        set(name, ".NEW");
        BSTR fresh = nullptr;
        text(name)(&fresh, 0);  // a get into a null variable gives it a string
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(bytesOf(fresh), get(name));
        // Two empty results would also compare equal above, so the text must be shown to have
        // arrived.
        EXPECT_FALSE(bytesOf(fresh).empty());
        // The string from a get belongs to the caller, who frees it with SysFreeString.
        SysFreeString(fresh);
    }
}

// BSTRs carry their length, so a zero byte inside the text must not end it.
TEST_F(Settings, EveryByteSurvives) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string cases[] = {
        std::string("A\0B", 3),  // embedded zero, odd length
        std::string("\0", 1),    // a lone zero byte is a text of length 1
        std::string("\0\0\0\0", 4),
        "\x80\x87\x8E\x84\x8F\x86\x90\x82\x99\x94\x9A\x81\xA5\xA4",  // no case mapping
        "x",
        "abc",
        all,
        all.substr(1),  // odd length 255
    };
    // Only the exports that store text unchanged can return every case byte for byte.
    for (const char* name : kPlainExports) {
        for (const std::string& value : cases) {
            SCOPED_TRACE(std::string(name) + " length " + std::to_string(value.size()));
            set(name, value);
            kx32dl20::Variable variable("x");
            text(name)(&variable.value, 0);
            ASSERT_NE(variable.value, nullptr);
            // Length is counted in bytes; SysStringLen counts two-byte units and would report 1
            // for the three bytes of \"A\\0B\".
            EXPECT_EQ(SysStringByteLen(variable.value), value.size());
            EXPECT_EQ(variable.str(), value);
        }
    }
    // The normalisers treat zero bytes and high bytes as ordinary characters.
    set("KXPICKFILTER", std::string(".\0\xFF||", 5));
    // The explicit lengths are needed because a plain literal would stop at its zero byte. Five
    // bytes go in and four come out, as the two closing bars become one.
    EXPECT_EQ(get("KXPICKFILTER"), std::string(".\0\xFF|", 4));
    set("KXUSEFILTER", std::string(".\0.\xE9", 4));
    // Four bytes become six: one bar goes in before the second dot and one at the end.
    EXPECT_EQ(get("KXUSEFILTER"), std::string(".\0|.\xE9|", 6));
}

TEST_F(Settings, LongTexts) {
    constexpr std::size_t k64K = 64 * 1024;
    std::string pattern(k64K, '\0');
    // As 7 is odd, each run of 256 bytes holds every value once, and i / 256 shifts each run by
    // one: index 0 gives 0, index 256 gives 1. A run that is lost, repeated or moved therefore
    // shows up.
    for (std::size_t i = 0; i < k64K; ++i) pattern[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    std::string dotted, rebuilt;
    // 32,768 extensions of two bytes grow by a bar each, so 64 KiB given becomes 96 KiB stored and
    // the result needs more room than the input.
    for (std::size_t i = 0; i < k64K / 2; ++i) {
        dotted += ".A";
        rebuilt += ".A|";
    }
    struct Row {
        const char* label;
        const char* name;
        std::string given;
        std::string stored;
    };
    const Row rows[] = {
        {"plain text, every byte", "KXPICKINFILE", pattern, pattern},
        {"plain text, odd length", "KXFILTERCHOICE", pattern + "!", pattern + "!"},
        {"excluded, only bars", "KXPICKFILTER", std::string(k64K, '|'), "|"},
        {"excluded, trailing bars", "KXPICKFILTER", std::string(k64K, 'x') + "||",
         std::string(k64K, 'x') + "|"},
        {"included, only dots", "KXUSEFILTER", std::string(k64K, '.'), "|"},
        {"included, only bars", "KXUSEFILTER", std::string(k64K, '|'), "|"},
        {"included, many extensions", "KXUSEFILTER", dotted, rebuilt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        set(row.name, row.given);
        const std::string stored = get(row.name);
        // Checked separately because a failure here prints both lengths, while the comparison of
        // contents prints only false.
        EXPECT_EQ(stored.size(), row.stored.size());
        EXPECT_TRUE(stored == row.stored);  // not printed: 64 KiB
    }
}

TEST_F(Settings, GetReplacesAndFreesTheOldString) {
    set("KXPICKINFILE", "C:\\NEW.IDX");
    BSTR old = SysAllocStringByteLen("old value", 9);
    BSTR variable = old;
    text("KXPICKINFILE")(&variable, 0);
    ASSERT_NE(variable, nullptr);
    // This holds reliably only if the new string is allocated before the old one is freed; freed
    // first, the old block could come back at the same address.
    EXPECT_NE(variable, old) << "the variable holds a new string";
    EXPECT_EQ(bytesOf(variable), "C:\\NEW.IDX");
    SysFreeString(variable);

    // A get that kept the old strings would leak 64 KiB each time: 2,000 gets leak 125 MiB.
    constexpr std::size_t k64K = 64 * 1024;
    set("KXPICKLASTFILE", std::string(k64K, 'k'));
    BSTR held = SysAllocStringByteLen(std::string(k64K, 'h').data(), k64K);
    text("KXPICKLASTFILE")(&held, 0);  // warm up: the allocator's first blocks
    // Measured after the warm-up get, so that first-time allocations are not counted as growth.
    const std::size_t before = dllhost::committedMemory();
    for (int i = 0; i < 2000; ++i) text("KXPICKLASTFILE")(&held, 0);
    const std::size_t after = dllhost::committedMemory();
    EXPECT_EQ(bytesOf(held), std::string(k64K, 'k'));
    SysFreeString(held);
    // 16 MiB leaves room for ordinary allocator movement and is still far below what kept strings
    // would add.
    EXPECT_LT(after, before + 16 * 1024 * 1024) << "grew by " << (after - before) << " bytes";
}

}  // namespace
