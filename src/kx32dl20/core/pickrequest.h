// The arguments of one KXPICKF or KXPICKFW call, as the picker and the window code read them:
// the code-page host's texts are read into UTF-16 at its export.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

struct PickRequest {
    HWND owner = nullptr;
    bool wideHost = false;  // the call came through KXPICKFW
    std::wstring startSpec;
    std::wstring title;
    std::wstring filterList;
    std::wstring buttonCaptions;
    std::wstring fileLabel;
    std::wstring folderLabel;
    std::wstring filterLabel;
    std::wstring previewLabel;
    std::wstring nameLabel;
    std::int32_t nameMode = 0;
};
