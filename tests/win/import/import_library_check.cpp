// A C++ host linked against the import library: its stdcall names (KXPICKMULTI@4 ...) must
// resolve to the DLL's plain exports, and the calls must pass their arguments intact.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kx32dl20.h"

namespace {

TEST(ImportLibrary, OneShotRequestsThroughTheThunks) {
    EXPECT_EQ(KXPICKMULTI(0), 0);
    EXPECT_EQ(KXPICKMULTI(-1), 0);
    EXPECT_EQ(KXNOTICONISE(0), 0) << "the two requests are separate";
    EXPECT_EQ(KXPICKMULTI(0), -1);
    EXPECT_EQ(KXPICKMULTI(0), 0);
    EXPECT_EQ(KXNOTICONISE(5), 0);
    EXPECT_EQ(KXNOTICONISE(0), -1);
}

TEST(ImportLibrary, TextSettingsThroughTheThunks) {
    struct Row {
        void(__stdcall* call)(BSTR*, int32_t);
        std::string given;
        std::string stored;
    };
    const Row rows[] = {
        {KXPICKINFILE, std::string("C:\\K\0.IDX", 9), std::string("C:\\K\0.IDX", 9)},
        {KXPICKLASTFILE, "X", "X"},
        {KXFILTERCHOICE, "*.TXT", "*.TXT"},
        {KXPICKFILTER, ".BAK|.TMP||", ".BAK|.TMP|"},
        {KXUSEFILTER, ".GIF.BMP", ".GIF|.BMP|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        kx32dl20::Variable given(row.given);
        row.call(&given.value, -1);
        kx32dl20::Variable got("old");
        row.call(&got.value, 0);
        EXPECT_EQ(got.str(), row.stored);
    }
}

// Presses button 1 of the running picker; ends the loop if no picker shows up.
int ticks = 0;
void CALLBACK pressFirstButton(HWND, UINT, UINT_PTR, DWORD) {
    HWND frame = FindWindowA("MURDLG", nullptr);
    if (frame && GetDlgItem(frame, 5)) {
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(frame, 5)));
    } else if (++ticks > 100) {
        PostQuitMessage(0);
    }
}

TEST(ImportLibrary, PickerThroughTheThunk) {
    using kx32dl20::text;
    char temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    kx32dl20::Variable chosen, name("PRE|abc");
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, pressFirstButton);
    const int32_t button =
        KXPICKF(nullptr, text(std::string(temp) + "*.*"), text("Import"), text("All|*.*"),
                text("Close|Open"), text("Files"), text(""), text("Filter"), text(""), text(""), 0,
                &chosen.value, &name.value);
    KillTimer(nullptr, timer);
    EXPECT_EQ(button, 1);
    // Thirteen arguments arrived in place: the initial name's text after its prefix comes back.
    EXPECT_EQ(name.str(), "abc");
}

}  // namespace
