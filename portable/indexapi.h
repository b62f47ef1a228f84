// The general library's index-file operations, over the portable reader. Handles are small
// positive numbers; 0 is never a valid handle.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using KXBTHANDLE = std::int32_t;

// Opens an index file. mode is accepted for compatibility (12 = read keys). Returns 0 and a
// valid handle on success; otherwise a non-zero status (also stored in status) and handle 0.
// The header and the file's size are checked here; the keys are read a small batch at a time
// while they are walked (so the reader holds no copy of them), and a key out of order or a
// file changed meanwhile ends the walk with that status.
int KXBTOPEN(std::string_view path, int mode, KXBTHANDLE& handle, int& status);
// Number of keys the file holds, 0 for an invalid handle. Only the first kx::kMaxListedKeys of
// them are read and walked.
int KXBTKEYNBR(KXBTHANDLE handle);
// First / next key in ascending order, padded with spaces to the key width. Result 0 and status
// 0 while a key was delivered; non-zero at the end or on a bad handle. ref receives the key's
// 1-based record number. The walk ends after kx::kMaxListedKeys keys even when the file holds
// more (status kKxbtKeysNotRead).
int KXBTFIRST(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status);
int KXBTNEXT(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status);
// Closes the index and sets the handle to 0; a 0 or unknown handle is ignored.
void KXBTCLOSE(KXBTHANDLE& handle);

// Statuses of the walk and the handle table; an open that fails on the file itself reports the
// kx::IndexStatus value (1 and up).
constexpr int kKxbtEndOfKeys = 100;     // KXBTFIRST/KXBTNEXT: no further key
constexpr int kKxbtBadHandle = 101;     // the handle is 0, closed or never opened
constexpr int kKxbtNoFreeHandle = 102;  // KXBTOPEN: every handle is in use
constexpr int kKxbtMaxOpen = 16;        // indexes open at the same time
constexpr int kKxbtKeysNotRead = 103;   // KXBTNEXT: the file holds keys beyond those read

namespace kx {
// Opens an index image held in memory, as KXBTOPEN does a file.
int openIndexImage(std::string_view bytes, KXBTHANDLE& handle, int& status);
}  // namespace kx
