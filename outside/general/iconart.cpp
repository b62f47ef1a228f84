// The pictures of the drive and folder icons, one character per pixel.
#include "iconart.h"

namespace {

// Outlines are darker shades of each fill so the icons read on light and mid backgrounds.
// The pictures keep one row a line.
// clang-format off

// 7: a diskette with its metal shutter and label.
constexpr Ink kFloppyInks[] = {
    {'B', RGB(0x30, 0x62, 0xB8)}, {'D', RGB(0x5A, 0x62, 0x70)}, {'K', RGB(0x1A, 0x33, 0x6C)},
    {'L', RGB(0x9A, 0xA8, 0xC0)}, {'M', RGB(0xCC, 0xD1, 0xD9)}, {'W', RGB(0xFA, 0xFA, 0xFA)},
    {'b', RGB(0x4A, 0x7E, 0xD4)},
};
// Each row must hold exactly kIconSize characters: buildIcon reads rows[y / factor][x / factor]
// with both indexes running up to 15, and string_view's operator[] does no bounds check. The
// compiler rejects a seventeenth row, but a missing row becomes an empty view and a short row goes
// unnoticed. Letters are case-sensitive, so 'B' and 'b' are two different blues here.
constexpr Art kFloppyArt = {
    "................",
    "KKKKKKKKKKKKKK..",
    "KbbbMMMMMMMbbbK.",
    "KbBBMMMMDDMBBBBK",
    "KBBBMMMMDDMBBBBK",
    "KBBBMMMMDDMBBBBK",
    "KBBBMMMMMMMBBBBK",
    "KBBBBBBBBBBBBBBK",
    "KBWWWWWWWWWWWWBK",
    "KBWLLLLLLLLLLWBK",
    "KBWWWWWWWWWWWWBK",
    "KBWLLLLLLLLLLWBK",
    "KBWWWWWWWWWWWWBK",
    "KBWWWWWWWWWWWWBK",
    "KKKKKKKKKKKKKKKK",
    "................",
};
// IconArt holds a reference to the rows and a span over the inks, not copies, so both must have
// static storage, as they do here. Pair a picture with its own ink table: the same letter differs
// between them, 'K' being RGB(0x1A, 0x33, 0x6C) here and RGB(0x45, 0x4B, 0x55) in the fixed disk.
constexpr IconArt kFloppy = {kFloppyArt, kFloppyInks};

// 8: a hard-disk slab with its activity light.
constexpr Ink kFixedDiskInks[] = {
    {'D', RGB(0x5C, 0x63, 0x6E)}, {'G', RGB(0x30, 0xD0, 0x48)}, {'K', RGB(0x45, 0x4B, 0x55)},
    {'L', RGB(0xD4, 0xD9, 0xE0)}, {'M', RGB(0xAE, 0xB5, 0xC0)}, {'S', RGB(0x86, 0x8E, 0x9A)},
    {'W', RGB(0xF4, 0xF6, 0xF8)},
};
// A letter without an entry in the ink table draws nothing, because pixelOf returns 0 for it. The
// activity light shows the normal path: 'G' at row 10, columns 12 and 13 becomes pixel 0xFF30D048,
// and at factor 2 it fills x 24 to 27, y 20 to 21.
constexpr Art kFixedDiskArt = {
    "................",
    "................",
    "................",
    "................",
    "..KKKKKKKKKKKK..",
    ".KWWWWWWWWWWWWK.",
    "KWLLLLLLLLLLLLLK",
    "KLLLLLLLLLLLLLSK",
    "KKKKKKKKKKKKKKKK",
    "KMMMMMMMMMMMMMMK",
    "KMDDDDDDDMMMGGMK",
    "KMMMMMMMMMMMMMMK",
    "KSSSSSSSSSSSSSSK",
    ".KKKKKKKKKKKKKK.",
    "................",
    "................",
};
constexpr IconArt kFixedDisk = {kFixedDiskArt, kFixedDiskInks};

// 9: an optical disc, standing for every other kind of drive.
constexpr Ink kOtherDriveInks[] = {
    {'C', RGB(0x9E, 0xD6, 0xF2)}, {'H', RGB(0xE6, 0xE9, 0xEE)}, {'K', RGB(0x6A, 0x72, 0x7E)},
    {'P', RGB(0xF0, 0xB4, 0xD6)}, {'S', RGB(0xD2, 0xD7, 0xDE)}, {'W', RGB(0xF8, 0xF9, 0xFB)},
    {'k', RGB(0x8A, 0x92, 0x9E)},
};
// The dots in columns 7 and 8 of rows 7 and 8 are the hole of the disc: their mask bits stay set,
// so the background shows through.
constexpr Art kOtherDriveArt = {
    ".....KKKKKK.....",
    "...KKSSSSSCKK...",
    "..KSSSSSSCCCWK..",
    ".KSSSSSSSCCWWWK.",
    ".KSSSSSSSCWWWPK.",
    "KSSSSSHHHHWWPPPK",
    "KSSSSHkkkkHPPPSK",
    "KSSSSHk..kHSSSSK",
    "KSSSSHk..kHSSSSK",
    "KSPPPHkkkkHSSSSK",
    "KPPPWWHHHHSSSSSK",
    ".KPWWWCSSSSSSSK.",
    ".KWWWCCSSSSSSSK.",
    "..KWCCCSSSSSSK..",
    "...KKCSSSSSKK...",
    ".....KKKKKK.....",
};
constexpr IconArt kOtherDrive = {kOtherDriveArt, kOtherDriveInks};

// 10: the folder with an arrow up to its parent.
constexpr Ink kParentInks[] = {
    {'B', RGB(0xE8, 0xB2, 0x45)}, {'G', RGB(0x34, 0xA8, 0x46)}, {'H', RGB(0xFF, 0xEB, 0xAA)},
    {'K', RGB(0x9A, 0x67, 0x10)}, {'L', RGB(0x7C, 0xD6, 0x86)}, {'S', RGB(0xDC, 0x9E, 0x2C)},
    {'Y', RGB(0xFB, 0xD0, 0x62)}, {'g', RGB(0x14, 0x5C, 0x20)},
};
// The folder part uses five inks that repeat kFolderInks colour for colour, so a change of shade
// has to be made in both tables to keep the two folders alike.
constexpr Art kParentArt = {
    "................",
    "................",
    ".KKKKK..........",
    "KBBBBBK.g.......",
    "KBBBBBBgLgKKKKK.",
    "KBBBBBgLGGgBBBBK",
    "KBKKKgLGGGGgKKKK",
    "KBKHgLGGGGGGgHHK",
    "KKHHgggLGGgggYSK",
    "KHHYYYgLGGgYYYSK",
    "KHYYYYgLGGgYYYSK",
    "KHYYYYgLGGgYYYSK",
    "KYYYYYgGGGgYYYSK",
    "KSSSSSgggggSSSSK",
    "KKKKKKKKKKKKKKKK",
    "................",
};
constexpr IconArt kParent = {kParentArt, kParentInks};

// 11: a folder.
constexpr Ink kFolderInks[] = {
    {'B', RGB(0xE8, 0xB2, 0x45)}, {'H', RGB(0xFF, 0xEB, 0xAA)}, {'K', RGB(0x9A, 0x67, 0x10)},
    {'S', RGB(0xDC, 0x9E, 0x2C)}, {'Y', RGB(0xFB, 0xD0, 0x62)},
};
constexpr Art kFolderArt = {
    "................",
    "................",
    ".KKKKK..........",
    "KBBBBBK.........",
    "KBBBBBBKKKKKKKK.",
    "KBBBBBBBBBBBBBBK",
    "KBKKKKKKKKKKKKKK",
    "KBKHHHHHHHHHHHHK",
    "KKHHYYYYYYYYYYSK",
    "KHHYYYYYYYYYYYSK",
    "KHYYYYYYYYYYYYSK",
    "KHYYYYYYYYYYYYSK",
    "KYYYYYYYYYYYYYSK",
    "KSSSSSSSSSSSSSSK",
    "KKKKKKKKKKKKKKKK",
    "................",
};
constexpr IconArt kFolder = {kFolderArt, kFolderInks};

// clang-format on

}  // namespace

// The result points to a constant with static storage, so it stays valid and callers must not free
// it. A new code needs more than a case here: IconCache builds, and KXICONSCALED accepts, only
// kFirstCode to kLastCode, so code 12 would still give no icon.
const IconArt* iconArt(int code) {
    switch (code) {
        case 7:
            return &kFloppy;
        case 8:
            return &kFixedDisk;
        case 9:
            return &kOtherDrive;
        case 10:
            return &kParent;
        case 11:
            return &kFolder;
        default:
            return nullptr;
    }
}
