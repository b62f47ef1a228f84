// The red cross over the preview in a running picker: Enter in the file list in name-entry mode
// draws it, and every change that clears it takes it off the screen, also when the selected
// path (and so the picture) stays the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/session.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "input.h"
#include "pixels.h"
#include "scripted.h"

using kxtest::PickerScript;

namespace {

constexpr COLORREF kCross = RGB(255, 0, 0);
constexpr COLORREF kPicture = RGB(40, 170, 60);

// Pixels of the cross's colour in the pane as the pane holds them now.
int crossPixels() {
    HWND pane = session().previewPane;
    const kxtest::Capture shot = kxtest::captureClient(pane);
    return shot.count(RECT{0, 0, shot.width(), shot.height()}, kCross);
}

using kxtest::chooseFilter;

// The parent entry of the folder list: with no folder above it, opening it refills nothing.
void openParentEntry() {
    const auto& s = session();
    for (std::size_t i = 1; i < s.folderNames.size(); ++i) {
        if (s.folderNames[i].front() != '.') continue;
        SendMessageA(s.folderList, LB_SETCURSEL, s.driveCount + i - 1, 0);
        SendMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(2, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(s.folderList));
        return;
    }
    ADD_FAILURE() << "no parent entry";
}

class PreviewCrossTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("cross", {"b.txt"});
        using namespace kxtest::pictures;
        std::string error;
        ASSERT_TRUE(encode(folder.path() + "a.bmp", GUID_ContainerFormatBmp,
                           {bgr24(60, 40, [](UINT, UINT) { return kPicture; })}, &error))
            << error;
        GetCurrentDirectoryA(MAX_PATH, workingDirectory);
    }
    void TearDown() override { SetCurrentDirectoryA(workingDirectory); }
    kxtest::TempFolder folder;
    char workingDirectory[MAX_PATH] = {};
};

TEST_F(PreviewCrossTest, ClearedCrossLeavesThePaneWhenThePictureStays) {
    struct Row {
        const char* name;
        bool relative;  // start spec "*.*" in the folder as working directory
        std::function<void()> clear;
    };
    const Row rows[] = {
        {"the same entry selected again", false,
         [] { EXPECT_TRUE(kxinput::clickEntry(session().fileList, 0, false)); }},
        {"a filter that keeps the same file selected", false, [] { chooseFilter(1); }},
        {"a parent entry with no folder above", true, openParentEntry},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r;
        if (row.relative) {
            ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
            r.startSpec = kxtest::wide("*.*");
        } else {
            r.startSpec = kxtest::wide(folder.path() + "*.*");
        }
        r.title = kxtest::wide("Cross");
        r.filterList = kxtest::wide("All|*.*|Pictures|*.BMP");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.folderLabel = kxtest::wide("Folders");
        r.previewLabel = kxtest::wide("Preview");
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        int drawn = 0, afterClear = -1;
        PickerScript script;
        script.then([] { SetFocus(session().fileList); })
            .key(VK_RETURN)
            .then([&] {
                EXPECT_TRUE(session().previewCrossed);
                drawn = crossPixels();
                row.clear();
            })
            .then(
                [&] {
                    const auto& s = session();
                    EXPECT_FALSE(s.previewCrossed);
                    EXPECT_EQ(kxtest::narrow(s.resultPath),
                              (row.relative ? std::string() : folder.path()) + "a.bmp")
                        << "the same picture stays";
                    afterClear = crossPixels();
                },
                120)
            .click(1);
        const kxtest::Picked result = kxtest::runPicker(r, "", script);
        EXPECT_EQ(result.button, 1);
        EXPECT_GT(drawn, 50) << "the cross was drawn";
        EXPECT_EQ(afterClear, 0) << "the cross is still on the screen";
        SetCurrentDirectoryA(workingDirectory);
    }
}

}  // namespace
