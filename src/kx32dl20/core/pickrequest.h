// The arguments of one KXPICKF call, as the picker and the window code read them.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

struct PickRequest {
    HWND owner = nullptr;
    std::string startSpec;
    std::string title;
    std::string filterList;
    std::string buttonCaptions;
    std::string fileLabel;
    std::string folderLabel;
    std::string filterLabel;
    std::string previewLabel;
    std::string nameLabel;
    std::int32_t nameMode = 0;
};
