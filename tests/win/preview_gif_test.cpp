// GIF previews: a conversion bounded by the pane that looks like the picture shown any other
// way, each process showing its own conversion, and no conversion file written into a module
// folder that was stored cut.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "preview_fixture.h"

namespace {

using namespace kxtest::preview;

std::string ownPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string environment(const char* name) {
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string readText(const std::string& path) {
    const auto bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The program at exe running only the named test of this file, told its part through an
// environment variable; its own report stays out of this one's output.
class Partner {
public:
    Partner(const std::string& exe, const char* test, const char* variable,
            const std::string& value) {
        SetEnvironmentVariableA(variable, value.c_str());
        std::string command = "\"" + exe + "\" --gtest_filter=PreviewGif." + test;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE quiet = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = quiet;
        startup.hStdError = quiet;
        started_ = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process_);
        CloseHandle(quiet);
        SetEnvironmentVariableA(variable, nullptr);
    }
    ~Partner() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Partner(const Partner&) = delete;
    Partner& operator=(const Partner&) = delete;
    bool started() const { return started_; }
    // The exit code, or -1 when it did not end within a minute.
    long finish() {
        if (!started_ || WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return -1;
        DWORD code = 1;
        GetExitCodeProcess(process_.hProcess, &code);
        return long(code);
    }

private:
    PROCESS_INFORMATION process_{};
    BOOL started_ = FALSE;
};

class PreviewGif : public Preview {
protected:
    std::string gifFile(const char* name, UINT width, UINT height,
                        const std::vector<COLORREF>& palette,
                        const std::function<BYTE(UINT, UINT)>& index) {
        const std::string path = dir.path() + name;
        writeBytes(path, gifBytes(width, height, palette, index));
        return path;
    }
};

// Quadrants of one-pixel checkerboards, so that any sampling short of averaging shows.
std::function<BYTE(UINT, UINT)> checkedQuadrants(UINT width, UINT height) {
    return [=](UINT x, UINT y) {
        return BYTE((y >= height / 2 ? 4 : 0) + (x >= width / 2 ? 2 : 0) + ((x + y) & 1));
    };
}
const std::vector<COLORREF> kCheckPalette = {kRed,    kYellow, kGreen,       kBlue,
                                             kYellow, kBlue,   RGB(0, 0, 0), RGB(255, 255, 255)};

TEST_F(PreviewGif, LargeGifIsConvertedOnlyAsFarAsThePaneShowsAndLooksTheSame) {
    const struct {
        const char* name;
        int notIconise;
        UINT width, height;
    } rows[] = {
        {"fitted, wide", 0, 1500, 600},          {"fitted, tall", 0, 400, 1600},
        {"fitted, 10 to 1", 0, 3000, 2000},      {"natural, larger both ways", -1, 1500, 1000},
        {"natural, taller only", -1, 120, 1000}, {"natural, wider only", -1, 1000, 90},
    };
    const std::size_t paneBytes = std::size_t(kPaneWidth) * kPaneHeight * 3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        session().notIconise = row.notIconise;
        const auto index = checkedQuadrants(row.width, row.height);
        // The same picture as a PNG, which the toolkit decodes whole and averages itself.
        const std::string png = picture("same.png", GUID_ContainerFormatPng,
                                        bgr24(row.width, row.height, [&](UINT x, UINT y) {
                                            return kCheckPalette[index(x, y)];
                                        }));
        show(png);
        ASSERT_TRUE(loaded());
        const kxtest::Capture expected = capture();
        const RECT expectedDest = session().previewDest;

        DeleteFileA(conversionFile().c_str());
        show(gifFile("big.gif", row.width, row.height, kCheckPalette, index));
        ASSERT_TRUE(loaded());
        EXPECT_EQ(session().previewInfo.width, int(row.width)) << "the picture's own size";
        EXPECT_EQ(session().previewInfo.height, int(row.height));
        EXPECT_TRUE(sameRect(session().previewDest, expectedDest)) << text(session().previewDest);
        EXPECT_LE(session().previewBitmap.width, kPaneWidth);
        EXPECT_LE(session().previewBitmap.height, kPaneHeight);
        const auto written = readBytes(conversionFile());
        EXPECT_GT(written.size(), 0u);
        EXPECT_LE(written.size(), paneBytes + 1024) << "bounded by the pane, not the picture";

        const kxtest::Capture shot = capture();
        int differing = 0;
        for (int y = 0; y < kPaneHeight; ++y) {
            for (int x = 0; x < kPaneWidth; ++x) {
                differing += !kxtest::nearColour(shot.pixel(x, y), expected.pixel(x, y), 1);
            }
        }
        EXPECT_EQ(differing, 0) << "pixels unlike the same picture shown from a PNG";
    }
}

COLORREF centrePixel(const PXBITMAP& bitmap) {
    const int stride = (bitmap.width * 3 + 3) & ~3;
    const auto* p =
        static_cast<const BYTE*>(bitmap.bits) + stride * (bitmap.height / 2) + bitmap.width / 2 * 3;
    return RGB(p[2], p[1], p[0]);
}

// Both processes load their module from the same folder, so they share one conversion file.
constexpr char kAlternateVariable[] = "KX_PREVIEW_ALTERNATE";
constexpr int kAlternations = 200;

TEST_F(PreviewGif, TwoProcessesAlternatingTwoGifsEachShowTheirOwn) {
    // The partner is this test in a second process: it is handed the folder of the two GIFs.
    const std::string handed = environment(kAlternateVariable);
    const bool partner = !handed.empty();
    const std::string folder = partner ? handed : dir.path();
    const std::string red = folder + "red.gif", blue = folder + "blue.gif";
    const std::string readyName = "kx-preview-alternate-ready";
    HANDLE ready = nullptr;
    std::unique_ptr<Partner> other;
    if (!partner) {
        writeBytes(red, gifBytes(64, 48, {kRed}, [](UINT, UINT) { return BYTE(0); }));
        writeBytes(blue, gifBytes(48, 64, {kBlue}, [](UINT, UINT) { return BYTE(0); }));
        ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        ASSERT_NE(ready, nullptr);
        other =
            std::make_unique<Partner>(ownPath(), "TwoProcessesAlternatingTwoGifsEachShowTheirOwn",
                                      kAlternateVariable, folder);
        ASSERT_TRUE(other->started()) << GetLastError();
        // Alternate only while the partner does too.
        EXPECT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        CloseHandle(ready);
    } else {
        ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyName.c_str());
        ASSERT_NE(ready, nullptr);
        SetEvent(ready);
        CloseHandle(ready);
    }

    int wrong = 0;
    for (int i = 0; i < kAlternations; ++i) {
        // Out of step with each other: while one shows red, the other converts blue.
        const bool showRed = (i % 2 == 0) != partner;
        show(showRed ? red : blue);
        // The bitmap itself: the two processes' panes may overlap on the screen.
        const PXBITMAP& bitmap = session().previewBitmap;
        const bool right = loaded() && bitmap.width == (showRed ? 64 : 48) &&
                           bitmap.height == (showRed ? 48 : 64) &&
                           kxtest::nearColour(centrePixel(bitmap), showRed ? kRed : kBlue, 2);
        wrong += !right;
    }
    EXPECT_EQ(wrong, 0) << "previews showing the other process's picture";

    if (partner) {
        writeText(folder + "partner.txt", std::to_string(wrong));
        return;
    }
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(readText(folder + "partner.txt"), "0") << "the partner's wrong previews";
}

// A program in a folder longer than LIBMAIN stores shows a GIF; the cut folder text must not
// receive the conversion file, while a folder that just fills the field still does.
constexpr char kDeepVariable[] = "KX_PREVIEW_DEEP_REPORT";

TEST_F(PreviewGif, CutModuleFolderIsNeverWrittenInto) {
    const std::string report = environment(kDeepVariable);
    if (!report.empty()) {
        // Started from the deep folder: show a GIF and say what the pane had to go on.
        show(gif("deep.gif", kGreen));
        writeText(report, std::string(loaded() ? "loaded|" : "empty|") + session().moduleFolder);
        EXPECT_TRUE(loaded());
        return;
    }

    const std::size_t cut = kModuleFolderSize - 1;
    const std::string root = dir.path();
    ASSERT_LT(root.size() + 2, cut);
    // The first: the cut ends on a backslash, naming an ancestor folder of the program's.
    // The second: it ends inside a name, so the file would go beside that folder's parent.
    const std::string ancestor = root + std::string(cut - root.size() - 1, 'A') + "\\";
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string tempFile = std::string(temp) + "HLWCONV.G2B";
    const std::string whole = root + std::string(cut - root.size() - 1, 'W') + "\\";
    const struct {
        const char* name;
        std::string folder;
        std::string written, notWritten;
    } rows[] = {
        {"cut at a backslash", ancestor + std::string(40, 'B') + "\\", tempFile,
         ancestor + "HLWCONV.G2B"},
        {"cut inside a name", root + std::string(140, 'L') + "\\", tempFile,
         (root + std::string(140, 'L')).substr(0, cut) + "HLWCONV.G2B"},
        // Filling the field exactly, it is the program's folder whole, and used.
        {"127 characters, not cut", whole, whole + "HLWCONV.G2B", tempFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GE(row.folder.size(), cut);
        dir.add(row.folder.substr(root.size()));
        const std::string copy = row.folder + "preview_copy.exe";
        ASSERT_TRUE(CopyFileA(ownPath().c_str(), copy.c_str(), FALSE)) << GetLastError();
        DeleteFileA(tempFile.c_str());
        const std::string reportFile = root + "report.txt";
        DeleteFileA(reportFile.c_str());
        {
            Partner deep(copy, "CutModuleFolderIsNeverWrittenInto", kDeepVariable, reportFile);
            ASSERT_TRUE(deep.started()) << GetLastError();
            EXPECT_EQ(deep.finish(), 0);
        }
        EXPECT_EQ(readText(reportFile), "loaded|" + row.folder.substr(0, cut))
            << "the program did not run with a folder filling the field";
        EXPECT_TRUE(fileExists(row.written)) << row.written;
        EXPECT_FALSE(fileExists(row.notWritten)) << row.notWritten;
    }
}

}  // namespace
