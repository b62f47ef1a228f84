// A picker a keyboard and a screen-reader user can drive: the focus shows on every focusable
// control, and each label is a window of its own, named by its text, just before its control.
#include <gtest/gtest.h>

#include <string>

#include "core/session.h"
#include "folders.h"
#include "kx32dl20.h"
#include "pixels.h"
#include "scripted.h"
#include "skin/skinstate.h"

using kxtest::PickerScript;

namespace {

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("access", {"a.txt", "b.txt", "c.txt", {"sub\\"}});
    }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.filterList = kxtest::wide("All|*.*");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.folderLabel = kxtest::wide("Folders");
        r.filterLabel = kxtest::wide("Show");
        r.previewLabel = kxtest::wide("Preview");
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        return r;
    }
    kxtest::TempFolder folder;
};

HWND button(int k) { return GetDlgItem(kxtest::frameWindow(), KXPICK_ID_BUTTON_BASE + k); }

// Pixels of colour on the one-pixel border of box in picture.
int onBorder(const kxtest::Capture& picture, const RECT& box, COLORREF colour) {
    const RECT sides[] = {{box.left, box.top, box.right, box.top + 1},
                          {box.left, box.bottom - 1, box.right, box.bottom},
                          {box.left, box.top + 1, box.left + 1, box.bottom - 1},
                          {box.right - 1, box.top + 1, box.right, box.bottom - 1}};
    int n = 0;
    for (const RECT& side : sides) n += picture.count(side, colour);
    return n;
}

int borderLength(const RECT& box) {
    return 2 * (box.right - box.left) + 2 * (box.bottom - box.top) - 4;
}

RECT entryRect(HWND list, int index) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Escape moves the focus to button 1 and its ring shows, two pixels wide; the other button has
// none. Keys are real key messages through the picker's loop.
TEST_F(AccessTest, EscapeShowsTheFocusOnButtonOne) {
    PickerScript script;
    script.key(VK_ESCAPE)
        .then([] {
            ASSERT_EQ(GetFocus(), button(1));
            RECT face{};
            GetClientRect(button(1), &face);
            // The ring: inset 2, 2 pixels wide.
            const int outerW = face.right - 4, outerH = face.bottom - 4;
            const int ring = outerW * outerH - (outerW - 4) * (outerH - 4);
            const COLORREF cue = skin::palette::kFocusRing;
            EXPECT_GE(kxtest::captureClient(button(1)).count(face, cue), ring) << "button 1";
            EXPECT_LT(kxtest::captureClient(button(2)).count(face, cue), ring / 4) << "button 2";
        })
        .key(VK_TAB)
        .then([] {
            ASSERT_EQ(GetFocus(), button(2));
            RECT face{};
            GetClientRect(button(2), &face);
            const int outerW = face.right - 4, outerH = face.bottom - 4;
            const int ring = outerW * outerH - (outerW - 4) * (outerH - 4);
            const COLORREF cue = skin::palette::kFocusRing;
            EXPECT_GE(kxtest::captureClient(button(2)).count(face, cue), ring) << "moved on";
            EXPECT_LT(kxtest::captureClient(button(1)).count(face, cue), ring / 4) << "and left";
        })
        .click(1);
    EXPECT_EQ(kxtest::runPicker(request(), "", script).button, 1);
}

// In both lists the caret entry is framed in the skin's colour while the list has the focus;
// the frame follows the caret and goes when the focus leaves.
TEST_F(AccessTest, ListsFrameTheirCaretEntryWhileFocused) {
    struct Row {
        const char* name;
        HWND (*list)();
        int tabs;  // from button 1: button 2, then the file list, then the folder list
    };
    const Row rows[] = {{"file list", kxtest::fileList, 2}, {"folder list", kxtest::folderList, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const COLORREF cue = skin::palette::kListFocusRing;
        int start = -1;  // the caret before Down
        PickerScript script;
        script.key(VK_ESCAPE);
        for (int i = 0; i < row.tabs; ++i) script.key(VK_TAB);
        script
            .then([&] {
                ASSERT_EQ(GetFocus(), row.list());
                start = static_cast<int>(SendMessageA(row.list(), LB_GETCARETINDEX, 0, 0));
                ASSERT_LT(start + 1, kxtest::listCount(row.list()));
            })
            .key(VK_DOWN)
            .wait(100)
            .then([&] {
                HWND list = row.list();
                const int caret = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
                ASSERT_EQ(caret, start + 1);
                const kxtest::Capture picture = kxtest::captureClient(list);
                const RECT now = entryRect(list, caret), before = entryRect(list, start);
                EXPECT_EQ(onBorder(picture, now, cue), borderLength(now)) << "a whole frame";
                EXPECT_EQ(onBorder(picture, before, cue), 0) << "the old entry lost it";
            })
            .key(VK_TAB)
            .wait(100)
            .then([&] {
                HWND list = row.list();
                ASSERT_NE(GetFocus(), list);
                const RECT now = entryRect(list, start + 1);
                EXPECT_EQ(onBorder(kxtest::captureClient(list), now, cue), 0)
                    << "no frame without the focus";
            })
            .click(1);
        kxtest::runPicker(request(), "", script);
    }
}

// Each non-empty label is a static window with the label's text, just before its control in
// the window order (where accessibility layers look for a control's name); empty labels have
// none. The label windows draw what the frame's picture holds beneath them.
TEST_F(AccessTest, LabelsAreStaticWindowsJustBeforeTheirControls) {
    struct Row {
        const char* name;
        bool emptyPreviewLabel;
    };
    for (const Row row : {Row{"every label", false}, Row{"an empty preview label", true}}) {
        SCOPED_TRACE(row.name);
        PickRequest r = request();
        if (row.emptyPreviewLabel) r.previewLabel = kxtest::wide("");
        PickerScript script;
        script.then([&] {
            auto& s = session();
            struct Expected {
                const char* text;
                HWND control;
            };
            const Expected labelled[] = {{"Files", s.fileList},
                                         {"Folders", s.folderList},
                                         {"Show", s.filterCombo},
                                         {"Name", s.nameField},
                                         {"Preview", s.previewPane}};
            int statics = 0;
            for (HWND child = GetWindow(s.frameWindow, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if (lstrcmpiA(kxtest::className(child).c_str(), "Static") != 0 ||
                    child == s.nameField)
                    continue;
                ++statics;
                char text[64] = {};
                GetWindowTextA(child, text, sizeof text);
                bool known = false;
                for (const Expected& e : labelled) {
                    if (text != std::string(e.text)) continue;
                    known = true;
                    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), e.control) << text << " precedes it";
                }
                EXPECT_TRUE(known) << "a label window " << text;
                EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & SS_NOTIFY, 0) << "clicks go through";
                // It shows the frame's picture: some label-coloured text, as the frame drew it.
                const kxtest::Capture picture = kxtest::captureClient(child);
                RECT all{};
                GetClientRect(child, &all);
                EXPECT_LT(picture.count(all, skin::palette::kFace), all.right * all.bottom)
                    << text << " shows its text";
            }
            EXPECT_EQ(statics, row.emptyPreviewLabel ? 4 : 5);
            for (const Expected& e : labelled) {
                if (!e.control || (row.emptyPreviewLabel && e.control == s.previewPane)) continue;
                HWND before = GetWindow(e.control, GW_HWNDPREV);
                char text[64] = {};
                GetWindowTextA(before, text, sizeof text);
                EXPECT_EQ(text, std::string(e.text)) << "before the control of " << e.text;
            }
        });
        script.click(1);
        kxtest::runPicker(r, "", script);
    }
}

}  // namespace
