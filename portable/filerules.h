// The file list's and folder list's rules that need no window: attribute and extension tests,
// sort orders, index-key trimming, folder entry texts and the path label text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "casemap.h"
#include "filemask.h"
#include "namelist.h"
#include "sortkeys.h"

namespace kx {

// Low attribute byte must be 0x00, 0x01, 0x20 or 0x21.
bool fileAttributesAccepted(std::uint32_t attributes);

// Extension test of a found file name against the stored (normalised) lists.
bool fileExtensionAccepted(std::string_view name, std::string_view excludedExtensions,
                           std::string_view includedExtensions, const CaseMap& cases);

// The same for a wide name, its extension upper-cased by the code page's rule (cases) or, with
// no rule given, by the table the file system compares names by.
bool fileExtensionAccepted(std::wstring_view name, std::wstring_view excludedExtensions,
                           std::wstring_view includedExtensions, const WideCaseMap* cases,
                           const UpcaseTable& upcase);
// Wide names: ordinal, ignoring case as the file system does (each unit upper-cased by the
// table); a prefix sorts first.
bool wideNameLess(std::wstring_view a, std::wstring_view b, const UpcaseTable& upcase);
// The keys that sort a list of wide names in that order (sortkeys.h).
SortKeys<char16_t> wideNameKeys(const NameList& names, const UpcaseTable& upcase);
// File names: unsigned bytes with a-z folded to A-Z; a prefix sorts first.
bool fileNameLess(std::string_view a, std::string_view b);
// A file name's byte as that order compares it: only the ASCII letters fold; the code page's
// accented pairs compare as they are.
unsigned char foldAscii(char c);
// Sorts elements 1..end (element 0 stays first).
void sortFileNames(std::vector<std::string>& names);
// Folder names: plain unsigned bytes.
bool folderNameLess(std::string_view a, std::string_view b);
void sortFolderNames(std::vector<std::string>& names);

// Index keys lose trailing spaces and zero bytes.
std::string trimKey(std::string_view key);

// Folder-and-drive entries: display name, "|", one code byte.
constexpr unsigned char kCodeDriveAB = 7;
constexpr unsigned char kCodeDriveUpper = 8;
constexpr unsigned char kCodeDriveLower = 9;
constexpr unsigned char kCodeParent = 10;
constexpr unsigned char kCodeFolder = 11;

unsigned char driveItemCode(unsigned char driveByte);
std::string folderItemText(std::string_view displayName, unsigned char code);
std::wstring folderItemText(std::wstring_view displayName, unsigned char code);
struct FolderItem {
    std::string name;
    int code = -1;  // -1 when the text has no code part
};
// Parses an entry text as the item drawing reads it (trailing spaces and NULs dropped first).
FolderItem parseFolderItemText(std::string_view text);
struct WideFolderItem {
    std::wstring name;
    int code = -1;
};
WideFolderItem parseFolderItemText(std::wstring_view text);

// Text for the path label: one space, the path lower-cased, every "&" doubled so the label
// shows the path exactly.
std::string pathLabelText(std::string_view resultPath, const CaseMap& cases);
// The same for a wide path, lower-cased by cases when given, else shown as it is.
std::wstring pathLabelText(std::wstring_view resultPath, const WideCaseMap* cases);

}  // namespace kx
