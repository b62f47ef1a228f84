// The picker's frame and controls as built on real windows: sizes, places, ids, styles, Tab
// order, the filter fill and the preview pane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "folders.h"
#include "layout.h"
#include "pixels.h"
#include "platform/outside.h"
#include "scripted.h"

using kxtest::PickerScript;

namespace {

// The box is compared as a place and a size: left and top are a position, while right and bottom
// hold the width and the height. A box of (12, 26, 180, 160) is therefore 180 wide and does not
// end at x = 180.
bool sameBox(const RECT& box, int left, int top, int width, int height) {
    return box.left == left && box.top == top && box.right == width && box.bottom == height;
}

std::string boxText(const RECT& box) {
    return std::string("(") + std::to_string(box.left) + ", " + std::to_string(box.top) + ", " +
           std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

// The caption width the picker's split reports for these captions on the desktop window.
int captionWidth(const std::string& captions) {
    // The width depends on the font and the display, so it is asked of the split routine at run
    // time and not written down as a number. The parts and the first number it fills in are not
    // needed here.
    std::vector<std::string> parts;
    int unused = 0, width = 0;
    TQSPLITS(captions, parts, '|', GetDesktopWindow(), TQDEFAULTFONT(), unused, width);
    return width;
}

// GetWindowLongA returns a signed LONG. Without the cast a style with the top bit set would be
// negative and would be compared as signed against the unsigned constants below.
DWORD style(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }
DWORD exStyle(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)); }

class PickerLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::startLibrary();
        folder = kxtest::makeFolder("layout", {"a.txt", "b.txt"});
    }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("Layout");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.filterLabel = kxtest::wide("Show");
        return r;
    }
    kxtest::TempFolder folder;
};

// The labels and nameMode are input for the request. The wide member is an expectation: a folder
// label, a name label or a non-zero name mode each moves the buttons to the right, a preview label
// alone does not.
struct LayoutRow {
    const char* name;
    const char* folderLabel;
    const char* nameLabel;
    const char* previewLabel;
    int nameMode;
    bool wide;
};

