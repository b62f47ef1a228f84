// The version resource of each shipped file, read back as a host or an installer reads it:
// GetFileVersionInfoA and VerQueryValueA, the fixed part and the strings of the file's own
// translation.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the path up to and including its last backslash, so a file name can be appended directly:
// "C:\out\tests.exe" gives "C:\out\".
std::string programFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path);
    return text.substr(0, text.find_last_of('\\') + 1);
}

// Holds the whole version block of one file. The pointers that VerQueryValueA hands out lie inside
// this block, so what fixed() returns is valid only while the object lives.
class VersionInfo {
public:
    explicit VersionInfo(const std::string& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // A size of zero means the file is missing or has no version resource. The block then
        // stays empty, which present() reports, as it does after a failed read.
        if (size == 0) return;
        data_.resize(size);
        if (!GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool present() const { return !data_.empty(); }

    const VS_FIXEDFILEINFO* fixed() {
        void* value = nullptr;
        UINT length = 0;
        // The single backslash asks for the root block, the fixed part. The length is checked
        // before the cast so that a short block is not read as a full structure.
        if (!VerQueryValueA(data_.data(), "\\", &value, &length) ||
            length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // The first translation the file lists, as "LLLLCCCC" for the string table's name.
    std::string translation() {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &value, &length) ||
            length < 4)
            return {};
        const WORD* pair = static_cast<const WORD*>(value);
        char name[16] = {};
        // The pair is a language and a code page, one word each, hence the minimum of 4 bytes
        // above. 0x0409 and 0x04B0 become "040904B0".
        wsprintfA(name, "%04X%04X", pair[0], pair[1]);
        return name;
    }

    // A string of the file's translation; nothing when it is missing.
    std::string text(const std::string& key) {
        const std::string query = "\\StringFileInfo\\" + translation() + "\\" + key;
        void* value = nullptr;
        UINT length = 0;
        // An empty string counts as missing too. The marker text makes a failed comparison
        // readable in the test output.
        if (!VerQueryValueA(data_.data(), query.c_str(), &value, &length) || length == 0)
            return "(missing)";
        return static_cast<const char*>(value);
    }

private:
    std::vector<BYTE> data_;
};

struct ShippedFile {
    const char* name;
    DWORD fileType;
    const char* internalName;
};

// The DLL has to stay first, because the loaded library test uses entry 0.
const ShippedFile kShipped[] = {
    {"KX32DL20.dll", VFT_DLL, "KX32DL20"},
    {"kxpick.exe", VFT_APP, "kxpick"},
    {"kxindex.exe", VFT_APP, "kxindex"},
};

// A failed ASSERT leaves this helper only. The caller goes on, so the remaining files are still
// checked and the DLL is still released.
void expectVersion(VersionInfo& info, const ShippedFile& file) {
    ASSERT_TRUE(info.present()) << "no version resource";
    const VS_FIXEDFILEINFO* fixed = info.fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number ends up on top: version 2.5 gives
    // 0x00020005. The patch number below also goes in the high word, with zero under it.
    const DWORD high = MAKELONG(KX_VERSION_MINOR, KX_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, KX_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, file.fileType);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // A flag counts only where the mask marks its bit as valid, so the two are combined before the
    // test.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug or pre-release flag";

    EXPECT_EQ(info.translation(), "040904B0") << "US English, Unicode strings";
    EXPECT_EQ(info.text("FileVersion"), KX_VERSION);
    EXPECT_EQ(info.text("ProductVersion"), KX_VERSION);
    EXPECT_EQ(info.text("ProductName"), "KX32DL20");
    EXPECT_EQ(info.text("OriginalFilename"), file.name);
    EXPECT_EQ(info.text("InternalName"), file.internalName);
    EXPECT_EQ(info.text("LegalCopyright"), KX_COPYRIGHT);
    EXPECT_EQ(info.text("CompanyName"), "the KX32DL20 developers");
    const std::string description = info.text("FileDescription");
    EXPECT_NE(description, "(missing)");
    // The marker "(missing)" has 9 characters, so it fails this check as well.
    EXPECT_GE(description.size(), 10u);
}

TEST(VersionResource, EachShippedFileCarriesTheProjectVersion) {
    for (const ShippedFile& file : kShipped) {
        SCOPED_TRACE(file.name);
        VersionInfo info(programFolder() + file.name);
        expectVersion(info, file);
    }
}

// A host asks the DLL it has loaded, wherever the loader found it.
TEST(VersionResource, HostReadsTheLoadedLibrarysVersion) {
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(module, path, MAX_PATH), 0u);
    // Reads the version from the path of the module in memory, which need not be the copy in the
    // program's folder.
    VersionInfo info(path);
    expectVersion(info, kShipped[0]);
    FreeLibrary(module);
}

}  // namespace
