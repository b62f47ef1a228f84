// The general library's index-file operations, over the portable reader. Handles are small
// positive numbers; 0 is never a valid handle.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

using KXBTHANDLE = std::int32_t;

// Opens an index file. mode is accepted for compatibility (12 = read keys). Returns 0 and a
// valid handle on success; otherwise a non-zero status (also stored in status) and handle 0.
int KXBTOPEN(std::string_view path, int mode, KXBTHANDLE& handle, int& status);
// Number of keys, 0 for an invalid handle.
int KXBTKEYNBR(KXBTHANDLE handle);
// First / next key in ascending order, padded with spaces to the key width. Result 0 and status
// 0 while a key was delivered; non-zero at the end or on a bad handle. ref receives the key's
// 1-based record number.
int KXBTFIRST(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status);
int KXBTNEXT(KXBTHANDLE handle, std::string& key, std::int32_t& ref, int& status);
// Closes the index and sets the handle to 0; a 0 or unknown handle is ignored.
void KXBTCLOSE(KXBTHANDLE& handle);