TEST_F(PickerLayoutTest, ControlsSitAtTheirPlacesWithTheirIdsAndStyles) {
    const LayoutRow rows[] = {
        {"narrow", "", "", "", 0, false},
        {"narrow with preview", "", "", "Preview", 0, false},
        {"wide by folder list", "Folders", "", "", 0, true},
        {"wide by name label", "", "Name", "", 0, true},
        {"wide by name entry", "", "", "", 1, true},
        {"wide with everything", "Folders", "Name", "Preview", 2, true},
    };
    const int bw = captionWidth("Cancel|Open") + 40;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.folderLabel = kxtest::wide(row.folderLabel);
        r.nameLabel = kxtest::wide(row.nameLabel);
        r.previewLabel = kxtest::wide(row.previewLabel);
        r.nameMode = row.nameMode;
        const int bx = row.wide ? 353 : 204;
        const bool editable = row.nameMode != 0;
        const bool label = !editable && row.nameLabel[0] != 0;
        const bool folders = row.folderLabel[0] != 0;

        PickerScript script;
        script.then([&] {
            const auto& s = session();
            RECT client{};
            GetClientRect(s.frameWindow, &client);
            EXPECT_EQ(client.right, bx + bw + 10);
            EXPECT_EQ(client.bottom, 246);
            EXPECT_EQ(kxtest::className(s.frameWindow), "MURDLG");
            EXPECT_EQ(style(s.frameWindow) & 0x90C00000u, 0x90C00000u);
            EXPECT_EQ(style(s.frameWindow) & WS_SYSMENU, 0u);
            EXPECT_TRUE(exStyle(s.frameWindow) & WS_EX_TOOLWINDOW);

            EXPECT_EQ(GetDlgCtrlID(s.fileList), 1);
            EXPECT_EQ(kxtest::className(s.fileList), "ListBox");
            EXPECT_EQ(style(s.fileList), 0x50311001u);
            RECT box = kxtest::clientBox(s.fileList);
            EXPECT_EQ(box.left, 12);
            EXPECT_EQ(box.top, 26);
            EXPECT_EQ(box.right, 180) << boxText(box);

            if (folders) {
                EXPECT_EQ(GetDlgCtrlID(s.folderList), 2);
                EXPECT_EQ(style(s.folderList), 0x50311051u);
                box = kxtest::clientBox(s.folderList);
                EXPECT_EQ(box.left, 206);
                EXPECT_EQ(box.top, 26);
                EXPECT_EQ(box.right, 135) << boxText(box);
            } else {
                EXPECT_EQ(s.folderList, nullptr);
            }

            EXPECT_EQ(GetDlgCtrlID(s.filterCombo), 3);
            EXPECT_EQ(kxtest::className(s.filterCombo), "ComboBox");
            // The combo box hands WS_VSCROLL on to its drop-down list.
            EXPECT_EQ(style(s.filterCombo) & ~WS_VSCROLL, 0x50210003u & ~WS_VSCROLL);
            box = kxtest::clientBox(s.filterCombo);
            EXPECT_EQ(box.left, 11);
            EXPECT_EQ(box.top, 211);
            EXPECT_EQ(box.right, 182) << boxText(box);

            if (editable) {
                EXPECT_EQ(kxtest::className(s.nameField), "Edit");
                EXPECT_EQ(GetDlgCtrlID(s.nameField), 4);
                EXPECT_EQ(style(s.nameField) & 0xFFFF00FFu, 0x50010080u);
                EXPECT_TRUE(sameBox(kxtest::clientBox(s.nameField), 207, 215, bw + 144, 15))
                    << boxText(kxtest::clientBox(s.nameField));
                EXPECT_EQ(SendMessageA(s.nameField, EM_GETLIMITTEXT, 0, 0), 128);
            } else if (label) {
                EXPECT_EQ(kxtest::className(s.nameField), "Static");
                EXPECT_EQ(GetDlgCtrlID(s.nameField), 4);
                EXPECT_EQ(style(s.nameField), 0x5000000Cu | SS_PATHELLIPSIS);
                EXPECT_TRUE(exStyle(s.nameField) & WS_EX_STATICEDGE);
                EXPECT_TRUE(sameBox(kxtest::clientBox(s.nameField), 208, 214, bw + 143, 16))
                    << boxText(kxtest::clientBox(s.nameField));
            } else {
                EXPECT_EQ(s.nameField, nullptr);
            }

            EXPECT_EQ(s.buttonIdBase, 4);
            ASSERT_EQ(s.buttonHandles.size(), 3u);
            for (int k = 1; k <= 2; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(s.buttonIds[k], 4 + k);
                EXPECT_EQ(GetDlgCtrlID(s.buttonHandles[k]), 4 + k);
                EXPECT_TRUE(
                    sameBox(kxtest::clientBox(s.buttonHandles[k]), bx, 24 + 25 * (k - 1), bw, 20))
                    << boxText(kxtest::clientBox(s.buttonHandles[k]));
            }

            // Tab order: file list, folder list, filter, editable name field, buttons.
            std::vector<HWND> order{nullptr, s.fileList};
            if (folders) order.push_back(s.folderList);
            order.push_back(s.filterCombo);
            if (editable) order.push_back(s.nameField);
            order.push_back(s.buttonHandles[1]);
            order.push_back(s.buttonHandles[2]);
            EXPECT_EQ(s.TabOrderList, order);
            EXPECT_EQ(s.tabCount, static_cast<int>(order.size()) - 1);
        });
        script.click(1);
        const kxtest::Picked result = kxtest::runPicker(r, "", script);
        EXPECT_EQ(result.button, 1);
    }
}

// The file list stays inside the edge of its box (2 pixels), so the filter label below the box
// is seen; the label text's own colour must be there, above where a longer list used to end.
TEST_F(PickerLayoutTest, FileListEndsInsideItsBoxAndTheFilterLabelShows) {
    const LayoutRow rows[] = {
        {"narrow", "", "", "", 0, false},
        {"wide with everything", "Folders", "Name", "Preview", 1, true},
    };
    const kx::Box inside{kx::kFileBox.left + 2, kx::kFileBox.top + 2, kx::kFileBox.width - 4,
                         kx::kFileBox.height - 4};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.folderLabel = kxtest::wide(row.folderLabel);
        r.nameLabel = kxtest::wide(row.nameLabel);
        r.previewLabel = kxtest::wide(row.previewLabel);
        r.nameMode = row.nameMode;
        PickerScript script;
        script
            .then([&] {
                const auto& s = session();
                const RECT box = kxtest::clientBox(s.fileList);
                EXPECT_EQ(box.left, inside.left) << boxText(box);
                EXPECT_EQ(box.top, inside.top) << boxText(box);
                EXPECT_EQ(box.right, inside.width) << boxText(box);
                // The list may round its height down to whole rows, never past the edge.
                EXPECT_LE(box.top + box.bottom, inside.top + inside.height) << boxText(box);
                EXPECT_GT(box.top + box.bottom, inside.top + inside.height - 16) << boxText(box);
                const RECT label{kx::kFilterLabel.x, kx::kFilterLabel.y, kx::kFilterLabel.x + 30,
                                 inside.top + inside.height + 16};
                RECT overlap{};
                EXPECT_FALSE(IntersectRect(&overlap, &label, &box)) << boxText(box);

                RedrawWindow(s.frameWindow, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                const kxtest::Capture shot = kxtest::captureClient(s.frameWindow);
                EXPECT_GT(shot.count(label, TQGETSYSCOLOR(kSkinLabelText)), 5)
                    << "the filter label's text";
            })
            .click(1);
        EXPECT_EQ(kxtest::runPicker(r, "", script).button, 1);
    }
}

