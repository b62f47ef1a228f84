// The file list in index-file mode: keys of real index files, the key limit, trimming, the
// last-listed rule, and files that are missing, empty or corrupt.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/settings.h"
#include "core/session.h"
#include "folders.h"
#include "indexfile.h"
#include "listframe.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"

using kxtest::TempFolder;
using Names = std::vector<std::string>;

namespace {

// Builds the index image with the product's own builder, which sorts the keys and pads them to the
// longest one. A failed build is only recorded with EXPECT, because the ASSERT macros cannot be
// used in a function that returns a value.
std::string indexImage(std::vector<std::string> keys) {
    std::string image;
    EXPECT_TRUE(kx::buildIndexImage(std::move(keys), image));
    return image;
}

// Appends the number low byte first, whatever the byte order of the machine: 0x0102 becomes 02 01
// 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// An image written by hand, for keys the builder would pad with spaces.
std::string rawImage(std::uint32_t width, const std::vector<std::string>& keys) {
    // The explicit length keeps the zero byte that ends the mark; without it the string would stop
    // after seven characters and every later field would sit one byte too early.
    std::string image("KXINDEX\0", 8);
    putU32(image, kx::kIndexVersion);
    putU32(image, kx::kIndexHeaderSize);
    // The key count lands at offset 16, after the 8-byte mark and two 4-byte numbers. The "huge
    // key count" row below overwrites exactly these four bytes, so the field order here must not
    // change.
    putU32(image, static_cast<std::uint32_t>(keys.size()));
    putU32(image, width);
    putU32(image, 0);
    putU32(image, 0);
    // Keys go in without padding, sorting or checking. The caller must pass keys of exactly width
    // bytes, unless a broken file is what it wants.
    for (const auto& key : keys) image += key;
    return image;
}

// Reads a setting through its accessor: a second argument of 0 fetches into the string, while the
// 1 used elsewhere in these tests stores it.
std::string setting(void (*get)(std::string&, std::int32_t)) {
    std::string text;
    get(text, 0);
    return text;
}

class IndexFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        frame_ = std::make_unique<kxtest::ListFrame>();
        dir_ = TempFolder("index");
    }
    // The settings outlive the picker session, so both index settings are emptied here; otherwise
    // the next test would start with this test's index file still chosen.
    void TearDown() override {
        frame_.reset();
        std::string empty;
        settings::pickInFile(empty, 1);
        settings::pickLastFile(empty, 1);
    }

    HWND list() const { return frame_->fileList; }
    void fill(const std::string& indexFile) {
        std::string path = indexFile;
        settings::pickInFile(path, 1);
        s().searchMask = kxtest::wide(dir_.path() + "*.*");
        s().filterMask = kxtest::wide("*.KXI");
        fillFileList();
    }
    PickerSession& s() { return session(); }
    // Leaves out element 0, which is blank: the real names start at 1, so list entry 0 has its
    // name in fileNames[1].
    Names names() const { return kxtest::tail(session().fileNames); }
    int selected() const { return static_cast<int>(SendMessageA(list(), LB_GETCURSEL, 0, 0)); }
    int extent() const {
        return static_cast<int>(SendMessageA(list(), LB_GETHORIZONTALEXTENT, 0, 0));
    }

    std::unique_ptr<kxtest::ListFrame> frame_;
    TempFolder dir_;
};

TEST_F(IndexFileTest, KeysAreListedAsDeliveredAndStoredTrimmed) {
    const std::string path = dir_.write("keys.kxi", indexImage({"cc", "apple", "b"}));
    // Focus starts outside the list, so finding it on the list afterwards shows that the fill
    // moved it there.
    SetFocus(frame_->frame);
    fill(path);
    // The longest key, "apple", makes every key five bytes wide. The list box shows the padding,
    // while the stored names have lost it.
    EXPECT_EQ(kxtest::listTexts(list()), (Names{"apple", "b    ", "cc   "}));
    EXPECT_EQ(names(), (Names{"apple", "b", "cc"}));
    EXPECT_EQ(kxtest::narrow(s().fileNames[0]), "");
    EXPECT_EQ(selected(), LB_ERR);
    EXPECT_EQ(GetFocus(), list());
    EXPECT_EQ(extent(), 184);
    EXPECT_EQ(setting(settings::pickLastFile), path);
    EXPECT_EQ(setting(settings::filterChoice), "*.KXI");
    EXPECT_EQ(kxtest::narrow(s().fileMask), dir_.path() + "*.KXI");
}

TEST_F(IndexFileTest, TrailingZeroBytesAreTrimmed) {
    // The lengths are given because the keys contain zero bytes. The second key is b, space, zero,
    // space: trimming must go through zeros and spaces in mixed order to reach "b", while the list
    // box ends its text at the first zero and shows "b ".
    const std::string path =
        dir_.write("zeros.kxi", rawImage(4, {std::string("ab\0\0", 4), std::string("b \0 ", 4)}));
    fill(path);
    EXPECT_EQ(names(), (Names{"ab", "b"}));
    EXPECT_EQ(kxtest::listTexts(list()), (Names{"ab", "b "}));
}

