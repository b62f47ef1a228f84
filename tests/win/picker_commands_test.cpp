// The frame's window procedure in running pickers: buttons, results, Enter, Escape,
// double-clicks, filter changes, and the messages it answers itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/settings.h"
#include "core/session.h"
#include "folders.h"
#include "kx32dl20.h"
#include "platform/outside.h"
#include "scripted.h"

using kxtest::PickerScript;

namespace {

// Every test begins from a reset picker and a fresh folder of three files. The fill selects entry
// 0, so a.txt is the starting selection, and entries 1 and 2 are b.txt and c.txt in the checks
// below.
class PickerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("commands", {"a.txt", "b.txt", "c.txt"});
    }
    // Captions are numbered from 1, so Cancel is button 1, Open is 2 and Other is 3, the numbers
    // the tests compare with. A name label goes in only for a nonzero name mode; mode 0 leaves it
    // empty.
    PickRequest request(int nameMode = 0) const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("Commands");
        r.buttonCaptions = kxtest::wide("Cancel|Open|Other");
        r.fileLabel = kxtest::wide("Files");
        r.nameMode = nameMode;
        if (nameMode) r.nameLabel = kxtest::wide("Name");
        return r;
    }
    kxtest::TempFolder folder;
};

// Takes a function instead of a window handle because the script is built before the picker runs:
// the control is looked up when the step executes, not when it is added. The script is returned so
// that key steps can be chained on.
PickerScript& focus(PickerScript& script, HWND (*control)()) {
    return script.then([control] { SetFocus(control()); });
}

// Reads the session at the moment of the call, so its address can stand in a table of rows before
// the field exists.
HWND nameField() { return session().nameField; }
HWND filterCombo() { return session().filterCombo; }

// In a picker without name entry, Enter in the list counts as pressing Open.
TEST_F(PickerCommandsTest, EnterOnTheFileListEndsThePickerAsButtonTwo) {
    PickerScript script;
    // The selection starts on a.txt, so a single Down reaches b.txt, the path expected below.
    focus(script, kxtest::fileList).key(VK_DOWN).key(VK_RETURN);
    const kxtest::Picked result = kxtest::runPicker(request(), "", script);
    EXPECT_EQ(result.button, 2);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.chosenPath, folder.path() + "b.txt");
}

// Entries count from zero, so entry 2 is the third file, c.txt.
TEST_F(PickerCommandsTest, DoubleClickOnAFileEndsThePickerAsButtonTwo) {
    PickerScript script;
    script.doubleClickEntry(kxtest::fileList, 2);
    const kxtest::Picked result = kxtest::runPicker(request(), "", script);
    EXPECT_EQ(result.button, 2);
    EXPECT_EQ(result.chosenPath, folder.path() + "c.txt");
}

