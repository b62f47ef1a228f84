// Index keys in the Japanese page, in a picker of the real DLL called as a host calls KXPICKF: a
// key whose double-byte characters have the trail bytes of "\" and "|" is listed, and the path a
// button returns opens the file it names. The suite runs under that page in a prefix of its own
// (KX_EXPECT_ACP=932); under any other page it has nothing to check and is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "indexfile.h"
#include "kx32dl20.h"
#include "listframe.h"
#include "scripted.h"

using kxtest::PickerScript;
using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

const std::string kSo = "\x83\x5C";    // katakana SO, trail byte "\"
const std::string kHyou = "\x95\x5C";  // kanji HYOU, trail byte "\"
const std::string kPo = "\x83\x7C";    // katakana PO, trail byte "|"
const std::string kJi = "\x8E\xA6";    // kanji JI

// The fixture helpers split paths at the byte of "\\"; these names are made by the platform's own
// ANSI calls, which read them by characters of the page.
void makeFile(const std::string& path, const std::string& content) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

class DoubleByteKeysTest : public dllhost::PickerHostTest {
protected:
    void SetUp() override {
        const char* expected = std::getenv("KX_EXPECT_ACP");
        if (expected) {
            ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)))
                << "the prefix of this run was to use the Japanese page";
        } else if (GetACP() != 932) {
            GTEST_SKIP() << "runs under the Japanese page only";
        }
        dllhost::PickerHostTest::SetUp();
    }

    // One picker on folder with the index filter chosen; inside runs once its keys are listed.
    std::string pickKey(const std::string& folder, const std::string& index,
                        std::function<void()> inside, int entry) {
        PickerScript script;
        script.then([] { dllhost::dllChooseFilter(1); })
            .then(std::move(inside))
            .selectEntry(dllhost::dllFileList, entry)
            .then([] {
                PostMessageA(GetDlgItem(dllhost::dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK,
                             0, 0);
            });
        using kx32dl20::text;
        kx32dl20::Variable chosen(""), name("");
        kxtest::runScripted(script, [&] {
            pick_(nullptr, text(folder + "*.*"), text("Keys"), text("All|*.*|Keys|@" + index),
                  text("Cancel|Open"), text("Files"), text(""), text("Filter"), text(""),
                  text("Path"), 0, &chosen.value, &name.value);
        });
        return chosen.str();
    }
};

TEST_F(DoubleByteKeysTest, KeysWithTrailBytesOfSeparatorsAreListedAndOpenTheirFiles) {
    const TempFolder folder("dbcskeys");
    const std::vector<std::pair<std::string, std::string>> files = {
        {kSo + ".txt", "so"},
        {kHyou + kJi + ".txt", "hyouji"},
        {"a" + kPo + ".txt", "po"},
        {kHyou + "\\" + kSo + ".txt", "inside hyou"},
    };
    ASSERT_TRUE(CreateDirectoryA((folder.path() + kHyou).c_str(), nullptr));
    for (const auto& [name, content] : files) makeFile(folder.path() + name, content);
    std::vector<std::string> keys;
    for (const auto& file : files) keys.push_back(file.first);
    keys.push_back("..\\" + kSo + ".txt");  // climbs out of the folder: never listed
    std::string image;
    ASSERT_TRUE(kx::buildIndexImage(keys, image));
    const TempFolder lists("dbcslists");
    const std::string index = lists.write("KEYS.KXI", image);
    ASSERT_FALSE(HasFatalFailure());

    Names listed;
    const std::string first = pickKey(
        folder.path(), index, [&] { listed = kxtest::listTexts(dllhost::dllFileList()); }, 0);
    ASSERT_EQ(listed.size(), files.size()) << "the listable keys";
    EXPECT_NE(dllhost::contentAt(first), "<no file>") << first;
    for (int entry = 0; entry < static_cast<int>(listed.size()); ++entry) {
        SCOPED_TRACE(entry);
        const std::string chosen = pickKey(
            folder.path(), index, [] {}, entry);
        std::string key = listed[static_cast<size_t>(entry)];
        while (!key.empty() && key.back() == ' ') key.pop_back();
        EXPECT_EQ(chosen, folder.path() + key);
        bool known = false;
        for (const auto& [name, content] : files) known |= dllhost::contentAt(chosen) == content;
        EXPECT_TRUE(known) << chosen;
    }
}

}  // namespace
