// What black-box tests need to act as a host of the loaded DLL: typed export lookup, a picker
// ended from inside its own loop, and the process's committed memory for leak checks.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "kx32dl20.h"

namespace dllhost {

using TextExport = void(__stdcall*)(BSTR*, int32_t);
using OneShotExport = int32_t(__stdcall*)(int32_t);
using PickExport = int32_t(__stdcall*)(HWND, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,
                                       int32_t, BSTR*, BSTR*);

template <typename Function>
Function procedure(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A test that loads the DLL as a host does and finds KXPICKF in it; the DLL is unloaded after
// each test.
class PickerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA("KX32DL20.dll");
        ASSERT_NE(module_, nullptr);
        pick_ = procedure<PickExport>(module_, "KXPICKF");
        ASSERT_NE(pick_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    HMODULE module_ = nullptr;
    PickExport pick_ = nullptr;
};

namespace detail {
struct PickerSteps {
    std::function<void()> inside;
    int ticks = 0;
};
inline PickerSteps* activeSteps = nullptr;

// Runs the inside step once the frame and its first button exist, then presses button 1. If
// no picker shows up within 3 s the loop is ended, so a broken picker fails instead of hanging.
inline void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    PickerSteps* steps = activeSteps;
    if (!steps) return;
    HWND frame = FindWindowA("MURDLG", nullptr);
    HWND button = frame ? GetDlgItem(frame, 5) : nullptr;
    if (button) {
        if (steps->inside) {
            auto inside = std::move(steps->inside);
            steps->inside = nullptr;
            inside();
        }
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    } else if (++steps->ticks > 100) {
        PostQuitMessage(0);
    }
}
}  // namespace detail

// Calls pick, which shows a picker, and ends that picker with button 1 after running inside
// within its modal loop. Returns what pick returned.
inline int32_t pressFirstButton(const std::function<int32_t()>& pick,
                                std::function<void()> inside = {}) {
    detail::PickerSteps steps{std::move(inside)};
    detail::activeSteps = &steps;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, detail::tick);
    const int32_t result = pick();
    KillTimer(nullptr, timer);
    detail::activeSteps = nullptr;
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return result;
}

// Committed private memory of the process, in bytes.
inline std::size_t committedMemory() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (auto* address = static_cast<char*>(nullptr);
         VirtualQuery(address, &info, sizeof info) == sizeof info;) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        char* next = static_cast<char*>(info.BaseAddress) + info.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}

// What the file at an ANSI path holds (its first 256 bytes), or "<no file>": a test's way of
// telling which file a returned path opens.
inline std::string contentOf(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return "<no file>";
    char bytes[256] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    return std::string(bytes, read);
}
inline std::string contentAt(const std::wstring& path) {
    return contentOf(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
}
inline std::string contentAt(const std::string& path) {
    return contentOf(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
}

// The running picker's frame and lists, as a host finds them.
inline HWND dllFrame() { return FindWindowA("MURDLG", nullptr); }
inline HWND dllFileList() { return GetDlgItem(dllFrame(), KXPICK_ID_FILE_LIST); }
inline HWND dllFolderList() { return GetDlgItem(dllFrame(), KXPICK_ID_FOLDER_LIST); }

// Chooses filter entry item of the running picker, as a user's choice in the box does.
inline void dllChooseFilter(int item) {
    HWND combo = GetDlgItem(dllFrame(), KXPICK_ID_FILTER_COMBO);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageA(dllFrame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILTER_COMBO, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

}  // namespace dllhost
