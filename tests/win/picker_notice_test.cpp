// The file list's notice while its folder is read ("(reading the folder...)", "(the folder does
// not answer)") is no entry: clicks, double-clicks and keys neither select it nor copy it into
// the name field, and no button returns it, in single- and multi-select lists.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "api/settings.h"
#include "core/session.h"
#include "folders.h"
#include "scripted.h"
#include "worker/worker.h"

using kxtest::PickerScript;

namespace {

// Holds every folder search of the pickers made while it lives, as a folder that does not
// answer holds its read; released when it goes. The one place these tests reach the worker.
class HeldSearches {
public:
    HeldSearches() {
        session().workerHook = [this](worker::Lane lane, const std::wstring&) {
            if (lane != worker::Lane::lists) return;
            ++held;
            WaitForSingleObject(open_, INFINITE);
            ++released_;
        };
    }
    ~HeldSearches() {
        session().workerHook = nullptr;
        SetEvent(open_);
        // The event is closed only once every held search has woken from it.
        const DWORD start = GetTickCount();
        while (released_ < held && GetTickCount() - start < 5000) Sleep(5);
        CloseHandle(open_);
    }
    HeldSearches(const HeldSearches&) = delete;
    HeldSearches& operator=(const HeldSearches&) = delete;
    std::atomic<int> held{0};

private:
    HANDLE open_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> released_{0};
};

constexpr UINT_PTR kNoAnswerTimer = 3;  // the frame's timer that gives up on a search

std::string windowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class PickerNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("notice", {"a.txt", "b.txt"});
    }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("Notice");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.nameLabel = kxtest::wide("Name");
        r.nameMode = 1;
        return r;
    }
    kxtest::TempFolder folder;
};

TEST_F(PickerNoticeTest, NoticeIsNeverSelectedCopiedOrReturned) {
    struct Row {
        const char* name;
        bool multi;
        bool noAnswer;  // the later notice, after the search has not answered
        void (*act)(PickerScript&);
    };
    const Row rows[] = {
        {"double-click", false, false,
         [](PickerScript& s) { s.doubleClickEntry(kxtest::fileList, 0); }},
        {"click, then Enter", false, false,
         [](PickerScript& s) { s.selectEntry(kxtest::fileList, 0).key(VK_RETURN); }},
        {"Down, then Enter", false, false, [](PickerScript& s) { s.key(VK_DOWN).key(VK_RETURN); }},
        {"no answer: double-click", false, true,
         [](PickerScript& s) { s.doubleClickEntry(kxtest::fileList, 0); }},
        {"multi-select: click", true, false,
         [](PickerScript& s) { s.selectEntry(kxtest::fileList, 0); }},
        {"multi-select: Space, then double-click", true, false,
         [](PickerScript& s) { s.key(VK_SPACE).doubleClickEntry(kxtest::fileList, 0); }},
        {"multi-select, no answer: click, then Enter", true, true,
         [](PickerScript& s) { s.selectEntry(kxtest::fileList, 0).key(VK_RETURN); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeldSearches searches;
        if (row.multi) settings::pickMulti(1);
        std::string notice, nameAfter;
        int selectedAfter = -1;
        PickerScript script;
        script.then([&] {
            const auto& s = session();
            if (row.noAnswer) SendMessageA(s.frameWindow, WM_TIMER, kNoAnswerTimer, 0);
            notice = kxtest::listText(s.fileList, 0);
            SetFocus(s.fileList);
        });
        row.act(script);
        script.then([&] {
            const auto& s = session();
            selectedAfter = row.multi
                                ? static_cast<int>(SendMessageA(s.fileList, LB_GETSELCOUNT, 0, 0))
                                : static_cast<int>(SendMessageA(s.fileList, LB_GETCURSEL, 0, 0));
            nameAfter = windowText(s.nameField);
        });
        script.click(2);
        const kxtest::Picked result = kxtest::runPicker(request(), "typed", script);
        EXPECT_EQ(searches.held, 1) << "the picker ran while its search was held";
        EXPECT_EQ(notice,
                  row.noAnswer ? "(the folder does not answer)" : "(reading the folder...)");
        EXPECT_EQ(selectedAfter, row.multi ? 0 : LB_ERR) << "the notice is not selected";
        EXPECT_EQ(nameAfter, "typed") << "the notice is not copied into the name field";
        EXPECT_EQ(result.button, 2);
        EXPECT_EQ(result.chosenPath, "");
        EXPECT_EQ(result.nameText, "typed");
    }
}

}  // namespace
