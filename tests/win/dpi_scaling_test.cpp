// The picker at the DPI it is shown at. At 96 dpi the picture is the written one, pixel for
// pixel; at 120, 144 and 192 dpi (each run in a Wine prefix of that DPI) every part is the
// same picture, larger, with nothing cut.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "layout.h"
#include "pixels.h"
#include "platform/outside.h"
#include "scale.h"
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
    "a-folder-name-too-long-for-its-list\\garden.bmp",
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
        for (auto it = std::rbegin(kFixtureEntries); it != std::rend(kFixtureEntries); ++it) {
            const std::string path = std::string(kFixture) + *it;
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
    int nameMode;
    // FNV-1a of the whole frame's pixels at 96 dpi (the caption band in its active colours, as
    // the frame is the active window); 0: not compared
    std::uint64_t hash96;
    // At 96 dpi: the rows each list shows whole and the characters its width holds.
    int fileRows, fileChars, folderRows, folderChars;
};

const Config kConfigs[] = {
    {"wide", "Folders", "Chosen", "Preview", "Cancel|Open", 0, 0x54c3d9e4839b3064ull, 8, 36, 9, 17},
    {"narrow", "", "", "Preview", "Cancel|Open|Help", 0, 0x80e3ca8fda371067ull, 8, 36, 0, 0},
    // The edit field's caret blinks, so this one is only measured.
    {"name entry", "Folders", "Name", "", "Cancel|Save", 1, 0, 8, 36, 9, 17},
};

