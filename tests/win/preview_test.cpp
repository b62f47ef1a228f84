// The preview pane: what a refresh loads and where, what a paint draws, and the files it must
// leave empty without harm.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <string>
#include <vector>
#include "preview_fixture.h"

namespace {

using namespace kxtest::preview;

// In the natural rows dest and source are both 300 by 200, whatever the picture's size. Left is
// half the spare width and top is minus half the spare height, so 100 x 50 gives 100 and -75.
// Halves are cut to whole numbers: 199 x 99 leaves 101 each way and gives 50 and -50. A 400 x 300
// picture leaves no room and starts at 0, 0.
TEST_F(Preview, PlacesPicturesAtNaturalSizeOrFitted) {
    struct Row {
        const char* name;
        // -1 asks for natural size, 0 for fitting into the pane.
        int notIconise;
        UINT width, height;
        RECT dest, source;  // for fitted rows dest comes from KXICONISE
    };
    const Row rows[] = {
        {"natural 100 x 50", -1, 100, 50, {100, -75, 400, 125}, {0, 0, 300, 200}},
        {"natural 400 x 300", -1, 400, 300, {0, 0, 300, 200}, {0, 0, 300, 200}},
        {"natural, odd room", -1, 199, 99, {50, -50, 350, 150}, {0, 0, 300, 200}},
        {"fitted 100 x 50", 0, 100, 50, {}, {0, 0, 100, 50}},
        {"fitted 600 x 100", 0, 600, 100, {}, {0, 0, 600, 100}},
        {"fitted 30 x 400", 0, 30, 400, {}, {0, 0, 30, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before show, so that the refresh works in this row's mode.
        session().notIconise = row.notIconise;
        // The name is the same for each row while the size changes, so the checks below also need
        // the file to be read again.
        show(picture("p.png", GUID_ContainerFormatPng,
                     bgr24(row.width, row.height, quadrants(row.width, row.height))));
        ASSERT_TRUE(loaded());
        RECT dest = row.dest;
        // The expected box comes from KXICONISE itself, so fitted rows check that its result is
        // used, not which box it picks.
        if (!row.notIconise) {
            int left = 0, top = 0, width = 0, height = 0;
            KXICONISE(int(row.width), int(row.height), kPaneWidth, kPaneHeight, left, top, width,
                      height);
            dest = RECT{left, top, left + width, top + height};
        }
        EXPECT_TRUE(sameRect(session().previewDest, dest)) << text(session().previewDest);
        EXPECT_TRUE(sameRect(session().previewSource, row.source)) << text(session().previewSource);
        // The info keeps the picture's own size even when it is shown fitted or cut off.
        EXPECT_EQ(session().previewInfo.width, int(row.width));
        EXPECT_EQ(session().previewInfo.height, int(row.height));
    }
}

// Each quadrant has its own colour, so a flipped, mirrored or shifted picture fails at the probes
// and not only a missing one.
TEST_F(Preview, DrawsThePictureWhereItIsPlaced) {
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    struct Row {
        const char* name;
        int notIconise;
        UINT width, height;
        std::vector<Probe> probes;
    };
    // The 100 x 50 picture covers x 100 to 199 and y 75 to 124, so 105, 80 lies just inside and
    // 95, 100 just outside. The 400 x 300 one changes colour at 200 and 150, hence the probes at
    // 190 and 210. Were it shrunk to the pane, the change would sit at 150 and 100, and 190, 140
    // would be yellow instead of red.
    const Row rows[] = {
        // Unscaled, 100 across and 75 down.
        {"natural 100 x 50",
         -1,
         100,
         50,
         {{105, 80, kRed},
          {195, 80, kGreen},
          {105, 120, kBlue},
          {195, 120, kYellow},
          {95, 100, kGrey},
          {150, 70, kGrey},
          {150, 130, kGrey},
          {205, 100, kGrey}}},
        // Larger than the pane: its top-left part, unscaled.
        {"natural 400 x 300",
         -1,
         400,
         300,
         {{10, 10, kRed},
          {10, 140, kRed},
          {190, 140, kRed},
          {210, 10, kGreen},
          {10, 160, kBlue},
          {290, 190, kYellow}}},
        // Scaled down into the box KXICONISE gives (probes relative to it, below).
        {"fitted 600 x 300", 0, 600, 300, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session().notIconise = row.notIconise;
        show(picture("p.bmp", GUID_ContainerFormatBmp,
                     bgr24(row.width, row.height, quadrants(row.width, row.height))));
        ASSERT_TRUE(loaded());
        // A copy, because the fitted row's probes can only be worked out once the load has set
        // previewDest.
        std::vector<Probe> probes = row.probes;
        if (!row.notIconise) {
            const RECT& d = session().previewDest;
            const int w = d.right - d.left, h = d.bottom - d.top;
            // A box as large as the pane would leave no background, and the grey probes below
            // would be skipped unnoticed.
            ASSERT_LT(w * h, kPaneWidth * kPaneHeight) << "the fit leaves no grey to probe";
            // The quarter points are the middles of the four quadrants, far from the edges where
            // scaling may blend two colours.
            probes = {{d.left + w / 4, d.top + h / 4, kRed},
                      {d.left + w * 3 / 4, d.top + h / 4, kGreen},
                      {d.left + w / 4, d.top + h * 3 / 4, kBlue},
                      {d.left + w * 3 / 4, d.top + h * 3 / 4, kYellow}};
            // Above 2, half the margin is at least 1 and still outside the box: a top of 3 probes
            // row 1.
            if (d.top > 2) probes.push_back({kPaneWidth / 2, d.top / 2, kGrey});
            if (d.left > 2) probes.push_back({d.left / 2, kPaneHeight / 2, kGrey});
        }
        const kxtest::Capture shot = capture();
        for (const Probe& probe : probes) {
            const COLORREF got = shot.pixel(probe.x, probe.y);
            EXPECT_TRUE(kxtest::nearColour(got, probe.colour, 8))
                << "at (" << probe.x << ", " << probe.y << "): 0x" << std::hex << got;
        }
    }
}

// Rows with and without a .gif ending all hold GIF data and must all show. The conversion file
// tells which way the picture came: it may exist only if the last extension is .gif, in either
// case of letters.
TEST_F(Preview, GifsAreConvertedByTheirLastExtension) {
    // The folder must exist before the rows write into it. Its dot is the last one in the path of
    // readme, so a search for the last dot that ignores backslashes would take "2020\readme" for
    // an extension.
    dir.add("pics.2020\\");
    const struct {
        const char* name;
        std::string path;
        bool converted;
    } rows[] = {
        {"photo.gif", gif("photo.gif", kBlue), true},
        {"PHOTO.Gif", gif("PHOTO.Gif", kBlue), true},
        {"archive.gif.bak holds a GIF", gif("archive.gif.bak", kBlue), false},
        {"readme in pics.2020 holds a GIF", gif("pics.2020\\readme", kBlue), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the file left by PHOTO.Gif would still be there for archive.gif.bak, and
        // the check could not tell whose conversion it is.
        DeleteFileA(conversionFile().c_str());
        show(row.path);
        EXPECT_TRUE(loaded());
        EXPECT_EQ(fileExists(conversionFile()), row.converted);
        EXPECT_GT(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kBlue, 2), 0);
    }
}

// The file holds a valid PNG, so the pane can stay empty only because of its name.
TEST_F(Preview, PathWithoutAnyDotIsNotProbed) {
    const std::string shown = picture("a.png", GUID_ContainerFormatPng, bgr24(50, 50, flat(kRed)));
    // A PNG under a name and folders without dots; the temporary folder may itself hold one.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = temp;
    // A dot anywhere in the temporary path would defeat the test, so the root of C: stands in for
    // it.
    if (folder.find('.') != std::string::npos) folder = "C:\\";
    // The process id keeps test processes running at the same time out of each other's folder.
    folder += "kxnodot" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string noDot = folder + "readme";
    ASSERT_EQ(noDot.find('.'), std::string::npos) << noDot;
    writeBytes(noDot, readBytes(shown));

    // A good picture goes first, so the empty pane afterwards is a change and not just the
    // starting state.
    show(shown);
    ASSERT_TRUE(loaded());
    show(noDot);
    EXPECT_FALSE(loaded());
    EXPECT_EQ(session().previewInfo.width, 0);
    EXPECT_EQ(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kGrey), all());
    // This folder lies outside dir, so the test removes it itself, file first, because
    // RemoveDirectoryA takes only empty folders.
    DeleteFileA(noDot.c_str());
    RemoveDirectoryA(folder.c_str());
}

// Conversions share one file name, so a failed one could pick up the output of the last success.
// That output is green, and here no pixel may differ from grey.
TEST_F(Preview, FailedGifShowsNothingNotAnEarlierConversion) {
    show(gif("good.gif", kGreen));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(fileExists(conversionFile()));
    // The signature is right but no usable image follows, so the failure comes during decoding;
    // the missing file fails earlier.
    const std::string broken = dir.write("broken.gif", "GIF89a\x10\x00\x10\x00garbage");
    const std::string missing = dir.path() + "missing.gif";
    for (const std::string& path : {broken, missing}) {
        SCOPED_TRACE(path);
        // Repeated for each path, so that a fresh green conversion exists right before each
        // failure.
        show(gif("good.gif", kGreen));
        ASSERT_TRUE(loaded());
        show(path);
        EXPECT_FALSE(loaded());
        EXPECT_EQ(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kGrey), all());
    }
}

// Each row makes the module folder unusable in another way, and the conversion must then appear in
// the temporary folder and still be shown.
TEST_F(Preview, ConversionFallsBackToTheTemporaryFolder) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string tempFile = std::string(temp) + "HLWCONV.G2B";
    char saved[kModuleFolderSize];
    // The whole array is kept and put back at the end, because the session outlives this test and
    // later conversions use the folder.
    std::memcpy(saved, session().moduleFolder, sizeof saved);
    // In the last row a plain file is named as if it were a folder, so the path exists but nothing
    // can be created below it.
    const struct {
        const char* name;
        std::string folder;
    } rows[] = {{"module folder not recorded", ""},
                {"module folder missing", dir.path() + "gone\\"},
                {"module folder is a file", dir.write("file", "x") + "\\"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(copyToFixed(session().moduleFolder, sizeof session().moduleFolder, row.folder));
        // Ensures that the file found after show was written for this row.
        DeleteFileA(tempFile.c_str());
        show(gif("g.gif", kBlue));
        EXPECT_TRUE(loaded());
        EXPECT_TRUE(fileExists(tempFile));
        EXPECT_GT(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kBlue, 2), 0);
    }
    std::memcpy(session().moduleFolder, saved, sizeof saved);
}

// The cross follows the pane's diagonals, not the picture's box. On 300 x 200 a diagonal is at y =
// x * 2 / 3, so x 30 gives 20, and x 270 mirrors it. The point 150, 20 lies between the two lines
// and stays grey.
TEST_F(Preview, CrossIsDrawnOnlyOverAPicture) {
    const RECT whole{0, 0, kPaneWidth, kPaneHeight};
    session().previewCrossed = -1;
    show(dir.path() + "missing.png");
    ASSERT_FALSE(loaded());
    EXPECT_EQ(capture().count(whole, kCross), 0);

    show(picture("g.png", GUID_ContainerFormatPng, bgr24(40, 40, flat(kGreen))));
    ASSERT_TRUE(loaded());
    kxtest::Capture shot = capture();
    EXPECT_TRUE(kxtest::nearColour(shot.pixel(150, 100), kCross, 0));  // where both cross
    EXPECT_TRUE(kxtest::nearColour(shot.pixel(30, 20), kCross, 0));
    EXPECT_TRUE(kxtest::nearColour(shot.pixel(270, 20), kCross, 0));
    EXPECT_TRUE(kxtest::nearColour(shot.pixel(150, 20), kGrey, 0));

    session().previewCrossed = 0;
    // The picture is not loaded again; a repaint alone must remove the cross. UpdateWindow has the
    // paint done before the capture.
    InvalidateRect(pane, nullptr, TRUE);
    UpdateWindow(pane);
    EXPECT_EQ(capture().count(whole, kCross), 0);
}

// The good picture is red and as large as the pane, so anything left of it would show in the grey
// count. One bad file exists but cannot be decoded, the other cannot be opened.
TEST_F(Preview, FailedLoadAfterAGoodOneLeavesOnlyTheBackground) {
    const std::string good = picture("g.png", GUID_ContainerFormatPng, bgr24(300, 200, flat(kRed)));
    const std::string textFile = dir.write("notes.jpg", "not a picture at all");
    for (const std::string& bad : {textFile, dir.path() + "missing.png"}) {
        SCOPED_TRACE(bad);
        show(good);
        ASSERT_TRUE(loaded());
        show(bad);
        EXPECT_FALSE(loaded());
        EXPECT_EQ(session().previewBitmap.dib, nullptr);
        EXPECT_EQ(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kGrey), all());
    }
}

