// The module entry's record of the executable's folder.
#pragma once
#include <string_view>

// Stores the folder part of executablePath (with its trailing backslash) in moduleFolder,
// cut to the field's 127 characters.
void recordModuleFolder(std::string_view executablePath);