TEST_F(IndexFileTest, UnreadableIndexFilesGiveAnEmptyList) {
    struct Row {
        const char* name;
        const char* file;  // nullptr: not written
        std::string bytes;
    };
    std::string truncated = indexImage({"one", "two", "three"});
    // The header still claims three keys, but the last one is now two bytes short.
    truncated.resize(truncated.size() - 2);
    // Each row breaks one thing. The huge count is written low byte first and reads as 0x7FFFFFFF
    // keys, with one byte of key data behind it.
    const Row rows[] = {
        {"missing", nullptr, {}},
        {"empty file", "empty.kxi", {}},
        {"no keys", "nokeys.kxi", rawImage(4, {})},
        {"bad magic", "magic.kxi", "NOTINDEX" + std::string(40, '\0')},
        {"truncated", "short.kxi", truncated},
        {"unsorted keys", "unsorted.kxi", rawImage(1, {"b", "a"})},
        {"huge key count", "count.kxi", rawImage(1, {"a"}).replace(16, 4, "\xFF\xFF\xFF\x7F")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An old entry and an old result path are planted before each fill; without them an empty
        // list would prove nothing about clearing.
        SendMessageA(list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
        s().resultPath = kxtest::wide(dir_.path() + "stale.txt");
        const std::string path =
            row.file ? dir_.write(row.file, row.bytes) : dir_.path() + "missing.kxi";
        // Unlike a successful fill, a failed one must leave the focus where it was.
        SetFocus(frame_->frame);
        fill(path);
        EXPECT_EQ(kxtest::listTexts(list()), Names{});
        EXPECT_EQ(kxtest::narrow(s().resultPath), "")
            << "no button may return the file chosen before";
        EXPECT_EQ(selected(), LB_ERR);
        EXPECT_NE(GetFocus(), list());
        EXPECT_EQ(extent(), 184);
        // The file is recorded as the last one listed even when nothing could be read from it.
        EXPECT_EQ(setting(settings::pickLastFile), path);
    }
}

TEST_F(IndexFileTest, AtMost32767KeysAreTaken) {
    std::vector<std::string> keys;
    // The zero-padded numbers put the keys in sorted order already, so the key at position n is
    // the one numbered n.
    for (int i = 0; i < 40000; ++i) {
        char key[8];
        wsprintfA(key, "K%05d", i);
        keys.emplace_back(key);
    }
    const std::string path = dir_.write("big.kxi", indexImage(keys));
    fill(path);
    EXPECT_EQ(SendMessageA(list(), LB_GETCOUNT, 0, 0), 32767);
    // One more than the list count because of the blank element 0. The last key taken is therefore
    // K32766, and K32767 to K39999 are dropped.
    ASSERT_EQ(s().fileNames.size(), 32768u);
    EXPECT_EQ(s().fileNames[1], L"K00000");
    EXPECT_EQ(s().fileNames[32767], L"K32766");
    EXPECT_EQ(kxtest::listTexts(list()).back(), "K32766");
}

TEST_F(IndexFileTest, TheIndexListedLastIsNotReadAgain) {
    const std::string path = dir_.write("same.kxi", indexImage({"x", "y"}));
    fill(path);
    ASSERT_EQ(names(), (Names{"x", "y"}));
    // Something the picker did not put there survives a second fill with the same file.
    SendMessageA(list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("marker"));
    fill(path);
    EXPECT_EQ(kxtest::listTexts(list()), (Names{"x", "y", "marker"}));
    EXPECT_EQ(names(), (Names{"x", "y"}));
    EXPECT_EQ(extent(), 184);

    // Another index file is read; the first one is then read again when chosen.
    const std::string other = dir_.write("other.kxi", indexImage({"z"}));
    // Listing another file replaces the remembered one, so going back to the first must read it
    // again, which also removes the marker.
    fill(other);
    EXPECT_EQ(kxtest::listTexts(list()), Names{"z"});
    fill(path);
    EXPECT_EQ(kxtest::listTexts(list()), (Names{"x", "y"}));
}

// The last-listed setting an earlier picker left behind says nothing about a new list.
TEST_F(IndexFileTest, NewPickerOnTheLastIndexListsItsKeys) {
    const std::string path = dir_.write("last.kxi", indexImage({"x"}));
    std::string last = path;
    settings::pickLastFile(last, 1);
    // The setting already names this file, yet the new list is empty. A fill that trusted the
    // setting alone would skip the reading and show nothing.
    fill(path);
    EXPECT_EQ(kxtest::listTexts(list()), Names{"x"});
    EXPECT_EQ(names(), Names{"x"});
    EXPECT_EQ(setting(settings::pickLastFile), path);
}

TEST_F(IndexFileTest, ClearedIndexSettingReturnsToTheFolder) {
    const std::string path = dir_.write("keys.kxi", indexImage({"key"}));
    dir_.add("file.txt");
    fill(path);
    ASSERT_EQ(kxtest::listTexts(list()), Names{"key"});
    // The mask left by fill is "*.KXI", which would hide file.txt.
    s().filterMask = kxtest::wide("*.*");
    std::string none;
    settings::pickInFile(none, 1);
    fillFileList();
    EXPECT_EQ(kxtest::listTexts(list()), (Names{"file.txt", "keys.kxi"}));
    // A folder listing selects its first entry, while an index listing selects none.
    EXPECT_EQ(selected(), 0);
}

}  // namespace
