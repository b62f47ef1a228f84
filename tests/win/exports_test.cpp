// The DLL file as a host's loader sees it: its export table holds exactly the plain names, the
// decorated names do not resolve, the .def file gives the import library's stdcall names, and
// only system DLLs are imported.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"

namespace {

// Every export, the wide twins included, with the bytes of arguments its stdcall name carries in
// the import library.
const std::map<std::string, int> kExports = {
    {"KXPICKF", 52},      {"KXPICKINFILE", 8},  {"KXPICKLASTFILE", 8},  {"KXFILTERCHOICE", 8},
    {"KXPICKFILTER", 8},  {"KXUSEFILTER", 8},   {"KXPICKMULTI", 4},     {"KXNOTICONISE", 4},
    {"KXGETDIRLIST", 16}, {"PICPROC", 16},      {"DLDIALOGMESSAGE", 8}, {"LIBMAIN", 12},
    {"KXPICKFW", 52},     {"KXPICKINFILEW", 8}, {"KXPICKLASTFILEW", 8}, {"KXFILTERCHOICEW", 8},
    {"KXPICKFILTERW", 8}, {"KXUSEFILTERW", 8},
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Folder of the running test program, found by asking for the module nullptr. The cut keeps the
// trailing backslash, so "C:\out\tests.exe" gives "C:\out\" and a file name can be appended
// directly. With no backslash, npos + 1 wraps to 0 and the result is empty.
std::string testFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    return text.substr(0, text.find_last_of('\\') + 1);
}

// A file that cannot be opened gives an empty vector, not an error, so callers check for empty.
// Binary mode keeps the bytes as stored, which the PE offsets depend on.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A bounds-checked view of a 32-bit PE file: every read that would leave the file fails.
class PeFile {
public:
    explicit PeFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Fills nt_ and sections_, so it must succeed before the accessors below mean anything. Call
    // it once per object: a second call would append the sections again.
    bool parse() {
        IMAGE_DOS_HEADER dos{};
        if (!read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return false;
        // e_lfanew is signed. A negative value becomes a huge size_t, which read() rejects like
        // any other offset past the end.
        if (!read(dos.e_lfanew, nt_) || nt_.Signature != IMAGE_NT_SIGNATURE) return false;
        // The section table follows the optional header, whose size is taken from the file and not
        // from the struct. With e_lfanew 0x80, the optional header begins 0x18 further on, and a
        // size of 0xE0 puts the first section header at 0x178.
        const std::size_t first = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                  nt_.FileHeader.SizeOfOptionalHeader;
        for (unsigned i = 0; i < nt_.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section{};
            if (!read(first + i * sizeof section, section)) return false;
            sections_.push_back(section);
        }
        return true;
    }

    const IMAGE_NT_HEADERS32& headers() const { return nt_; }
    // The index is not checked; pass one of the IMAGE_DIRECTORY_ENTRY_ constants, which stay
    // inside the array.
    const IMAGE_DATA_DIRECTORY& directory(int index) const {
        return nt_.OptionalHeader.DataDirectory[index];
    }

    // File offset of a relative virtual address.
    std::optional<std::size_t> offsetOf(DWORD rva) const {
        for (const auto& section : sections_) {
            // The raw size is padded to the file alignment while the virtual size is not, and the
            // virtual size can also be the larger one, so the greater of the two spans the
            // section.
            const DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
            // The first comparison keeps the unsigned subtraction from wrapping. For a section at
            // address 0x2000 with raw data at 0x600, rva 0x2010 gives file offset 0x610.
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
                return std::size_t(section.PointerToRawData) + (rva - section.VirtualAddress);
            }
        }
        return std::nullopt;
    }

    // Fails both for an address outside the sections and for a T that would run past the end of
    // the file; value is then left as it was.
    template <typename T>
    bool readAt(DWORD rva, T& value) const {
        const auto offset = offsetOf(rva);
        return offset && read(*offset, value);
    }

