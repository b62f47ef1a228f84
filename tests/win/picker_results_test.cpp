// What the loaded DLL returns as a host sees it: in name mode 2 every entry, also of names that
// read alike, returns (and previews) its own file; button 2 with a prefix and no file selected
// returns the prefix, the host's own path.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "kx32dl20.h"
#include "listframe.h"
#include "pixels.h"
#include "scripted.h"

using dllhost::contentAt;
using dllhost::dllFileList;
using dllhost::dllFrame;
using kxtest::PickerScript;
using Names = std::vector<std::string>;

namespace {

struct Picked {
    int32_t button = -1;
    std::string chosen;
    std::string name;
};

// Splits a multi-select result: each path is followed by "|".
Names paths(const std::string& result) {
    Names out;
    std::size_t start = 0;
    for (std::size_t bar; (bar = result.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(result.substr(start, bar - start));
    EXPECT_EQ(start, result.size()) << "the last path is followed by | too";
    return out;
}

PickerScript& pressButton(PickerScript& script, int k) {
    return script.then(
        [k] { PostMessageA(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + k), BM_CLICK, 0, 0); });
}

class PickerResultsTest : public dllhost::PickerHostTest {
protected:
    struct Call {
        std::string start;
        std::string previewLabel;
        std::string nameLabel = "Name";
        int32_t nameMode = 2;
        std::string nameInOut;
    };
    Picked pick(const Call& call, const PickerScript& script) {
        using kx32dl20::text;
        Picked picked;
        kx32dl20::Variable chosen(""), name(call.nameInOut);
        kxtest::runScripted(script, [&] {
            picked.button =
                pick_(nullptr, text(call.start), text("Pick"), text("All|*.*"), text("Cancel|Open"),
                      text("Files"), text(""), text("Filter"), text(call.previewLabel),
                      text(call.nameLabel), call.nameMode, &chosen.value, &name.value);
        });
        picked.chosen = chosen.str();
        picked.name = name.str();
        return picked;
    }
    void multiSelectNext() {
        auto multi = dllhost::procedure<dllhost::OneShotExport>(module_, "KXPICKMULTI");
        ASSERT_NE(multi, nullptr);
        multi(1);
    }
};

// a.bmp and a.jpg both list as "a"; each holds a text of its own, so a path shows which file
// it opens.
TEST_F(PickerResultsTest, NameModeTwoReturnsEachEntrysOwnFile) {
    kxtest::TempFolder dir{"twins"};
    dir.write("a.bmp", "the bitmap");
    dir.write("a.jpg", "the photo");
    dir.write("z.txt", "the text");
    const std::set<std::string> all = {"the bitmap", "the photo", "the text"};
    for (const char* mask : {"*.*", "*.BMP;*.JPG;*.TXT"}) {
        SCOPED_TRACE(mask);
        Call call;
        call.start = dir.path() + mask;
        Names listed;
        std::set<std::string> opened;
        for (int i = 0; i < 3; ++i) {
            PickerScript script;
            script.then([&] { listed = kxtest::listTexts(dllFileList()); });
            script.selectEntry(dllFileList, i);
            pressButton(script, 2);
            const Picked picked = pick(call, script);
            EXPECT_EQ(picked.button, 2);
            EXPECT_NE(contentAt(picked.chosen), "<no file>") << picked.chosen;
            opened.insert(contentAt(picked.chosen));
        }
        EXPECT_EQ(listed, (Names{"a", "a", "z"})) << "the written case: both entries read a";
        EXPECT_EQ(opened, all) << "three entries, three files";

        multiSelectNext();
        PickerScript script;
        // The fill selected the first entry; each click toggles one.
        script.then([] { PostMessageA(dllFileList(), LB_SETSEL, FALSE, -1); });
        for (int i = 0; i < 3; ++i) script.selectEntry(dllFileList, i);
        pressButton(script, 2);
        const Picked picked = pick(call, script);
        std::set<std::string> selected;
        for (const std::string& path : paths(picked.chosen)) selected.insert(contentAt(path));
        EXPECT_EQ(selected, all) << picked.chosen;
    }
}

// The preview shows the selected entry's own picture; with the name field the picker returns
// its folder and mask followed by that entry's extension.
TEST_F(PickerResultsTest, NameModeTwoPreviewsTheEntrysOwnPicture) {
    kxtest::TempFolder dir{"twinpics"};
    using namespace kxtest::pictures;
    const COLORREF red = RGB(220, 20, 20), blue = RGB(20, 20, 220);
    ASSERT_TRUE(encode(dir.path() + "a.bmp", GUID_ContainerFormatBmp,
                       {bgr24(40, 30, [&](UINT, UINT) { return red; })}, nullptr));
    ASSERT_TRUE(encode(dir.path() + "a.png", GUID_ContainerFormatPng,
                       {bgr24(40, 30, [&](UINT, UINT) { return blue; })}, nullptr));
    Call call;
    call.start = dir.path() + "*.*";
    call.previewLabel = "Preview";
    COLORREF shown[2] = {CLR_INVALID, CLR_INVALID};
    PickerScript script;
    for (int i = 0; i < 2; ++i) {
        script.selectEntry(dllFileList, i);
        script.then(
            [&shown, i] {
                HWND pane = FindWindowExA(dllFrame(), nullptr, "LEAD", nullptr);
                RECT client{};
                GetClientRect(pane, &client);
                shown[i] = kxtest::captureClient(pane).pixel(client.right / 2, client.bottom / 2);
            },
            400);
    }
    pressButton(script, 2);
    const Picked picked = pick(call, script);
    EXPECT_TRUE(kxtest::nearColour(shown[0], red, 8)) << std::hex << shown[0];
    EXPECT_TRUE(kxtest::nearColour(shown[1], blue, 8)) << std::hex << shown[1];
    EXPECT_EQ(picked.chosen, dir.path() + "*.*.png");
}

// Button 2 with a prefix ("C:\DATA\OLD.TXT|NEW") and no file selected returns the prefix as the
// host gave it; a selected file replaces it; without a prefix an empty list returns no path.
TEST_F(PickerResultsTest, ButtonTwoWithAPrefixAndNoSelectionReturnsThePrefix) {
    kxtest::TempFolder files{"prefixed"};
    files.write("photo.jpg", "the photo");
    files.write("zebra.txt", "the zebra");
    kxtest::TempFolder empty{"prefixempty"};
    const std::string prefix = "C:\\DATA\\OLD.TXT";
    struct Row {
        const char* name;
        std::string start;
        int32_t nameMode;
        std::string nameLabel;
        std::string nameInOut;
        bool deselect;
        std::string chosen;  // "" : no path; otherwise the exact path, or a file's content
        bool isContent;
    };
    const Row rows[] = {
        {"empty list", empty.path() + "*.*", 1, "Name", prefix + "|NEW", false, prefix, false},
        {"nothing selected", files.path() + "*.*", 1, "Name", prefix + "|NEW", true, prefix, false},
        {"path label, nothing selected", files.path() + "*.*", 0, "Path", prefix + "|NEW", true,
         prefix, false},
        {"no name field, nothing selected", files.path() + "*.*", 0, "", prefix + "|NEW", true,
         prefix, false},
        {"name mode 2, nothing selected", files.path() + "*.*", 2, "Name", prefix + "|NEW", true,
         prefix, false},
        {"a selected file replaces the prefix", files.path() + "*.*", 1, "Name", prefix + "|NEW",
         false, "the photo", true},
        {"name mode 2, the prefix names an entry", files.path() + "*.*", 2, "Name",
         files.path() + "zebra|NEW", true, "the zebra", true},
        {"empty list, no prefix", empty.path() + "*.*", 1, "Name", "NEW", false, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Call call;
        call.start = row.start;
        call.nameMode = row.nameMode;
        call.nameLabel = row.nameLabel;
        call.nameInOut = row.nameInOut;
        PickerScript script;
        if (row.deselect)
            script.then(
                [] { PostMessageA(dllFileList(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0); });
        pressButton(script, 2);
        const Picked picked = pick(call, script);
        EXPECT_EQ(picked.button, 2);
        if (row.isContent) {
            EXPECT_EQ(contentAt(picked.chosen), row.chosen) << picked.chosen;
        } else {
            EXPECT_EQ(picked.chosen, row.chosen);
        }
        EXPECT_EQ(picked.name, "NEW");
    }
}

}  // namespace
