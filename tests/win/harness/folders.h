// Fixture folders for tests: made under GetTempPathA with the files, sub-folders and attributes
// a test asks for, and removed with everything in them when the fixture goes out of scope.
//
//   TempFolder dir = makeFolder("pics", {"b.txt", "A.TXT", {"old\\"},
//                                        {"secret.txt", FILE_ATTRIBUTE_HIDDEN}});
//   dir.path()  ->  "C:\users\...\Temp\kx-pics-123-1\"
#pragma once
#include <windows.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kxtest {

// A file, or a sub-folder when the name ends with a backslash. Names may hold sub-folders
// ("raw\\a.bmp"; the folders on the way are made). attributes, when non-zero, are set with
// SetFileAttributesA once the entry exists.
struct FixtureEntry {
    FixtureEntry(const char* name) : name(name) {}  // NOLINT: lets makeFolder take plain names
    FixtureEntry(std::string name, DWORD attributes = 0)
        : name(std::move(name)), attributes(attributes) {}
    std::string name;
    DWORD attributes = 0;
};

class TempFolder {
public:
    TempFolder() = default;
    // Makes a new, empty folder %TEMP%\kx-<label>-<process>-<serial>\.
    explicit TempFolder(std::string_view label);
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing backslash ("" once removed).
    const std::string& path() const { return path_; }
    // Makes the entry and returns its full path. Paths past MAX_PATH are made too (the test
    // of long names needs them), through the wide calls.
    std::string add(const FixtureEntry& entry) const;
    // Writes bytes into a file of the folder (made or replaced) and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // Removes the folder with everything in it now (also read-only and hidden entries).
    void remove();

private:
    std::string path_;
};

TempFolder makeFolder(std::string_view label, std::initializer_list<FixtureEntry> entries);

// A folder of tests/data as a Windows path with its trailing backslash.
std::string testDataFolder(std::string_view name);

// True when the folder (a path without "*") exists.
bool folderExists(const std::string& path);

}  // namespace kxtest