TEST_F(PickerLayoutTest, FrameSizeFollowsTheClientSizeAndTheSystemMetrics) {
    PickRequest r = request();
    const int bw = captionWidth(kxtest::narrow(r.buttonCaptions)) + 40;
    const int dlg = GetSystemMetrics(SM_CXDLGFRAME);
    const int cap = GetSystemMetrics(SM_CYSMCAPTION);
    PickerScript script;
    script
        .then([&] {
            RECT frame{};
            GetWindowRect(session().frameWindow, &frame);
            EXPECT_EQ(frame.right - frame.left, bw + 214 + 2 * dlg);
            EXPECT_EQ(frame.bottom - frame.top, 246 + cap + 2 * dlg);
        })
        .click(1);
    kxtest::runPicker(r, "", script);
}

// A visible top-level owner at a given place.
class Owner {
public:
    Owner(int x, int y, int width, int height) {
        window_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~Owner() { DestroyWindow(window_); }
    // The destructor destroys the window, so a copy would destroy the same handle twice.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST_F(PickerLayoutTest, FrameIsCentredOnItsOwnerAndKeptOnTheScreen) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        const char* name;
        int x, y, w, h;  // owner
        std::string captions;
        // expected frame left/top from the frame size (fw, fh)
        int (*left)(int fw, int screenW);
        int (*top)(int fh, int screenH);
    };
    const Row rows[] = {
        {"centred on the owner", 100, 120, 600, 400, "Cancel|Open",
         [](int fw, int) { return 100 + (600 - fw) / 2; },
         [](int fh, int) { return 120 + (400 - fh) / 2; }},
        {"owner near the right and bottom edges: pushed back", screenW - 150, screenH - 100, 200,
         200, "Cancel|Open", [](int fw, int sw) { return sw - fw; },
         [](int fh, int sh) { return sh - fh; }},
        {"owner left of and above the screen: starts at 0", -500, -400, 300, 200, "Cancel|Open",
         [](int, int) { return 0; }, [](int, int) { return 0; }},
        {"frame wider than the screen: right edge on the screen", 0, 0, 200, 200,
         std::string(400, 'W') + "|Open", [](int fw, int sw) { return sw - fw; },
         [](int fh, int) { return (200 - fh) / 2 < 0 ? 0 : (200 - fh) / 2; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner(row.x, row.y, row.w, row.h);
        PickRequest r = request();
        r.owner = owner.get();
        r.buttonCaptions = kxtest::wide(row.captions);
        PickerScript script;
        script
            .then([&] {
                RECT frame{};
                GetWindowRect(session().frameWindow, &frame);
                const int fw = frame.right - frame.left;
                const int fh = frame.bottom - frame.top;
                EXPECT_EQ(frame.left, row.left(fw, screenW));
                EXPECT_EQ(frame.top, row.top(fh, screenH));
                EXPECT_EQ(GetWindow(session().frameWindow, GW_OWNER), owner.get());
                EXPECT_FALSE(IsWindowEnabled(owner.get()));
            })
            .click(1);
        kxtest::runPicker(r, "", script);
        EXPECT_TRUE(IsWindowEnabled(owner.get()));
    }
}

TEST_F(PickerLayoutTest, WithoutOwnerTheFrameIsCentredOnTheDesktop) {
    PickerScript script;
    script
        .then([&] {
            RECT desktop{}, frame{};
            GetWindowRect(GetDesktopWindow(), &desktop);
            GetWindowRect(session().frameWindow, &frame);
            const int fw = frame.right - frame.left;
            const int fh = frame.bottom - frame.top;
            // On a desktop 1920 wide that starts at 0, a frame of 300 sits at (1920 - 300) / 2 =
            // 810. Nothing is clamped in this case.
            EXPECT_EQ(frame.left, desktop.left + (desktop.right - desktop.left - fw) / 2);
            EXPECT_EQ(frame.top, desktop.top + (desktop.bottom - desktop.top - fh) / 2);
            EXPECT_EQ(session().ownerWindow, nullptr);
        })
        .click(1);
    EXPECT_EQ(kxtest::runPicker(request(), "", script).button, 1);
}

// The selection is the zero-based index in the combo box, with -1 for none. The items are the
// descriptions and the masks their partners; a description without a mask appears in neither.
struct FilterRow {
    const char* name;
    const char* filterList;
    const char* startMask;
    int selection;
    std::vector<std::string> items;
    std::vector<std::string> masks;  // elements 1.. of filterMasks
};

TEST_F(PickerLayoutTest, FilterFillAndStartSelection) {
    const FilterRow rows[] = {
        {"start mask matches the second entry",
         "All|*.*|Text|*.TXT",
         "*.TXT",
         1,
         {"All", "Text"},
         {"*.*", "*.TXT"}},
        {"the match is case-sensitive",
         "All|*.*|Text|*.TXT",
         "*.txt",
         -1,
         {"All", "Text"},
         {"*.*", "*.TXT"}},
        {"no entry matches", "All|*.*|Text|*.TXT", "*.DOC", -1, {"All", "Text"}, {"*.*", "*.TXT"}},
        {"first occurrence runs to the end of the mask",
         "Pictures|*.BMP;*.GIF",
         "*.GIF",
         0,
         {"Pictures"},
         {"*.BMP;*.GIF"}},
        {"first occurrence not at the end",
         "Pictures|*.GIF;*.BMP",
         "*.GIF",
         -1,
         {"Pictures"},
         {"*.GIF;*.BMP"}},
        {"the last matching entry wins",
         "A|*.TXT|B|*.TXT|C|*.*",
         "*.TXT",
         1,
         {"A", "B", "C"},
         {"*.TXT", "*.TXT", "*.*"}},
        {"a last description without mask is skipped",
         "All|*.*|Orphan",
         "*.*",
         0,
         {"All"},
         {"*.*"}},
        {"a trailing separator adds no entry", "All|*.*|", "*.*", 0, {"All"}, {"*.*"}},
        {"a lone description gives no entry", "Orphan", "*.*", -1, {}, {}},
        {"empty filter list", "", "*.*", -1, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.filterList = kxtest::wide(row.filterList);
        r.startSpec = kxtest::wide(folder.path() + row.startMask);
        PickerScript script;
        script
            .then([&] {
                const auto& s = session();
                EXPECT_EQ(s.filterSelection, row.selection);
                EXPECT_EQ(s.appliedFilter, row.selection);
                EXPECT_EQ(SendMessageA(s.filterCombo, CB_GETCURSEL, 0, 0), row.selection);
                ASSERT_EQ(SendMessageA(s.filterCombo, CB_GETCOUNT, 0, 0),
                          static_cast<LRESULT>(row.items.size()));
                for (std::size_t i = 0; i < row.items.size(); ++i) {
                    char text[64] = {};
                    SendMessageA(s.filterCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                    EXPECT_EQ(text, row.items[i]);
                    ASSERT_LT(i + 1, s.filterMasks.size());
                    EXPECT_EQ(kxtest::narrow(s.filterMasks[i + 1]), row.masks[i]);
                }
            })
            .click(1);
        kxtest::runPicker(r, "", script);
    }
}

TEST_F(PickerLayoutTest, StartSpecAndInitialNameFillTheSession) {
    struct Row {
        const char* name;
        std::string startSpec;
        std::string nameInOut;
        std::string filterMask, searchMask, folderName;
        std::string prefix;
        bool hasPrefix;
        std::string nameText;
    };
    const std::string dir = folder.path();
    const Row rows[] = {
        {"folder and mask", "C:\\DATA\\*.TXT", "", "*.TXT", "C:\\DATA\\*.*", "DATA", "", false, ""},
        {"folder only", "C:\\DATA\\", "plain", "*.*", "C:\\DATA\\*.*", "DATA", "", false, "plain"},
        {"drive root", "C:\\", "", "*.*", "C:\\*.*", "C:", "", false, ""},
        {"prefix and name", dir + "*.*", "C:\\DATA\\OLD.TXT|NEW", "*.*", dir + "*.*", "",
         "C:\\DATA\\OLD.TXT", true, "NEW"},
        {"only the first separator splits", dir + "*.*", "A|B|C", "*.*", dir + "*.*", "", "A", true,
         "B|C"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.startSpec = kxtest::wide(row.startSpec);
        r.nameMode = 1;
        PickerScript script;
        script
            .then([&] {
                const auto& s = session();
                EXPECT_EQ(kxtest::narrow(s.filterMask), row.filterMask);
                EXPECT_EQ(kxtest::narrow(s.searchMask), row.searchMask);
                if (!row.folderName.empty()) {
                    EXPECT_EQ(kxtest::narrow(s.currentFolderName), row.folderName);
                }
                EXPECT_EQ(kxtest::narrow(s.resultPrefix), row.prefix);
                EXPECT_EQ(s.hasResultPrefix != 0, row.hasPrefix);
                EXPECT_EQ(TQGETCTLTEXT(s.nameField), row.nameText);
            })
            .click(1);
        const kxtest::Picked result = kxtest::runPicker(r, row.nameInOut, script);
        EXPECT_EQ(result.nameText, row.nameText);
    }
}

TEST_F(PickerLayoutTest, PreviewPaneEndsAtTheUpperBoxesAndIsLeftOutWhenNoRoomRemains) {
    struct Row {
        const char* name;
        bool wide;
        int buttons;
        bool pane;
    };
    const Row rows[] = {
        {"three buttons, wide", true, 3, true},
        {"two buttons, narrow", false, 2, true},
        {"five buttons leave 23 pixels", true, 5, true},
        {"six buttons leave none", true, 6, false},
        {"fifty buttons", false, 50, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        r.previewLabel = kxtest::wide("Preview");
        if (row.wide) r.folderLabel = kxtest::wide("Folders");
        std::string captions = "Cancel";
        for (int k = 2; k <= row.buttons; ++k) captions += "|B" + std::to_string(k);
        r.buttonCaptions = kxtest::wide(captions);
        const int bw = captionWidth(captions) + 40;
        const int bx = row.wide ? 353 : 204;
        PickerScript script;
        script
            .then([&] {
                const auto& s = session();
                if (!row.pane) {
                    EXPECT_EQ(s.previewPane, nullptr);
                    return;
                }
                ASSERT_NE(s.previewPane, nullptr);
                EXPECT_EQ(kxtest::className(s.previewPane), "LEAD");
                EXPECT_EQ(style(s.previewPane), 0x50000000u);
                EXPECT_TRUE(exStyle(s.previewPane) & WS_EX_STATICEDGE);
                EXPECT_EQ(GetDlgCtrlID(s.previewPane), 0);
                const int top = 25 * row.buttons + 40;
                EXPECT_TRUE(sameBox(kxtest::clientBox(s.previewPane), bx, top, bw, 188 - top))
                    << boxText(kxtest::clientBox(s.previewPane));
                // Never in the Tab order.
                for (HWND window : s.TabOrderList) EXPECT_NE(window, s.previewPane);
            })
            .click(1);
        EXPECT_EQ(kxtest::runPicker(r, "", script).button, 1);
    }
}

TEST_F(PickerLayoutTest, PreviewClassKeepsOneBrushAcrossPickers) {
    PickRequest r = request();
    r.previewLabel = kxtest::wide("Preview");
    PickerScript script;
    script.click(1);
    kxtest::runPicker(r, "", script);
    WNDCLASSEXA first{};
    first.cbSize = sizeof(WNDCLASSEXA);
    ASSERT_TRUE(GetClassInfoExA(session().instanceHandle, "LEAD", &first));
    const int before = kxtest::gdiObjectCount();
    for (int i = 0; i < 3; ++i) kxtest::runPicker(r, "", script);
    WNDCLASSEXA later{};
    later.cbSize = sizeof(WNDCLASSEXA);
    ASSERT_TRUE(GetClassInfoExA(session().instanceHandle, "LEAD", &later));
    EXPECT_EQ(later.hbrBackground, first.hbrBackground);
    EXPECT_EQ(GetObjectType(first.hbrBackground), static_cast<DWORD>(OBJ_BRUSH));
    LOGBRUSH brush{};
    ASSERT_TRUE(GetObjectA(first.hbrBackground, sizeof brush, &brush));
    EXPECT_EQ(brush.lbColor, RGB(223, 223, 223));
    EXPECT_EQ(kxtest::gdiObjectCount(), before);
}

}  // namespace