    // Reads a zero-terminated string. The search for the terminator is limited to the rest of the
    // file, and a string without one gives nullopt.
    std::optional<std::string> stringAt(DWORD rva) const {
        const auto offset = offsetOf(rva);
        if (!offset || *offset >= bytes_.size()) return std::nullopt;
        const auto* begin = bytes_.data() + *offset;
        const auto* end =
            static_cast<const std::uint8_t*>(std::memchr(begin, 0, bytes_.size() - *offset));
        if (!end) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(begin), end - begin);
    }

private:
    template <typename T>
    bool read(std::size_t offset, T& value) const {
        // Compares by subtraction because offset + sizeof(T) could overflow; the first test
        // ensures the subtraction itself cannot wrap.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
        // Copied, not cast, since a file offset need not be aligned for T. T must be trivially
        // copyable.
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return true;
    }

    std::vector<std::uint8_t> bytes_;
    IMAGE_NT_HEADERS32 nt_{};
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

// Examines the DLL as bytes on disk without loading it. A fatal failure in SetUp keeps the test
// body from running, so the tests use pe_ without checking it.
class DllFile : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = readFile(testFolder() + "KX32DL20.dll");
        ASSERT_FALSE(bytes_.empty()) << "KX32DL20.dll not found beside the test program";
        pe_.emplace(bytes_);
        ASSERT_TRUE(pe_->parse()) << "not a PE file";
    }

    std::vector<std::uint8_t> bytes_;
    std::optional<PeFile> pe_;
};

// parse() accepts any PE signature and reads the headers in their 32-bit layout. The Magic check
// confirms that this layout fits the file.
TEST_F(DllFile, IsA32BitDll) {
    const auto& headers = pe_->headers();
    EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(headers.FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_EQ(headers.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
}

TEST_F(DllFile, ExportTableHoldsExactlyThePlainNames) {
    const IMAGE_DATA_DIRECTORY& where = pe_->directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(where.VirtualAddress, 0u) << "no export table";
    IMAGE_EXPORT_DIRECTORY exports{};
    ASSERT_TRUE(pe_->readAt(where.VirtualAddress, exports));
    // Bounds the loop below, so that a corrupt count fails here.
    ASSERT_LE(exports.NumberOfNames, 4096u);

    std::set<std::string> found;
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        DWORD nameRva = 0;
        WORD ordinal = 0;
        // Names and ordinals are parallel arrays of 4-byte and 2-byte entries. The ordinal read
        // here is a direct index into the function table, without the export base: for i = 3 the
        // reads are at +12 and +6, and an ordinal of 5 leads to the function entry at +20.
        ASSERT_TRUE(pe_->readAt(exports.AddressOfNames + 4 * i, nameRva));
        ASSERT_TRUE(pe_->readAt(exports.AddressOfNameOrdinals + 2 * i, ordinal));
        const auto name = pe_->stringAt(nameRva);
        ASSERT_TRUE(name.has_value());
        SCOPED_TRACE(*name);
        ASSERT_LT(ordinal, exports.NumberOfFunctions);
        DWORD code = 0;
        ASSERT_TRUE(pe_->readAt(exports.AddressOfFunctions + 4 * ordinal, code));
        EXPECT_NE(code, 0u);
        // An address inside the export directory's own range is not code but a text naming another
        // DLL's function. With the directory at 0x3000 and size 0x200, 0x3050 is forwarded and
        // 0x1000 is not.
        const bool forwarded =
            code >= where.VirtualAddress && code - where.VirtualAddress < where.Size;
        EXPECT_FALSE(forwarded) << "an export must be the library's own code";
        EXPECT_TRUE(found.insert(*name).second) << "exported twice";
    }
    std::set<std::string> expected;
    for (const auto& [name, bytes] : kExports) expected.insert(name);
    EXPECT_EQ(found, expected);
}

TEST_F(DllFile, ImportsOnlySystemDlls) {
    // Names must be in lower case here, as the imported names are lowered before the lookup.
    const std::set<std::string> system = {
        "kernel32.dll", "user32.dll",  "gdi32.dll",         "oleaut32.dll", "ole32.dll",
        "msvcrt.dll",   "msimg32.dll", "comctl32.dll",      "advapi32.dll", "shell32.dll",
        "shlwapi.dll",  "uxtheme.dll", "windowscodecs.dll", "version.dll",  "comdlg32.dll",
    };
    const IMAGE_DATA_DIRECTORY& where = pe_->directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(where.VirtualAddress, 0u);
    std::set<std::string> imported;
    // The table has no count: a descriptor with a zero Name ends it. Without that terminator, the
    // checks inside the loop stop the walk.
    for (DWORD at = where.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR entry{};
        ASSERT_TRUE(pe_->readAt(at, entry)) << "import table runs past the file";
        if (entry.Name == 0) break;
        const auto name = pe_->stringAt(entry.Name);
        ASSERT_TRUE(name.has_value());
        imported.insert(lower(*name));
        ASSERT_LT(imported.size(), 64u);
    }
    EXPECT_TRUE(imported.count("kernel32.dll"));
    EXPECT_TRUE(imported.count("oleaut32.dll")) << "the string ABI needs the BSTR calls";
    for (const std::string& name : imported) {
        EXPECT_TRUE(system.count(name)) << name << " is not a system DLL";
    }
    // Delay-loaded DLLs have a directory of their own, so the walk above would not see them.
    EXPECT_EQ(pe_->directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).Size, 0u)
        << "no delay-loaded DLLs";
}

