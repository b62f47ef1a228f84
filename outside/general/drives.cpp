// Drives and attribute bits for the folder-and-drive list.
#include "general.h"

namespace {

constexpr int kDriveLetters = 26;

}  // namespace

// Fixed disks come back in upper case and every other kind (removable, remote, CD-ROM, RAM
// disk, unknown, no root folder) in lower case, so the list can tell a hard disk from the
// rest by the byte alone.
std::string KXDSKLIST() {
    std::string drives;
    const DWORD present = GetLogicalDrives();
    for (int i = 0; i < kDriveLetters; ++i) {
        if ((present & (DWORD{1} << i)) == 0) continue;
        const char root[] = {static_cast<char>('A' + i), ':', '\\', '\0'};
        const bool fixed = GetDriveTypeA(root) == DRIVE_FIXED;
        drives += static_cast<char>((fixed ? 'A' : 'a') + i);
    }
    return drives;
}

int KXINSET(std::uint32_t value, std::uint32_t mask) {
    return mask != 0 && (value & mask) == mask ? -1 : 0;
}
