// The loaded DLL's worker as a host sees it: a picker ended while a big picture still decodes
// returns at once, the host may unload the DLL at once, and the worker keeps the code it runs
// loaded until it has ended, then lets it go.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "threadcount.h"
#include "dll_host.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "kx32dl20.h"

namespace {

TEST(LoadedWorker, UnloadDuringADecodeWaitsForTheWorkerAlone) {
    kxtest::TempFolder folder{"workerdll"};
    using namespace kxtest::pictures;
    // Big enough that its decode outlasts the picker, which ends at its first timer tick.
    std::string error;
    ASSERT_TRUE(encode(folder.path() + "big.png", GUID_ContainerFormatPng,
                       {bgr24(6000, 6000, [](UINT x, UINT) { return RGB(x & 255, 90, 30); })},
                       &error))
        << error;

    const int threadsBefore = kxtest::processThreadCount();
    HMODULE module = LoadLibraryA("KX32DL20.dll");
    ASSERT_NE(module, nullptr);
    auto pick = dllhost::procedure<dllhost::PickExport>(module, "KXPICKF");
    ASSERT_NE(pick, nullptr);
    kx32dl20::Variable chosen, name("big.png");
    using kx32dl20::text;
    const int32_t button = dllhost::pressFirstButton([&] {
        return pick(nullptr, text(folder.path() + "*.*"), text("Big"), text("All|*.*"),
                    text("Close|Open"), text("Files"), text(""), text(""), text("Preview"),
                    text(""), 0, &chosen.value, &name.value);
    });
    EXPECT_EQ(button, 1);
    EXPECT_EQ(chosen.str(), folder.path() + "big.png");
    FreeLibrary(module);
    EXPECT_NE(GetModuleHandleA("KX32DL20.dll"), nullptr)
        << "the worker still decoding holds the DLL it runs in";

    const DWORD start = GetTickCount();
    while (GetModuleHandleA("KX32DL20.dll") && GetTickCount() - start < 20000) Sleep(10);
    EXPECT_EQ(GetModuleHandleA("KX32DL20.dll"), nullptr) << "released once the worker ended";
    EXPECT_LE(kxtest::processThreadCount(), threadsBefore);
}

}  // namespace