TEST(Exports, PlainNamesResolveAndDecoratedOnesDoNot) {
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    for (const auto& [name, bytes] : kExports) {
        SCOPED_TRACE(name);
        EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr);
        const std::string decorated = name + "@" + std::to_string(bytes);
        // For KXPICKF with 52 bytes these are KXPICKF@52, _KXPICKF@52, _KXPICKF and kxpickf. The
        // last one must fail because GetProcAddress is case-sensitive.
        for (const std::string& other : {decorated, "_" + decorated, "_" + name, lower(name)}) {
            EXPECT_EQ(GetProcAddress(module, other.c_str()), nullptr) << other;
        }
    }
    FreeLibrary(module);
}

TEST(Exports, DefFileGivesTheStdcallNames) {
    const std::vector<std::uint8_t> bytes =
        readFile(std::string(KX_TEST_DATA) + "/../../src/kx32dl20/KX32DL20.def");
    ASSERT_FALSE(bytes.empty());
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::map<std::string, int> listed;
    bool inExports = false;
    for (std::string line; std::getline(lines, line);) {
        // Removes all whitespace, including the carriage return that binary reading leaves at the
        // line's end, so indented and spaced entries compare alike.
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        if (line.empty() || line[0] == ';') continue;
        if (line == "EXPORTS") {
            inExports = true;
            continue;
        }
        // Skips the statements ahead of EXPORTS; after it, each line that is neither blank nor a
        // comment must be an entry with an @.
        if (!inExports) continue;
        const std::size_t at = line.find('@');
        ASSERT_NE(at, std::string::npos) << line << ": an import name needs its @N";
        // "KXPICKF@52" becomes the pair KXPICKF and 52.
        listed[line.substr(0, at)] = std::stoi(line.substr(at + 1));
    }
    EXPECT_EQ(listed, kExports);
}

// KXPICKF as a host calls it: by-value texts handed over, two host variables replaced.
class PickExport : public dllhost::PickerHostTest {
protected:
    // Builds the nine texts afresh on each call, because the callee frees them; they cannot be
    // kept and reused between calls.
    int32_t pickIn(const std::string& folder, BSTR* chosen, BSTR* name) {
        using kx32dl20::text;
        return pick_(nullptr, text(folder + "*.*"), text("Pick"), text("All|*.*"),
                     text("Close|Open"), text("Files"), text(""), text("Filter"), text(""),
                     text(""), 0, chosen, name);
    }

    kxtest::TempFolder folder_{"pickexport"};
};

