// The general library's list-box and combo-box shortcuts on real controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "general/general.h"

namespace {

// Owns a top-level window. DestroyWindow also destroys the child windows, so the controls made by
// the fixture need no owner of their own.
class Window {
public:
    explicit Window(HWND window) : window_(window) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (window_) DestroyWindow(window_);
    }
    HWND get() const { return window_; }

private:
    HWND window_;
};

constexpr LONG kSingle = LBS_NOTIFY;
constexpr LONG kMultiple = LBS_NOTIFY | LBS_MULTIPLESEL;
constexpr LONG kExtended = LBS_NOTIFY | LBS_EXTENDEDSEL;

class ListShortcuts : public ::testing::Test {
protected:
    // The host is created without WS_VISIBLE, so the tests show nothing on screen. Googletest
    // builds a new fixture for each test, so no control outlives its test.
    ListShortcuts()
        : host_(CreateWindowExA(0, "STATIC", "lists", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr)) {}

    // The style must not include LBS_SORT if indexes are to match: entries then stay in the order
    // added and index i holds "entry i".
    HWND makeList(LONG style, int entries) {
        HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VSCROLL | style, 0, 0, 200, 200,
                                    host_.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
        for (int i = 0; i < entries; ++i) addText(list, "entry " + std::to_string(i));
        return list;
    }

    HWND makeCombo(int items) {
        HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200,
                                     host_.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
        for (int i = 0; i < items; ++i) {
            const std::string text = "item " + std::to_string(i);
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return combo;
    }

    static void addText(HWND list, const std::string& text) {
        // A list box that holds strings copies the text during the call, so a pointer into a
        // temporary string is enough.
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // The entries the list itself reports as selected, read without the shortcuts.
    static std::vector<int> selectedEntries(HWND list) {
        std::vector<int> selected;
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // In a multiple-selection list LB_GETCURSEL reports the focused entry, selected or not, so
        // such lists are asked about each entry with LB_GETSEL. That message returns a negative
        // value on error, hence the test for greater than zero.
        const bool multi = GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
        for (int i = 0; i < count; ++i) {
            const bool on = multi ? SendMessageA(list, LB_GETSEL, i, 0) > 0
                                  : SendMessageA(list, LB_GETCURSEL, 0, 0) == i;
            if (on) selected.push_back(i);
        }
        return selected;
    }

    // Multiple-selection lists get all the entries and then the caret, set last so that the
    // selecting messages cannot decide where it ends. A negative caret leaves it alone. A
    // single-selection list takes just the first entry and ignores the caret.
    static void setSelection(HWND list, const std::vector<int>& entries, int caret) {
        if (GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            for (int entry : entries) SendMessageA(list, LB_SETSEL, TRUE, entry);
            if (caret >= 0) SendMessageA(list, LB_SETCARETINDEX, caret, FALSE);
        } else if (!entries.empty()) {
            SendMessageA(list, LB_SETCURSEL, entries.front(), 0);
        }
    }

    Window host_;  // its child controls go with it
};

TEST_F(ListShortcuts, SelectListBoxSelectsOneEntryOrChangesNothing) {
    struct Row {
        const char* name;
        LONG style;
        int entries;
        std::vector<int> before;
        int index;
        std::vector<int> after;
        int reported;
    };
    // An index outside the list must leave both selection and caret alone. With 1 and 4 selected
    // and the caret on 4, asking for index 6 of six entries changes nothing, and the reported
    // entry is 4, the caret's, not 1, the lowest.
    const Row rows[] = {
        {"single: first", kSingle, 5, {}, 0, {0}, 0},
        {"single: last", kSingle, 5, {1}, 4, {4}, 4},
        {"single: one past the last", kSingle, 5, {2}, 5, {2}, 2},
        {"single: far past the last", kSingle, 5, {2}, 100000, {2}, 2},
        {"single: negative", kSingle, 5, {3}, -1, {3}, 3},
        {"single: empty list", kSingle, 0, {}, 0, {}, -1},
        {"multiple: clears the others", kMultiple, 6, {0, 3, 5}, 2, {2}, 2},
        {"multiple: one past the last", kMultiple, 6, {1, 4}, 6, {1, 4}, 4},
        {"multiple: negative", kMultiple, 6, {1}, -1, {1}, 1},
        {"multiple: empty list", kMultiple, 0, {}, 0, {}, -1},
        {"extended: clears the others", kExtended, 6, {1, 2}, 5, {5}, 5},
        {"extended: one past the last", kExtended, 6, {3}, 6, {3}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND list = makeList(row.style, row.entries);
        // The caret goes on the last of the entries selected beforehand, which is the entry the
        // out-of-range rows expect to be reported.
        setSelection(list, row.before, row.before.empty() ? -1 : row.before.back());
        SELECTLISTBOX(list, row.index);
        EXPECT_EQ(selectedEntries(list), row.after);
        EXPECT_EQ(GETCURSELLISTBOX(list), row.reported);
        // The caret is checked in multiple-selection lists alone. It must be on the newly selected
        // entry, or where it was if the index was refused.
        if (!row.after.empty() && row.style != kSingle) {
            EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), row.after.back());
        }
    }
}

TEST_F(ListShortcuts, GetCurSelInMultiSelectListPrefersTheSelectedCaret) {
    struct Row {
        const char* name;
        LONG style;
        std::vector<int> selected;
        int caret;
        int expected;
    };
    // A selected caret entry wins; otherwise the lowest selected entry is reported, not the
    // nearest. With 4 and 6 selected and the caret on 2 the answer is 4. With nothing selected it
    // is -1, even though the caret is on 3.
    const Row rows[] = {
        {"nothing selected", kMultiple, {}, 3, -1},
        {"caret on a selected entry", kMultiple, {1, 3, 6}, 3, 3},
        {"caret on an unselected entry", kMultiple, {4, 6}, 2, 4},
        {"caret after the selected entry", kMultiple, {0}, 7, 0},
        {"extended: caret selected", kExtended, {2, 5}, 5, 5},
        {"extended: caret unselected", kExtended, {5, 6}, 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND list = makeList(row.style, 8);
        setSelection(list, row.selected, -1);
        SendMessageA(list, LB_SETCARETINDEX, row.caret, FALSE);
        EXPECT_EQ(GETCURSELLISTBOX(list), row.expected);
    }
}

TEST_F(ListShortcuts, GetTextListBoxGivesTheExactBytes) {
    std::string highBytes;
    // The counter is an int because a byte-sized one could never pass 0xFF, and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b) highBytes += static_cast<char>(b);
    std::string longest;
    for (int i = 0; i < 255; ++i) longest += static_cast<char>('a' + i % 26);
    // The escape in "\x84rger" ends at the r, which is no hexadecimal digit. The set covers an
    // empty text, outer spaces, 128 high bytes, 255 characters and a control character.
    const std::string texts[] = {"plain", "",         "  padded  ", highBytes,
                                 longest, "\x84rger", "x|\x0B"};

    HWND list = makeList(kSingle, 0);
    for (const std::string& text : texts) addText(list, text);
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GETTEXTLISTBOX(list, i), texts[i]);
    }
    for (int bad : {-1, static_cast<int>(std::size(texts)), 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GETTEXTLISTBOX(list, bad), "");
    }
}

