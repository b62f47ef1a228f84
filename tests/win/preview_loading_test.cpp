// A slow picture gives a sign: 150 ms after the picture was asked for, the pane shows a small
// loading mark until the picture comes; a quick one never shows it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/session.h"
#include "folders.h"
#include "preview_fixture.h"
#include "scripted.h"
#include "worker/worker.h"

using kxtest::PickerScript;
using namespace kxtest::preview;

namespace {

constexpr COLORREF kMark = RGB(150, 150, 150);  // the mark's quiet grey

class LoadingMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        ASSERT_TRUE(
            encode(folder.path() + "a.png", GUID_ContainerFormatPng, {bgr24(120, 80, flat(kRed))}));
        ASSERT_TRUE(encode(folder.path() + "b.png", GUID_ContainerFormatPng,
                           {bgr24(120, 80, flat(kBlue))}));
        open = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override {
        session().workerHook = nullptr;
        SetEvent(open);
        CloseHandle(open);
    }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.previewLabel = kxtest::wide("Preview");
        return r;
    }
    // Picture decodes wait for open; a decode held stands for a slow picture.
    void holdPictures() {
        HANDLE gate = open;
        session().workerHook = [gate](worker::Lane lane, const std::wstring&) {
            if (lane == worker::Lane::pictures) WaitForSingleObject(gate, 5000);
        };
    }
    kxtest::TempFolder folder = kxtest::makeFolder("loading", {});
    HANDLE open = nullptr;
};

int panePixels(COLORREF colour) {
    HWND pane = session().previewPane;
    UpdateWindow(pane);
    const kxtest::Capture shot = kxtest::captureClient(pane);
    return shot.count(RECT{0, 0, shot.width(), shot.height()}, colour, 8);
}

TEST_F(LoadingMarkTest, ASlowPictureShowsTheMarkAfterTheDelayUntilItComes) {
    holdPictures();
    int markAtOnce = -1, markLater = -1, pictureLater = -1, markAfter = -1, pictureAfter = -1;
    bool loadedWhileHeld = true;
    PickerScript script;
    script
        .then([&] {
            // A new request, answered by nothing yet: no mark before the delay.
            SendMessageA(session().previewPane, WM_USER, 0, 0);
            markAtOnce = panePixels(kMark);
        })
        .then(
            [&] {
                markLater = panePixels(kMark);
                pictureLater = panePixels(kRed);
                loadedWhileHeld = (session().previewBitmap.flags & kPxLoadedBit) != 0;
                SetEvent(open);
            },
            400)
        .then(
            [&] {
                markAfter = panePixels(kMark);
                pictureAfter = panePixels(kRed);
            },
            400)
        .click(1);
    kxtest::runPicker(request(), "", script, 5000);
    EXPECT_EQ(markAtOnce, 0) << "not at once";
    EXPECT_GT(markLater, 0) << "the mark shows while the picture is awaited";
    EXPECT_LT(markLater, 400) << "and it is small";
    EXPECT_EQ(pictureLater, 0);
    EXPECT_FALSE(loadedWhileHeld);
    EXPECT_EQ(markAfter, 0) << "gone when the picture came";
    EXPECT_GT(pictureAfter, 0) << "the picture shows";
}

// Each new selection starts the wait again and the mark goes when the latest picture comes; a
// picture that is not held leaves no mark behind.
TEST_F(LoadingMarkTest, TheMarkFollowsTheLatestSelection) {
    holdPictures();
    int markWhileHeld = -1, markAfter = -1, blueAfter = -1;
    PickerScript script;
    script.wait(300)
        .key(VK_DOWN)  // b.png, as a user selects it; its decode is held too
        .then([&] { markWhileHeld = panePixels(kMark); }, 400)
        .then([&] { SetEvent(open); })
        .then(
            [&] {
                markAfter = panePixels(kMark);
                blueAfter = panePixels(kBlue);
            },
            400)
        .click(1);
    kxtest::runPicker(request(), "", script, 5000);
    EXPECT_GT(markWhileHeld, 0);
    EXPECT_EQ(markAfter, 0);
    EXPECT_GT(blueAfter, 0) << "the latest selection's picture";

    session().workerHook = nullptr;
    int markQuick = -1, redQuick = -1;
    PickerScript quick;
    quick
        .then(
            [&] {
                markQuick = panePixels(kMark);
                redQuick = panePixels(kRed);
            },
            400)
        .click(1);
    kxtest::runPicker(request(), "", quick);
    EXPECT_EQ(markQuick, 0) << "a quick picture: no mark";
    EXPECT_GT(redQuick, 0);
}

}  // namespace
