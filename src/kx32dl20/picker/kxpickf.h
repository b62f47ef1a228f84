// The picker entry behind the KXPICKF and KXPICKFW exports.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

#include "core/pickrequest.h"

// Result of one pick. written is false when the call was refused (another picker is running):
// the host's variables must then be left alone.
struct PickResult {
    std::int32_t button = 0;
    bool written = false;
    std::wstring chosenPath;
    std::wstring nameText;
};

// Runs one modal picker. nameInOut is the host's initial name.
PickResult pickFile(const PickRequest& request, const std::wstring& nameInOut);