// The window is destroyed twice, first with an empty pane and then with a picture held, and the
// GDI object count must be the same after both.
TEST_F(Preview, DestroyReleasesWhateverIsHeld) {
    DestroyWindow(frame);  // nothing loaded
    // The handle is dead after DestroyWindow, so the fixture's member must not keep it.
    frame = nullptr;
    EXPECT_FALSE(loaded());
    EXPECT_EQ(session().previewPalette, nullptr);
    // Taken after one full create and destroy, so objects made once for the first window are
    // already in the count.
    const int before = kxtest::gdiObjectCount();

    // Called by hand to build a second window within the same test.
    SetUp();
    show(picture("g.png", GUID_ContainerFormatPng, bgr24(64, 64, flat(kGreen))));
    ASSERT_TRUE(loaded());
    DestroyWindow(frame);
    frame = nullptr;
    EXPECT_FALSE(loaded());
    EXPECT_EQ(session().previewBitmap.dib, nullptr);
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}

// After each bad file the good picture is shown again, which proves that a failure leaves nothing
// behind that blocks the next load.
TEST_F(Preview, BadFilesLeaveThePaneEmptyAndTheNextPictureShows) {
    const std::string good =
        picture("good.png", GUID_ContainerFormatPng, bgr24(60, 40, flat(kBlue)));
    const auto goodBytes = readBytes(good);
    const auto jpeg =
        readBytes(picture("j.jpg", GUID_ContainerFormatJpeg, bgr24(60, 40, flat(kRed))));
    const auto gifBytes = readBytes(gif("x.gif", kRed));
    const auto bmp =
        readBytes(picture("b.bmp", GUID_ContainerFormatBmp, bgr24(60, 40, flat(kRed))));
    const auto tiff =
        readBytes(picture("t.tif", GUID_ContainerFormatTiff, bgr24(60, 40, flat(kRed))));
    // Takes at most n bytes from the front; the min keeps the end iterator in range for shorter
    // input.
    auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t n) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
    };
    // The name is also the file name, so its extension decides whether the bytes take the GIF
    // conversion. The cuts end inside the headers: 20 bytes of PNG stop right after the width, 11
    // of GIF within its 13-byte header. At 3 bytes a pixel 60000 x 60000 needs 10.8 GB, beyond 32
    // bits, while 20000 x 20000 needs 1.2 GB, which still fits.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } rows[] = {
        {"zero.png", {}},
        {"zero.gif", {}},
        {"text.png", {'t', 'e', 'x', 't'}},
        {"text.gif", {'t', 'e', 'x', 't'}},
        {"cut.png", cut(goodBytes, 20)},
        {"cut.jpg", cut(jpeg, 12)},
        {"cut.gif", cut(gifBytes, 11)},
        {"cut.bmp", cut(bmp, 20)},
        {"cut.tif", cut(tiff, 10)},
        {"huge.png", pngHeaderOnly(60000, 60000)},
        {"bomb.png", pngHeaderOnly(20000, 20000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.path() + row.name;
        writeBytes(path, row.bytes);
        show(path);
        EXPECT_FALSE(loaded());
        EXPECT_EQ(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kGrey), all());
        show(good);
        EXPECT_TRUE(loaded());
        EXPECT_GT(capture().count(RECT{0, 0, kPaneWidth, kPaneHeight}, kBlue, 2), 0);
    }
}

