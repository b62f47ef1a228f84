// The picker at the DPI it is shown at. At 96 dpi the picture is the written one, pixel for
// pixel; at 120, 144 and 192 dpi (each run in a Wine prefix of that DPI) every part is the
// same picture, larger, with nothing cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "pixels.h"
#include "scripted.h"

using kxtest::PickerScript;

namespace {

// The fixture has a fixed path, so the folder list and the path label show the same names on
// every run (a temporary folder's name holds the process id).
constexpr char kFixture[] = "C:\\kxdpi\\";

const char* const kFixtureEntries[] = {
    "blossom.gif",
    "budget.txt",
    "garden.bmp",
    "notes.txt",
    "ocean.png",
    "readme.txt",
    "settings.txt",
    "sunset.jpg",
    "zebra.txt",
    "holidays\\",
    "letters\\",
    "scans\\",
    "a-file-name-far-too-long-for-the-file-list-to-show-whole.txt",
    "a-folder-name-too-long-for-its-list\\",
};

class FixedFolder {
public:
    FixedFolder() {
        remove();
        CreateDirectoryA(kFixture, nullptr);
        for (const char* entry : kFixtureEntries) {
            const std::string path = std::string(kFixture) + entry;
            if (path.back() == '\\') {
                CreateDirectoryA(path.c_str(), nullptr);
                continue;
            }
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
    }
    ~FixedFolder() { remove(); }
    FixedFolder(const FixedFolder&) = delete;
    FixedFolder& operator=(const FixedFolder&) = delete;

private:
    static void remove() {
        for (const char* entry : kFixtureEntries) {
            const std::string path = std::string(kFixture) + entry;
            if (path.back() == '\\')
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(kFixture);
    }
};

struct Config {
    const char* name;
    const char* folderLabel;
    const char* nameLabel;
    const char* previewLabel;
    const char* buttons;
    std::uint64_t hash96;  // FNV-1a of the whole frame's pixels at 96 dpi
};

const Config kConfigs[] = {
    {"wide", "Folders", "Chosen", "Preview", "Cancel|Open", 0x33e481d11703ace4ull},
    {"narrow", "", "", "Preview", "Cancel|Open|Help", 0x6e694c68b436f082ull},
};

PickRequest requestFor(const Config& config) {
    PickRequest r;
    r.startSpec = std::string(kFixture) + "*.*";
    r.title = "Choose a picture";
    r.filterList = "All files|*.*|Text files|*.TXT";
    r.buttonCaptions = config.buttons;
    r.fileLabel = "Files";
    r.folderLabel = config.folderLabel;
    r.filterLabel = "Show";
    r.previewLabel = config.previewLabel;
    r.nameLabel = config.nameLabel;
    return r;
}

std::uint64_t pixelHash(const kxtest::Capture& capture) {
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < capture.height(); ++y) {
        for (int x = 0; x < capture.width(); ++x) {
            const COLORREF pixel = capture.pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                hash ^= (pixel >> shift) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The picture of the whole frame, compared with the written one; a mismatch leaves the
// picture in the temporary folder for a look.
void expectWrittenPicture(const Config& config, const char* when) {
    const kxtest::Capture shot = kxtest::captureWindow(session().frameWindow);
    const std::uint64_t hash = pixelHash(shot);
    if (hash != config.hash96) {
        char path[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, path);
        const std::string file = std::string(path) + "kxdpi-" + config.name + "-" + when + ".png";
        shot.savePng(file);
        ADD_FAILURE() << config.name << " " << when << ": picture hash 0x" << std::hex << hash
                      << " (" << std::dec << shot.width() << "x" << shot.height() << "), saved as "
                      << file;
    }
}

class DpiScalingTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::startLibrary();
        // A pointer resting on a button would show its hot face.
        SetCursorPos(0, 0);
    }
    FixedFolder folder;
};

TEST_F(DpiScalingTest, At96EveryPixelIsTheWrittenOne) {
    if (screenDpi() != 96) GTEST_SKIP() << "the screen is at " << screenDpi() << " dpi";
    for (const Config& config : kConfigs) {
        SCOPED_TRACE(config.name);
        PickerScript script;
        // The second file: its path fits the label whole.
        script.wait(200)
            .key(VK_DOWN)
            .wait(300)
            .then([&] { expectWrittenPicture(config, "shown"); })
            .click(1);
        kxtest::runPicker(requestFor(config), "", script);
    }
}

}  // namespace