TEST_F(PickExport, ReplacesBothVariablesAndReturnsTheButton) {
    kx32dl20::Variable chosen("old path"), name("PRE|abc");
    // The old pointers are kept for comparing addresses only. The call replaces the strings, so
    // these must not be read afterwards.
    const BSTR oldChosen = chosen.value;
    const BSTR oldName = name.value;
    const int32_t button = dllhost::pressFirstButton(
        [&] { return pickIn(folder_.path(), &chosen.value, &name.value); });
    EXPECT_EQ(button, 1);
    EXPECT_NE(chosen.value, oldChosen);
    EXPECT_NE(chosen.str(), "old path") << "chosenPath is written, not read";
    EXPECT_NE(name.value, oldName);
    // The variable went in as "PRE|abc"; the part up to the bar does not come back.
    EXPECT_EQ(name.str(), "abc");
}

TEST_F(PickExport, NullStringsAndNullVariables) {
    using kx32dl20::text;
    // Just the button text is given; the other eight texts and both variables are null, and the
    // picker must still run and return its button.
    const int32_t button = dllhost::pressFirstButton([&] {
        return pick_(nullptr, nullptr, nullptr, nullptr, text("Close"), nullptr, nullptr, nullptr,
                     nullptr, nullptr, 0, nullptr, nullptr);
    });
    EXPECT_EQ(button, 1);

    BSTR chosen = nullptr, name = nullptr;  // null strings: the empty initial name
    EXPECT_EQ(dllhost::pressFirstButton([&] { return pickIn(folder_.path(), &chosen, &name); }), 1);
    EXPECT_NE(chosen, nullptr);
    // Null went in, but an allocated empty string must come out; the next check tells empty from
    // null.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(kx32dl20::bytes(name), "");
    // These are bare BSTRs, not Variable objects, so the test frees what the call stored in them.
    SysFreeString(chosen);
    SysFreeString(name);
}

// A call made while a picker runs is refused at once: it must still free its nine texts and
// must not touch the host's variables.
TEST_F(PickExport, RefusedCallFreesItsTextsAndKeepsTheVariables) {
    constexpr std::size_t k64K = 64 * 1024;
    const std::string big(k64K, 'T');
    int refusedWrongly = 0;
    bool variablesKept = true;
    std::size_t before = 0, after = 0;
    kx32dl20::Variable outerChosen, outerName("");
    // The first lambda opens the outer picker; the second makes the nested calls while that picker
    // is up.
    const int32_t button = dllhost::pressFirstButton(
        [&] { return pickIn(folder_.path(), &outerChosen.value, &outerName.value); },
        [&] {
            using kx32dl20::text;
            kx32dl20::Variable chosen("keep chosen"), name("keep|name");
            const BSTR chosenBefore = chosen.value, nameBefore = name.value;
            // Measured after the nested variables and the big source string exist, so that they do
            // not count as growth.
            before = dllhost::committedMemory();
            for (int i = 0; i < 150; ++i) {
                const int32_t result =
                    pick_(nullptr, text(big), text(big), text(big), text(big), text(big), text(big),
                          text(big), text(big), text(big), 0, &chosen.value, &name.value);
                if (result != 0) ++refusedWrongly;
            }
            after = dllhost::committedMemory();
            // Equal pointers show that the variables were not replaced, equal contents that the
            // strings were not overwritten in place.
            variablesKept = chosen.value == chosenBefore && name.value == nameBefore &&
                            chosen.str() == "keep chosen" && name.str() == "keep|name";
        });
    EXPECT_EQ(button, 1);
    EXPECT_EQ(refusedWrongly, 0) << "a second picker must not start inside the first";
    EXPECT_TRUE(variablesKept);
    // If the second lambda never ran, before and after would both be 0 and the other checks would
    // pass without testing anything.
    ASSERT_GT(before, 0u) << "the refused calls did not run";
    // Kept texts would be 150 x 9 x 64 KiB = 84 MiB.
    EXPECT_LT(after, before + 16 * 1024 * 1024) << "grew by " << (after - before) << " bytes";
}

}  // namespace
