/*
 * Builds throwaway folder trees on disk for tests and deletes them again. A TempFolder owns one
 * folder through path_, which ends in a backslash while the folder is owned and is empty
 * otherwise; the destructor, both moves and remove() all rely on that empty state to delete a tree
 * at most once. Creation goes through small helpers that switch to wide calls for long paths and
 * throw std::runtime_error on failure, while deletion goes wide throughout and ignores failed
 * deletes.
 */
#include "folders.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace kxtest {

namespace {

// The wide form of a full ANSI path, with the prefix that lifts the MAX_PATH limit.
std::wstring longWide(const std::string& path) {
    // The length is passed explicitly, so the size counts no terminator. The prefix added below
    // also turns off path normalisation: callers must pass a full path with backslashes, without
    // "/" or "." parts.
    const int size =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return L"\\\\?\\" + wide;
}

// With MAX_PATH at 260, paths of up to 258 characters take the A calls and those from 259 on take
// the prefixed wide ones.
bool fitsAnsi(const std::string& path) { return path.size() < MAX_PATH - 1; }

void makeDirectory(const std::string& path) {
    const BOOL made = fitsAnsi(path) ? CreateDirectoryA(path.c_str(), nullptr)
                                     : CreateDirectoryW(longWide(path).c_str(), nullptr);
    // An existing folder counts as success, because add() asks for the same parent folders again
    // for each entry below them.
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot make folder " + path);
}

void setAttributes(const std::string& path, DWORD attributes) {
    const BOOL set = fitsAnsi(path) ? SetFileAttributesA(path.c_str(), attributes)
                                    : SetFileAttributesW(longWide(path).c_str(), attributes);
    if (!set) throw std::runtime_error("cannot set attributes of " + path);
}

void writeFile(const std::string& path, std::string_view bytes) {
    const HANDLE file = fitsAnsi(path)
                            ? CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                            : CreateFileW(longWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make file " + path);
    DWORD written = 0;
    // With no bytes the write is skipped and written stays 0, which still equals the size, so an
    // empty file passes the check below. The handle is closed before that check can throw.
    const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                               &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

// Removes a folder tree given as a prefixed wide path, read-only and hidden entries included.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // The search also returns the folder itself and its parent; following either would
            // recurse without end or leave the tree. In this do-while, continue still runs
            // FindNextFileW.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attributes are reset first. The folder
            // test below uses the attributes from the search record, which this call doesn't
            // change.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search must be closed before RemoveDirectoryW, since an open search handle keeps the
        // folder in use.
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder(std::string_view label) {
    // One counter for the whole process, starting at 1, so two folders with the same label still
    // get different names.
    static std::atomic<int> serial{0};
    char temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns the size it needs when the buffer is too small, so a length above
    // MAX_PATH means temp holds no usable path.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
    std::string path(temp, length);
    if (path.back() != '\\') path += '\\';
    path += "kx-" + std::string(label) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    makeDirectory(path);
    path_ = path + "\\";
}

TempFolder::~TempFolder() { remove(); }

// The exchange leaves the source's path_ empty, so its destructor deletes nothing.
TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    // Without this test, assigning a folder to itself would delete its tree.
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

std::string TempFolder::add(const FixtureEntry& entry) const {
    const std::string& name = entry.name;
    // Folders on the way first.
    for (size_t slash = name.find('\\'); slash != std::string::npos && slash + 1 < name.size();
         slash = name.find('\\', slash + 1)) {
        makeDirectory(path_ + name.substr(0, slash));
    }
    std::string full = path_ + name;
    const bool isFolder = !name.empty() && name.back() == '\\';
    if (isFolder) {
        full.pop_back();
        makeDirectory(full);
    } else {
        writeFile(full, {});
    }
    if (entry.attributes != 0) setAttributes(full, entry.attributes);
    return full;
}

// Makes no folders on the way, unlike add(): those named in name must exist already.
std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
    const std::string full = path_ + std::string(name);
    writeFile(full, bytes);
    return full;
}

void TempFolder::remove() {
    if (path_.empty()) return;
    std::string folder = path_;
    folder.pop_back();
    // Always the wide form, whatever the length, because entries deeper in the tree may pass
    // MAX_PATH even when the folder itself doesn't.
    removeTree(longWide(folder));
    path_.clear();
}

// If an add() throws, the local folder's destructor removes whatever was made so far.
TempFolder makeFolder(std::string_view label, std::initializer_list<FixtureEntry> entries) {
    TempFolder folder(label);
    for (const FixtureEntry& entry : entries) folder.add(entry);
    return folder;
}

std::string testDataFolder(std::string_view name) {
    std::string path = std::string(KX_TEST_DATA) + "\\" + std::string(name) + "\\";
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool folderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so it has to be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kxtest