TEST_F(ListShortcuts, GetTextListBoxOfAListWithoutStringsIsEmpty) {
    HWND list = makeList(LBS_OWNERDRAWFIXED, 0);
    // Owner-drawn without LBS_HASSTRINGS, the list stores this number itself. LB_GETTEXT would
    // then copy the number instead of text, and its bytes in memory would read as "DCBA".
    SendMessageA(list, LB_ADDSTRING, 0, 0x41424344);  // item data, not text
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(GETTEXTLISTBOX(list, 0), "");
}

TEST_F(ListShortcuts, ResetListBoxEmptiesTheList) {
    for (LONG style : {kSingle, kMultiple}) {
        SCOPED_TRACE(style);
        HWND list = makeList(style, 7);
        // An entry is selected first, so the reset has a selection to clear as well as entries.
        SELECTLISTBOX(list, 3);
        RESETLISTBOX(list);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(GETCURSELLISTBOX(list), -1);
    }
}

TEST_F(ListShortcuts, SetListBoxItemHeightSetsPositiveHeightsOnly) {
    struct Row {
        int height;
        int expected;
    };
    HWND list = makeList(kSingle, 3);
    // The rows share one list and run in order: 0 and -5 must leave the 40 set by the row before
    // them, so moving rows changes the expected values.
    const Row rows[] = {{23, 23}, {16, 16}, {1, 1}, {40, 40}, {0, 40}, {-5, 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        SETLISTBOXITEMHEIGHT(list, row.height);
        EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), row.expected);
    }
}

TEST_F(ListShortcuts, ComboSelectsItemsInRangeOnly) {
    HWND combo = makeCombo(4);
    EXPECT_EQ(GETCURSELCOMBO(combo), -1);
    struct Row {
        int index;
        int expected;
    };
    // The selection carries over from row to row. After 3 is chosen, the indexes 4, -1 and 1 << 30
    // must all leave it there. The -1 matters because CB_SETCURSEL itself takes -1 as a request to
    // clear the selection.
    const Row rows[] = {{2, 2}, {0, 0}, {3, 3}, {4, 3}, {-1, 3}, {1 << 30, 3}, {1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        SELECTCOMBO(combo, row.index);
        EXPECT_EQ(GETCURSELCOMBO(combo), row.expected);
        // Asking the control directly keeps an error in the setter from being hidden by a matching
        // one in the getter.
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), row.expected);
    }
    HWND empty = makeCombo(0);
    SELECTCOMBO(empty, 0);
    EXPECT_EQ(GETCURSELCOMBO(empty), -1);
}

// A control that failed to be created is a 0 handle; one torn down early is stale. Neither may
// read as "entry 0 selected".
TEST_F(ListShortcuts, MissingWindowsReportNothing) {
    HWND stale = makeList(kSingle, 3);
    // Entry 0 is selected before the window goes. SendMessageA returns 0 for an invalid handle,
    // which is also the index of the first entry, so a shortcut that passed the raw result on
    // would report 0 instead of -1.
    SendMessageA(stale, LB_SETCURSEL, 0, 0);
    DestroyWindow(stale);
    for (HWND list : {HWND{nullptr}, stale}) {
        SCOPED_TRACE(list == nullptr ? "null" : "destroyed");
        RESETLISTBOX(list);
        SELECTLISTBOX(list, 0);
        SETLISTBOXITEMHEIGHT(list, 16);
        SELECTCOMBO(list, 0);
        EXPECT_EQ(GETCURSELLISTBOX(list), -1);
        EXPECT_EQ(GETCURSELCOMBO(list), -1);
        EXPECT_EQ(GETTEXTLISTBOX(list, 0), "");
    }
}

}  // namespace