PickRequest requestFor(const Config& config) {
    PickRequest r;
    r.startSpec = kxtest::wide(std::string(kFixture) + "*.*");
    r.title = kxtest::wide("Choose a picture");
    r.filterList = kxtest::wide("All files|*.*|Text files|*.TXT");
    r.buttonCaptions = kxtest::wide(config.buttons);
    r.fileLabel = kxtest::wide("Files");
    r.folderLabel = kxtest::wide(config.folderLabel);
    r.filterLabel = kxtest::wide("Show");
    r.previewLabel = kxtest::wide(config.previewLabel);
    r.nameLabel = kxtest::wide(config.nameLabel);
    r.nameMode = config.nameMode;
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

// The DPI the run's prefix was made with (KX_EXPECT_DPI), 96 by default: a prefix whose
// setting did not take would otherwise pass every check at 96 dpi.
int expectedDpi() {
    const char* value = std::getenv("KX_EXPECT_DPI");
    return value && *value ? std::atoi(value) : 96;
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

RECT boxRect(const kx::Box& box) { return RECT{box.left, box.top, box.right(), box.bottom()}; }

// A window's rectangle in the frame's client coordinates.
RECT inFrame(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, session().frameWindow, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string rectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

bool overlaps(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != 0;
}

HFONT fontOf(HWND window) {
    return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

// Metrics and extents in a font, measured on the window's own DC.
TEXTMETRICA metricsOf(HWND window, HFONT font) {
    TEXTMETRICA metrics{};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return metrics;
}

SIZE extentOf(HWND window, HFONT font, const std::string& text) {
    SIZE size{};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

BOOL CALLBACK collectShown(HWND child, LPARAM list) {
    if (IsWindowVisible(child)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> frameControls() {
    std::vector<HWND> controls;
    EnumChildWindows(session().frameWindow, collectShown, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The caption width the layout of 96 dpi has: measured in the message font made for 96 dpi.
int captionWidthAt96(const std::string& captions) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTA font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, 96, screenDpi());
    HFONT made = CreateFontIndirectA(&font);
    std::vector<std::string> parts;
    int unused = 0, width = 0;
    TQSPLITS(captions, parts, '|', GetDesktopWindow(), made, unused, width);
    DeleteObject(made);
    return width;
}

// How many characters of a long name fit the list's width after the name's start (x).
int charactersAcross(HWND list, int x) {
    const std::string sample = kFixtureEntries[12];
    RECT client{};
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, fontOf(list));
    int fit = 0;
    SIZE size{};
    GetTextExtentExPointA(dc, sample.data(), static_cast<int>(sample.size()),
                          static_cast<int>(client.right) - x, &fit, nullptr, &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return fit;
}

void expectListWhole(HWND list, int rows96, int chars96, int nameX96, bool counted,
                     const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(list, nullptr);
    const int rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const TEXTMETRICA metrics = metricsOf(list, fontOf(list));
    // Whole letters with their descenders in every row.
    EXPECT_GE(rowHeight, metrics.tmHeight);
    if (!counted) return;
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_NEAR(client.bottom / rowHeight, rows96, 1) << "rows shown whole";
    // The width follows the DPI exactly; a font can grow a little faster than the DPI (Wine's
    // 14-pixel Tahoma at 120 dpi is 9% wider than 1.25 times its 11-pixel one), which the
    // layout does not chase: at most a tenth fewer characters, never more than one more.
    const int across = charactersAcross(list, kx::scaled(nameX96, session().frameDpi));
    EXPECT_GE(across * 10, chars96 * 9) << "characters across";
    EXPECT_LE(across, chars96 + 1) << "characters across";
}

// The system's metric for a window at dpi, as the library asks for it.
int metricAt(int index, int dpi) {
    using MetricsForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<MetricsForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    return forDpi && dpi != screenDpi() ? forDpi(index, static_cast<UINT>(dpi))
                                        : GetSystemMetrics(index);
}

// Everything a user reads shows whole at the frame's DPI, expected to be dpi. The rows and
// characters a list shows count only where the system's scroll bars are made for that DPI
// too (not after a DPI change sent by a test).
void expectNothingCut(const Config& config, int dpi, bool systemAtDpi = true) {
    const PickerSession& s = session();
    EXPECT_EQ(s.frameDpi, dpi);
    const kx::PickerLayout& layout = s.frameLayout;
    EXPECT_EQ(layout.dpi, dpi);

    // The frame is the 96-dpi one scaled, within 2 pixels, with the system's border and caption.
    const PickRequest request = requestFor(config);
    const kx::PickerLayout at96 = kx::computeLayout(
        layout.wide, layout.buttonCount, captionWidthAt96(kxtest::narrow(request.buttonCaptions)));
    RECT frame{};
    GetWindowRect(s.frameWindow, &frame);
    const int border = 2 * metricAt(SM_CXDLGFRAME, dpi);
    EXPECT_NEAR(frame.right - frame.left, kx::scaled(at96.clientWidth, dpi) + border, 2);
    EXPECT_NEAR(frame.bottom - frame.top,
                kx::scaled(at96.clientHeight, dpi) + border + metricAt(SM_CYSMCAPTION, dpi), 2);
    std::printf("%s at %d dpi: frame %ldx%ld\n", config.name, dpi, frame.right - frame.left,
                frame.bottom - frame.top);

    expectListWhole(s.fileList, config.fileRows, config.fileChars, 0, systemAtDpi, "file list");
    if (*config.folderLabel)  // folder names start right of their icons
        expectListWhole(s.folderList, config.folderRows, config.folderChars, 34, systemAtDpi,
                        "folder list");

    // Labels, drawn with their shadow (a pixel of 96 dpi), clear of every control and inside the
    // frame.
    struct Label {
        const char* text;
        kx::Point at;
    };
    const std::string fileLabel = kxtest::narrow(request.fileLabel);
    const std::string filterLabel = kxtest::narrow(request.filterLabel);
    std::vector<Label> labels = {{fileLabel.c_str(), layout.fileLabel()},
                                 {filterLabel.c_str(), layout.filterLabel()}};
    if (*config.folderLabel) labels.push_back({config.folderLabel, layout.folderLabel()});
    if (*config.nameLabel) labels.push_back({config.nameLabel, layout.nameLabel()});
    if (*config.previewLabel) labels.push_back({config.previewLabel, layout.previewLabel()});
    RECT client{};
    GetClientRect(s.frameWindow, &client);
    const HFONT labelFont = TQCAPTIONFONTFORDPI(dpi);
    for (const Label& label : labels) {
        const SIZE size = extentOf(s.frameWindow, labelFont, label.text);
        const int shadow = kx::scaled(1, dpi);
        const RECT drawn{label.at.x, label.at.y, label.at.x + size.cx + shadow,
                         label.at.y + size.cy + shadow};
        EXPECT_EQ(drawn.bottom <= client.bottom && drawn.right <= client.right, true) << label.text;
        for (HWND control : frameControls()) {
            // The label's own window lies over it, exactly (it names the control after it).
            char text[64] = {};
            GetWindowTextA(control, text, sizeof text);
            if (kxtest::className(control) == "Static" && std::string(text) == label.text) {
                const RECT own = inFrame(control);
                EXPECT_TRUE(EqualRect(&drawn, &own)) << label.text << " " << rectText(own);
                continue;
            }
            EXPECT_FALSE(overlaps(drawn, inFrame(control)))
                << "label " << label.text << " " << rectText(drawn) << " under "
                << kxtest::className(control) << " " << rectText(inFrame(control));
        }
    }

    // Captions inside their buttons, with the margins of 96 dpi scaled.
    for (std::size_t k = 1; k < s.buttonHandles.size(); ++k) {
        HWND button = s.buttonHandles[k];
        const std::string caption = TQGETCTLTEXT(button);
        const SIZE size = extentOf(button, fontOf(button), caption);
        RECT box{};
        GetClientRect(button, &box);
        EXPECT_LE(size.cx + 2 * kx::scaled(4, dpi), box.right) << caption;
        EXPECT_LE(size.cy, box.bottom) << caption;
    }

    // The name field and the filter box show their text at full height.
    if (s.nameField) {
        RECT box{};
        GetClientRect(s.nameField, &box);
        EXPECT_GE(box.bottom, metricsOf(s.nameField, fontOf(s.nameField)).tmHeight);
        EXPECT_FALSE(overlaps(inFrame(s.nameField), boxRect(layout.fileBox())));
    }
    RECT combo = inFrame(s.filterCombo);
    const RECT filterBox = boxRect(layout.filterBox());
    EXPECT_GE(combo.top, filterBox.top);
    EXPECT_LE(combo.bottom, filterBox.bottom) << rectText(combo) << " in " << rectText(filterBox);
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
        if (!config.hash96) continue;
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

TEST_F(DpiScalingTest, NothingIsCutAtTheScreensDpi) {
    for (const Config& config : kConfigs) {
        SCOPED_TRACE(config.name);
        PickerScript script;
        script.wait(200).then([&] { expectNothingCut(config, expectedDpi()); }).click(1);
        kxtest::runPicker(requestFor(config), "", script);
    }
}

// The frame told that it is now on a screen of another DPI lays itself out again for it in the
// rectangle the system suggests, and back; it then shows the same pixels as before.
TEST_F(DpiScalingTest, ADpiChangeRescalesToTheSuggestedRectangle) {
    const int from = screenDpi();
    const int to = from == 96 ? 192 : 96;
    for (const Config& config : kConfigs) {
        SCOPED_TRACE(config.name);
        RECT original{}, suggested{}, moved{}, back{};
        kxtest::Capture before, after;
        PickerScript script;
        script.wait(200)
            .key(VK_DOWN)
            .then(
                [&] {
                    HWND frame = session().frameWindow;
                    before = kxtest::captureClient(frame);
                    GetWindowRect(frame, &original);
                    RECT client{};
                    GetClientRect(frame, &client);
                    const int border = 2 * metricAt(SM_CXDLGFRAME, to);
                    suggested = RECT{original.left, original.top,
                                     original.left + MulDiv(client.right, to, from) + border,
                                     original.top + MulDiv(client.bottom, to, from) + border +
                                         metricAt(SM_CYSMCAPTION, to)};
                    SendMessageA(frame, 0x02E0, MAKEWPARAM(to, to),
                                 reinterpret_cast<LPARAM>(&suggested));
                },
                300)
            .then(
                [&] {
                    GetWindowRect(session().frameWindow, &moved);
                    expectNothingCut(config, to, false);
                    SendMessageA(session().frameWindow, 0x02E0, MAKEWPARAM(from, from),
                                 reinterpret_cast<LPARAM>(&original));
                },
                300)
            .then(
                [&] {
                    GetWindowRect(session().frameWindow, &back);
                    EXPECT_EQ(session().frameDpi, from);
                    after = kxtest::captureClient(session().frameWindow);
                },
                300)
            .click(1);
        kxtest::runPicker(requestFor(config), "", script);
        EXPECT_TRUE(EqualRect(&moved, &suggested)) << rectText(moved) << " " << rectText(suggested);
        EXPECT_TRUE(EqualRect(&back, &original)) << rectText(back) << " " << rectText(original);
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(after.width(), before.width());
        ASSERT_EQ(after.height(), before.height());
        int differing = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                differing += before.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels changed by the round trip";
        if (differing) {
            char path[MAX_PATH] = {};
            GetTempPathA(MAX_PATH, path);
            after.savePng(std::string(path) + "kxdpi-" + config.name + "-back.png");
            before.savePng(std::string(path) + "kxdpi-" + config.name + "-before.png");
        }
    }
}

// The pointer moved onto an entry and left resting there.
void restOn(HWND list, int entry) {
    RECT item{};
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, entry, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    POINT at{item.left + (item.right - item.left) / 3, (item.top + item.bottom) / 2};
    const LPARAM client = MAKELPARAM(at.x, at.y);
    ClientToScreen(list, &at);
    SetCursorPos(at.x, at.y);
    PostMessageA(list, WM_MOUSEMOVE, 0, client);
}

std::string tipText(HWND list) {
    char text[512] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = list;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageA(session().nameTips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

int entryStarting(HWND list, const std::string& start) {
    for (int i = 0; i < kxtest::listCount(list); ++i)
        if (kxtest::listText(list, i).rfind(start, 0) == 0) return i;
    return -1;
}

// A name its list cuts shows whole in the tooltip while the pointer rests on it; a name shown
// whole gets no tooltip.
TEST_F(DpiScalingTest, CutNamesShowWholeInATooltip) {
    const std::string longFile = kFixtureEntries[12];
    const std::string longFolder = "a-folder-name-too-long-for-its-list";
    bool tipShown = false, folderTipShown = false;
    std::string fileTip, shortTip = "unread", folderTip;
    bool shortTipShown = true;
    PickerScript script;
    script.wait(200)
        .then([] { restOn(session().fileList, entryStarting(session().fileList, "a-file-name")); })
        .then(
            [&] {
                ASSERT_NE(session().nameTips, nullptr);
                tipShown = IsWindowVisible(session().nameTips) != 0;
                fileTip = tipText(session().fileList);
                restOn(session().fileList, entryStarting(session().fileList, "budget"));
            },
            1200)
        .then(
            [&] {
                shortTipShown = IsWindowVisible(session().nameTips) != 0;
                shortTip = tipText(session().fileList);
                restOn(session().folderList, entryStarting(session().folderList, longFolder));
            },
            1200)
        .then(
            [&] {
                folderTipShown = IsWindowVisible(session().nameTips) != 0;
                folderTip = tipText(session().folderList);
            },
            1200)
        .click(1);
    kxtest::runPicker(requestFor(kConfigs[0]), "", script, 5000);
    EXPECT_TRUE(tipShown);
    EXPECT_EQ(fileTip, longFile);
    EXPECT_FALSE(shortTipShown);
    EXPECT_EQ(shortTip, "");
    EXPECT_TRUE(folderTipShown);
    EXPECT_EQ(folderTip, longFolder);
}

// The path label keeps the file name and shortens the middle of a path too long for it; its
// window text is still the whole path.
TEST_F(DpiScalingTest, PathLabelShortensTheMiddleAndKeepsTheFileName) {
    PickRequest request = requestFor(kConfigs[0]);
    const std::string folder = std::string(kFixture) + "a-folder-name-too-long-for-its-list\\";
    request.startSpec = kxtest::wide(folder + "*.*");
    std::string whole, shown, expectedPath;
    kxtest::Capture label, plain;
    PickerScript script;
    script.wait(300)
        .then([&] {
            const PickerSession& s = session();
            HWND field = s.nameField;
            ASSERT_NE(field, nullptr);
            expectedPath = kxtest::narrow(s.resultPath);
            char text[MAX_PATH * 2] = {};
            GetWindowTextA(field, text, sizeof text);
            whole = text;
            // The form the label draws: its text shortened to its width, in its font.
            RECT client{};
            GetClientRect(field, &client);
            std::vector<char> buffer(whole.begin(), whole.end());
            buffer.resize(whole.size() + 8, '\0');
            HDC dc = GetDC(field);
            HGDIOBJ old = SelectObject(dc, fontOf(field));
            RECT bounds = client;
            DrawTextA(dc, buffer.data(), -1, &bounds,
                      DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(field, dc);
            shown = buffer.data();
            // A plain label beside it holding that form draws the same pixels.
            const RECT box = inFrame(field);
            HWND twin =
                CreateWindowExA(WS_EX_STATICEDGE, "STATIC", shown.c_str(), 0x5000000C, box.left,
                                box.top, box.right - box.left, box.bottom - box.top, s.frameWindow,
                                nullptr, s.instanceHandle, nullptr);
            ASSERT_NE(twin, nullptr);
            TQSETCTLFONT(twin, fontOf(field));
            TQSETCOLOR(twin, kColourLabelBack, RGB(192, 192, 192));
            ShowWindow(field, SW_HIDE);
            UpdateWindow(twin);
            plain = kxtest::captureClient(twin);
            DestroyWindow(twin);
            ShowWindow(field, SW_SHOW);
            UpdateWindow(field);
            label = kxtest::captureClient(field);
        })
        .click(1);
    kxtest::runPicker(request, "", script);

    // The label shows the chosen path lower-cased after a space; the path names the file.
    const std::string path = whole.substr(whole.find_first_not_of(' '));
    EXPECT_EQ(lstrcmpiA(path.c_str(), expectedPath.c_str()), 0) << path;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    ASSERT_GT(whole.size(), 11u);
    EXPECT_EQ(whole.substr(whole.size() - 11), "\\garden.bmp");
    // Shortened in the middle: the start and the file name stay.
    EXPECT_LT(shown.size(), whole.size());
    EXPECT_EQ(shown.substr(0, 3), whole.substr(0, 3));
    EXPECT_NE(shown.find("...\\"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 11), "\\garden.bmp") << shown;
    ASSERT_FALSE(label.empty());
    ASSERT_EQ(label.width(), plain.width());
    ASSERT_EQ(label.height(), plain.height());
    int differing = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) differing += label.pixel(x, y) != plain.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the label draws " << shown;
}

}  // namespace