TEST_F(Preview, ExtremeAndUnusualPicturesShowInFull) {
    const struct {
        const char* name;
        std::string path;
        int width, height;
    } rows[] = {
        {"1 x 20000", picture("tall.png", GUID_ContainerFormatPng, bgr24(1, 20000, flat(kRed))), 1,
         20000},
        {"20000 x 1", picture("wide.png", GUID_ContainerFormatPng, bgr24(20000, 1, flat(kRed))),
         20000, 1},
        {"16-bit PNG", picture("deep.png", GUID_ContainerFormatPng, rgb48(80, 60, flat(kRed))), 80,
         60},
        {"CMYK JPEG", picture("cmyk.jpg", GUID_ContainerFormatJpeg, cmyk32(80, 60, flat(kRed))), 80,
         60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        show(row.path);
        ASSERT_TRUE(loaded());
        // The bitmap keeps the full size of the file; fitting to the pane must not shrink it at
        // load.
        EXPECT_EQ(session().previewBitmap.width, row.width);
        EXPECT_EQ(session().previewBitmap.height, row.height);
    }
    SCOPED_TRACE("animated GIF: the first frame");
    // WICColor is alpha, red, green, blue from the top byte down, so index 0 is red and index 1
    // blue.
    const std::vector<WICColor> palette = {0xFFDC1E1E, 0xFF1E28D2};
    const std::string anim = dir.path() + "anim.gif";
    ASSERT_TRUE(encode(anim, GUID_ContainerFormatGif,
                       {indexed8(50, 50, palette, [](UINT, UINT) { return BYTE(0); }),
                        indexed8(50, 50, palette, [](UINT, UINT) { return BYTE(1); })}));
    show(anim);
    ASSERT_TRUE(loaded());
    const kxtest::Capture shot = capture();
    EXPECT_GT(shot.count(RECT{0, 0, kPaneWidth, kPaneHeight}, kRed, 2), 0);
    // Blue occurs only in the second frame, so one such pixel would mean the wrong frame or a mix.
    EXPECT_EQ(shot.count(RECT{0, 0, kPaneWidth, kPaneHeight}, kBlue, 2), 0);
}

// The paths mix plain pictures, a GIF conversion, an undecodable file and a missing one, so
// success and failure both repeat 200 times or more.
TEST_F(Preview, ThousandRefreshesKeepGdiObjectsAndMemoryLevel) {
    const std::vector<std::string> paths = {
        picture("a.png", GUID_ContainerFormatPng, bgr24(120, 80, flat(kRed))),
        gif("b.gif", kBlue),
        dir.write("c.jpg", "text"),
        picture("d.jpg", GUID_ContainerFormatJpeg, bgr24(90, 90, flat(kGreen))),
        dir.path() + "missing.bmp",
    };
    auto privateBytes = [] {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        // cb tells the call which structure it gets; PrivateUsage exists only in the extended one,
        // hence the cast.
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters);
        return counters.PrivateUsage;
    };
    // One round first, so lazily made system objects exist before counting.
    for (const std::string& path : paths) show(path);
    const int gdiBefore = kxtest::gdiObjectCount();
    const SIZE_T memoryBefore = privateBytes();
    // 1000 is a multiple of the five paths, so the loop ends on the same missing file as the first
    // round and both counts see the pane in the same state.
    for (int i = 0; i < 1000; ++i) show(paths[std::size_t(i) % paths.size()]);
    EXPECT_EQ(kxtest::gdiObjectCount(), gdiBefore);
    // Small growth is allowed, but not a lost picture per round: 120 x 80 at 3 bytes is 28,800
    // bytes, and 200 of them exceed 4 MB.
    EXPECT_LT(privateBytes(), memoryBefore + 4 * 1024 * 1024);
}

}  // namespace