// With name entry on, the same keys do not end the picker: the selected name goes into the name
// field and into the session's text, and a separate click on button 1 has to end it.
TEST_F(PickerCommandsTest, EnterOnTheFileListInNameEntryModeCopiesTheName) {
    struct Row {
        const char* name;
        bool preview;
        int crossed;
    };
    // The previewCrossed flag is expected to be -1 when set and 0 when clear, so the check
    // compares exact values and not mere truth.
    const Row rows[] = {{"with preview: crossed", true, -1}, {"without preview", false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request(1);
        if (row.preview) r.previewLabel = kxtest::wide("Preview");
        PickerScript script;
        focus(script, kxtest::fileList).key(VK_DOWN).key(VK_RETURN);
        script
            .then([&] {
                const auto& s = session();
                EXPECT_EQ(s.pressedButton, 0);
                EXPECT_EQ(TQGETCTLTEXT(s.nameField), "b.txt");
                EXPECT_EQ(kxtest::narrow(s.nameText), "b.txt");
                EXPECT_EQ(s.previewCrossed, row.crossed);
            })
            .click(1);
        // Starts with the name "old" and ends through button 1, which does not read the field
        // back. Getting "b.txt" therefore shows that Enter itself replaced the stored name.
        const kxtest::Picked result = kxtest::runPicker(r, "old", script);
        EXPECT_EQ(result.button, 1);
        EXPECT_EQ(result.nameText, "b.txt");
    }
}

// Enter in the name field goes to button 2 and Escape goes to button 1 from each of the three
// controls. Both only place the focus, so pressedButton has to stay 0 until the script clicks.
TEST_F(PickerCommandsTest, EnterAndEscapeOnlyMoveTheFocus) {
    struct Row {
        const char* name;
        HWND (*from)();
        UINT key;
        int button;
    };
    const Row rows[] = {
        {"Enter in the name field", nameField, VK_RETURN, 2},
        {"Escape in the name field", nameField, VK_ESCAPE, 1},
        {"Escape in the file list", kxtest::fileList, VK_ESCAPE, 1},
        {"Escape in the filter box", filterCombo, VK_ESCAPE, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickerScript script;
        focus(script, row.from).key(row.key);
        script
            .then([&] {
                // The handles are indexed by button number, with slot 0 not standing for a button,
                // so row.button is used without subtracting one.
                EXPECT_EQ(GetFocus(), session().buttonHandles[row.button]);
                EXPECT_EQ(session().pressedButton, 0);
            })
            .click(1);
        EXPECT_EQ(kxtest::runPicker(request(1), "", script).button, 1);
    }
}

// The chosen path is returned whichever button ends the picker, but text typed into the name field
// is taken over only from button 2 on. Button 1 gives back the name the host passed in.
TEST_F(PickerCommandsTest, OnlyButtonsFromTwoOnComposeTheResults) {
    struct Row {
        int button;
        std::string name;
    };
    const Row rows[] = {{1, "start"}, {2, "typed"}, {3, "typed"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        PickerScript script;
        script.selectEntry(kxtest::fileList, 1);
        // Changes the control alone and not the session, so "typed" can reach the result only if
        // the ending button reads the field.
        script.then([] { SetWindowTextA(session().nameField, "typed"); });
        script.click(row.button);
        const kxtest::Picked result = kxtest::runPicker(request(1), "start", script);
        EXPECT_EQ(result.button, row.button);
        EXPECT_EQ(result.chosenPath, folder.path() + "b.txt");
        EXPECT_EQ(result.nameText, row.name);
    }
}

TEST_F(PickerCommandsTest, PrefixAndHiddenExtensionMakeTheResultPath) {
    // Other.JPG sorts ahead of Photo.JPG, so it is entry 0 and the file selected by the fill. That
    // is why rows without a deselect step expect Other.JPG.
    const auto photos = kxtest::makeFolder("photos", {"Photo.JPG", "Other.JPG"});
    // No entry means no selection, which leaves the prefix as the sole source of a path.
    const auto empty = kxtest::makeFolder("empty", {});
    const std::string p = photos.path();
    struct Row {
        const char* name;
        std::string start;
        std::string nameInOut;
        int nameMode;
        bool deselect;
        std::string path;
    };
    const Row rows[] = {
        // With no file selected the host's prefix is returned as the host gave it: it is the
        // host's own path, no file of the list, and gets no extension of an entry.
        {"prefix and no file listed", empty.path() + "*.*", "C:\\OLD\\X.TXT|new", 1, false,
         "C:\\OLD\\X.TXT"},
        {"prefix of a file not listed, no selection", p + "*.*", "C:\\OLD\\X|new", 2, true,
         "C:\\OLD\\X"},
        {"prefix of a listed file, no selection, hidden extension", p + "*.*", p + "Photo|new", 2,
         true, p + "Photo.JPG"},
        {"a selected file replaces the prefix", p + "*.*", "C:\\OLD\\X|new", 2, false,
         p + "Other.JPG"},
        {"the prefix selects its own file", folder.path() + "*.*", folder.path() + "c.txt|new", 1,
         false, folder.path() + "c.txt"},
        {"no prefix, hidden extension", p + "*.*", "new", 2, false, p + "Other.JPG"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request(row.nameMode);
        r.startSpec = kxtest::wide(row.start);
        PickerScript script;
        if (row.deselect) {
            // An index of -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so the
            // frame is not notified and has to notice the missing selection when the button is
            // pressed.
            script.then([] { SendMessageA(session().fileList, LB_SETCURSEL, -1, 0); });
        }
        script.click(2);
        const kxtest::Picked result = kxtest::runPicker(r, row.nameInOut, script);
        EXPECT_EQ(result.button, 2);
        EXPECT_EQ(result.chosenPath, row.path);
        // The same name comes back in all rows, which shows that the part before the bar was split
        // off and does not leak into the name.
        EXPECT_EQ(result.nameText, "new");
    }
}

// Clicks queued behind the one that ends the picker find it closed: the results are those of
// the first press.
TEST_F(PickerCommandsTest, CommandsQueuedBehindTheEndingButtonChangeNothing) {
    // Zebra.JPG is there to be the wrong answer: a selection change handled after the ending click
    // would put it in the result instead of Photo.JPG.
    const auto photos = kxtest::makeFolder("queued", {"Photo.JPG", "Zebra.JPG"});
    const std::string p = photos.path();
    struct Row {
        const char* name;
        int first;
        // The button clicked second, or 0 to post WM_CLOSE to the frame instead.
        int later;
        std::string path;  // "" : no file expected
    };
    // Cancel expects the bare Photo because the hidden extension is added back only from button 2
    // on; the rows that begin with Open expect Photo.JPG.
    const Row rows[] = {
        {"Open twice", 2, 2, p + "Photo.JPG"},
        {"Open, then Other", 2, 3, p + "Photo.JPG"},
        {"Cancel, then Open", 1, 2, p + "Photo"},
        {"Open, then a close request", 2, 0, p + "Photo.JPG"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickRequest r = request(2);  // names shown without their extension
        r.startSpec = kxtest::wide(p + "*.*");
        PickerScript script;
        // Everything is posted from one step, so the later messages are already waiting when the
        // first click is handled. Sending them instead would run each to its end before the next
        // was queued.
        script.then([&] {
            const auto& s = session();
            PostMessageA(s.buttonHandles[row.first], BM_CLICK, 0, 0);
            if (row.later) {
                PostMessageA(s.buttonHandles[row.later], BM_CLICK, 0, 0);
            } else {
                PostMessageA(s.frameWindow, WM_CLOSE, 0, 0);
            }
            // A selection change queued behind them too.
            PostMessageA(s.fileList, LB_SETCURSEL, 1, 0);
            // The notification is posted by hand because setting the selection by message does not
            // produce one.
            PostMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(s.fileList));
        });
        const kxtest::Picked result = kxtest::runPicker(r, "typed", script);
        EXPECT_EQ(result.button, row.first);
        EXPECT_EQ(result.chosenPath, row.path);
        EXPECT_EQ(result.nameText, "typed");
        // Only the paths ended by Open name a real file; Cancel's path lacks the extension, so
        // looking it up on disk would fail.
        if (row.first != 1) {
            EXPECT_NE(GetFileAttributesA(result.chosenPath.c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

// With a preview and name mode 2 together, the result is built from the search mask and not from
// the selected name: the folder, then "*.J*", then the extension hidden from Photo.JPG, which
// gives "*.J*.JPG".
TEST_F(PickerCommandsTest, PreviewWithNameEntryReturnsTheMaskWithTheHiddenExtension) {
    const auto photos = kxtest::makeFolder("masked", {"Photo.JPG"});
    PickRequest r = request(2);
    r.previewLabel = kxtest::wide("Preview");
    r.startSpec = kxtest::wide(photos.path() + "*.J*");
    PickerScript script;
    script.click(2);
    const kxtest::Picked result = kxtest::runPicker(r, "", script);
    EXPECT_EQ(result.chosenPath, photos.path() + "*.J*.JPG");
}

// Each selected path is followed by a bar, the last one included, so even a single file comes back
// as "a.txt|". With nothing selected the tracked path is returned without a bar, and a caller can
// tell the two apart by it.
TEST_F(PickerCommandsTest, MultiSelectJoinsEverySelectedPath) {
    const auto four = kxtest::makeFolder("multi", {"a.txt", "b.txt", "c.txt", "d.txt"});
    const std::string p = four.path();
    struct Row {
        const char* name;
        std::vector<int> toggle;  // entries clicked after the fill selected entry 0
        std::string path;
    };
    const Row rows[] = {
        {"three selected", {1, 3}, p + "a.txt|" + p + "b.txt|" + p + "d.txt|"},
        {"one selected", {}, p + "a.txt|"},
        {"none selected: what the tracking left", {0}, p + "a.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The request is made inside the loop because a picker uses it up; made once before the
        // loop, it would leave the second and third rows with a single-select list.
        settings::pickMulti(1);
        PickRequest r = request();
        r.startSpec = kxtest::wide(p + "*.*");
        PickerScript script;
        script.then([] {
            EXPECT_EQ(session().multiSelect, 1);
            EXPECT_TRUE(GetWindowLongA(session().fileList, GWL_STYLE) & LBS_MULTIPLESEL);
        });
        // A click in a multiple-selection list toggles its entry. Entry 0 is already selected, so
        // clicking 1 and 3 gives a, b and d, while clicking 0 leaves nothing selected.
        for (int entry : row.toggle) script.selectEntry(kxtest::fileList, entry);
        script.click(2);
        const kxtest::Picked result = kxtest::runPicker(r, "", script);
        EXPECT_EQ(result.button, 2);
        EXPECT_EQ(result.chosenPath, row.path);
    }
    EXPECT_EQ(settings::pickMulti(0), 0) << "the request was consumed";
}

using kxtest::chooseFilter;

// The filter list holds pairs of caption and mask, so its six parts make entries 0, 1 and 2. What
// decides about a refill is the entry number and not the mask: entries 1 and 2 share *.TXT, yet
// moving between them searches again.
TEST_F(PickerCommandsTest, FilterChangeRefillsUnlessTheEntryIsInForce) {
    const auto mixed = kxtest::makeFolder("mixed", {"a.txt", "b.jpg"});
    PickRequest r = request();
    r.startSpec = kxtest::wide(mixed.path() + "*.*");
    r.filterList = kxtest::wide("All|*.*|Text|*.TXT|Also text|*.TXT");
    PickerScript script;
    script
        .then([&] {
            EXPECT_EQ(session().appliedFilter, 0);
            EXPECT_EQ(kxtest::listCount(session().fileList), 2);
            chooseFilter(1);
            const auto& s = session();
            EXPECT_EQ(kxtest::narrow(s.filterMask), "*.TXT");
            EXPECT_EQ(s.appliedFilter, 1);
            EXPECT_EQ(kxtest::narrow(s.fileMask), mixed.path() + "*.TXT");
            EXPECT_EQ(kxtest::listCount(s.fileList), 1);
            // The new file is the probe: the count stays at 1 as long as the folder is not
            // searched again, and c.txt appears only after a real refill.
            mixed.add("c.txt");
            chooseFilter(1);  // in force already: no refill
            EXPECT_EQ(kxtest::listCount(s.fileList), 1);
            chooseFilter(2);  // same mask, other entry: refilled
            EXPECT_EQ(s.appliedFilter, 2);
        })
        .then(
            [&] {
                // The folder's last search showed at once; the new one found c.txt.
                EXPECT_EQ(kxtest::listTexts(session().fileList),
                          (std::vector<std::string>{"a.txt", "c.txt"}));
            },
            300)
        .click(1);
    kxtest::runPicker(r, "", script);
}

TEST_F(PickerCommandsTest, ButtonNumberIsKeptInOneByte) {
    PickerScript script;
    // Button ids here lie 4 above the button numbers, so this command stands for button 300. Kept
    // in one byte, that is 300 - 256 = 44.
    script.then([] { PostMessageA(session().frameWindow, WM_COMMAND, MAKEWPARAM(4 + 300, 0), 0); });
    EXPECT_EQ(kxtest::runPicker(request(), "", script).button, 300 & 0xFF);
}

// A plain window to hand the procedure as its frame, outside any picker.
class Window {
public:
    Window() {
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    ~Window() { DestroyWindow(window_); }
    // The destructor destroys the handle, so a copy would destroy the same window twice.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Takes the quit message out of the queue as well as reporting it, so one check cannot see the
// quit of the previous command and none is left to end a later message loop.
bool quitPosted() {
    MSG message;
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// A buttonIdBase of 0 stands for a frame whose controls are not made yet. Commands arriving in
// that state must neither record a button nor post a quit, although their ids would otherwise
// match a button, the list or the filter box.
TEST_F(PickerCommandsTest, CommandsBeforeTheButtonsExistAreIgnored) {
    Window frame;
    auto& s = session();
    s.buttonIdBase = 0;
    s.pressedButton = 0;
    for (WPARAM command : {MAKEWPARAM(6, BN_CLICKED), MAKEWPARAM(5, BN_CLICKED),
                           MAKEWPARAM(1, LBN_DBLCLK), MAKEWPARAM(3, CBN_SELCHANGE)}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(KXGETDIRLIST(frame.get(), WM_COMMAND, command, 0), 0);
        EXPECT_EQ(s.pressedButton, 0);
        EXPECT_FALSE(quitPosted());
    }
}

// Calls the procedure directly on a plain window, so the return values seen are its own answers
// and not those of a running message loop.
TEST_F(PickerCommandsTest, MessagesTheProcedureAnswersItself) {
    Window frame;
    auto& s = session();
    // A length of 0 means that no title is scrolling, so the timer message below has to leave the
    // position and the caption as they are.
    s.marqueeLength = 0;
    s.captionText = kxtest::wide("kept");
    HDC dc = GetDC(frame.get());
    // The hollow brush and the transparent mode belong together: with both, a button's background
    // leaves what the frame painted visible.
    const LRESULT brush =
        KXGETDIRLIST(frame.get(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(frame.get(), dc);

    EXPECT_EQ(KXGETDIRLIST(frame.get(), WM_TIMER, 7, 0), 1) << "any timer id";
    EXPECT_EQ(s.marqueePos, 0) << "no marquee: a tick changes nothing";
    EXPECT_EQ(kxtest::narrow(s.captionText), "kept");
    EXPECT_EQ(KXGETDIRLIST(frame.get(), WM_NCPAINT, 1, 0), 1);
    EXPECT_EQ(KXGETDIRLIST(frame.get(), WM_NCACTIVATE, TRUE, 0), 1);
    // The active state is stored as -1 and the inactive one as 0, so the value is compared
    // exactly.
    EXPECT_EQ(s.captionActive, -1);
    EXPECT_EQ(KXGETDIRLIST(frame.get(), WM_NCACTIVATE, FALSE, 0), 1);
    EXPECT_EQ(s.captionActive, 0);
}

}  // namespace
