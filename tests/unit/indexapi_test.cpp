#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "indexapi.h"
#include "indexfile.h"

namespace {

using Keys = std::vector<std::string>;

// Uses EXPECT_TRUE because a fatal ASSERT cannot be used in a function that returns a value. After
// a failed build the test carries on with whatever image holds.
std::string built(const Keys& keys) {
    std::string image;
    EXPECT_TRUE(kx::buildIndexImage(keys, image));
    return image;
}

// Walks an open index as the file list does.
Keys walk(KXBTHANDLE handle, std::vector<std::int32_t>* refs = nullptr) {
    Keys keys;
    std::string key;
    std::int32_t ref = 0;
    int status = -1;
    int result = KXBTFIRST(handle, key, ref, status);
    while (result == 0 && status == 0) {
        keys.push_back(key);
        if (refs) refs->push_back(ref);
        result = KXBTNEXT(handle, key, ref, status);
    }
    EXPECT_NE(status, 0);
    return keys;
}

// Closes every handle a test opened, so tests do not leak slots into each other.
class IndexApi : public ::testing::Test {
protected:
    void TearDown() override {
        for (KXBTHANDLE& h : handles_) KXBTCLOSE(h);
    }
    // Returns a reference into handles_, not a copy, so a test that closes through it also zeroes
    // the entry TearDown will visit. The result and the status must agree whether or not the open
    // succeeds, so this also serves for opens that fail.
    KXBTHANDLE& open(const std::string& image) {
        handles_.push_back(0);
        int status = -1;
        const int result = kx::openIndexImage(image, handles_.back(), status);
        EXPECT_EQ(result, status);
        return handles_.back();
    }
    std::vector<KXBTHANDLE> handles_ = std::vector<KXBTHANDLE>();

    // Reserving up front keeps the references returned by open() valid: a push_back that
    // reallocated would leave them dangling. A test must therefore not add more than 64 handles.
    void SetUp() override { handles_.reserve(64); }
};

TEST_F(IndexApi, WalksKeysInOrderWithRecordNumbers) {
    KXBTHANDLE& h = open(built({"pear", "apple", "fig"}));
    ASSERT_GT(h, 0);
    EXPECT_EQ(KXBTKEYNBR(h), 3);
    std::vector<std::int32_t> refs;
    EXPECT_EQ(walk(h, &refs), (Keys{"apple", "fig  ", "pear "}));
    // Record numbers follow the sorted, 1-based position and not the input order: "pear" was given
    // first but is record 3.
    EXPECT_EQ(refs, (std::vector<std::int32_t>{1, 2, 3}));
    // KXBTFIRST starts again; KXBTNEXT after the end stays at the end.
    EXPECT_EQ(walk(h).size(), 3u);
    std::string key = "unchanged";
    std::int32_t ref = 0;
    int status = 0;
    EXPECT_EQ(KXBTNEXT(h, key, ref, status), kKxbtEndOfKeys);
    EXPECT_EQ(status, kKxbtEndOfKeys);
    EXPECT_EQ(key, "unchanged");
}

TEST_F(IndexApi, EmptyIndexHasNoFirstKey) {
    KXBTHANDLE& h = open(built({}));
    ASSERT_GT(h, 0);
    EXPECT_EQ(KXBTKEYNBR(h), 0);
    EXPECT_TRUE(walk(h).empty());
}

TEST_F(IndexApi, BadHandlesAreRefused) {
    // Nothing is open in this test, so a value is refused whether it lies outside the table or
    // names a slot not in use.
    for (KXBTHANDLE h : {0, -1, kKxbtMaxOpen, kKxbtMaxOpen + 1, 0x7FFFFFFF}) {
        SCOPED_TRACE(h);
        std::string key;
        std::int32_t ref = 0;
        int status = 0;
        EXPECT_EQ(KXBTKEYNBR(h), 0);
        EXPECT_EQ(KXBTFIRST(h, key, ref, status), kKxbtBadHandle);
        EXPECT_EQ(status, kKxbtBadHandle);
        EXPECT_EQ(KXBTNEXT(h, key, ref, status), kKxbtBadHandle);
        KXBTHANDLE copy = h;
        KXBTCLOSE(copy);
        EXPECT_EQ(copy, 0);
    }
}

TEST_F(IndexApi, CloseInvalidatesTheHandle) {
    KXBTHANDLE& h = open(built({"a"}));
    // KXBTCLOSE zeroes only the variable it is given, so the copy keeps the old number and shows
    // that the slot itself was released.
    const KXBTHANDLE stale = h;
    KXBTCLOSE(h);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(KXBTKEYNBR(stale), 0);
    std::string key;
    std::int32_t ref = 0;
    int status = 0;
    EXPECT_EQ(KXBTFIRST(stale, key, ref, status), kKxbtBadHandle);
}

TEST_F(IndexApi, TableFullThenFreedSlotIsReused) {
    const std::string image = built({"k"});
    for (int i = 0; i < kKxbtMaxOpen; ++i) {
        ASSERT_GT(open(image), 0) << i;
    }
    KXBTHANDLE extra = 5;
    int status = 0;
    EXPECT_EQ(kx::openIndexImage(image, extra, status), kKxbtNoFreeHandle);
    EXPECT_EQ(status, kKxbtNoFreeHandle);
    EXPECT_EQ(extra, 0);
    // The table is full, so the slot released here is the only one the next open can get, and the
    // same number must come back.
    const KXBTHANDLE freed = handles_[3];
    KXBTCLOSE(handles_[3]);
    EXPECT_EQ(open(image), freed);
}

// Only the listed keys are walked; the status that ends the walk says whether the file holds
// more, while KXBTKEYNBR still gives the file's count.
TEST_F(IndexApi, WalkEndsAfterTheListedKeys) {
    for (const std::uint32_t count : {kx::kMaxListedKeys, kx::kMaxListedKeys + 1}) {
        SCOPED_TRACE(count);
        Keys keys;
        // Each key has six digits, so text order equals numeric order and no padding is added.
        // That lets the walk below compare key number delivered directly with keys[delivered].
        for (std::uint32_t i = 0; i < count; ++i) keys.push_back(std::to_string(100000 + i));
        KXBTHANDLE& h = open(built(keys));
        EXPECT_EQ(KXBTKEYNBR(h), static_cast<int>(count));
        std::string key;
        std::int32_t ref = 0;
        int status = -1;
        int delivered = 0;
        for (int result = KXBTFIRST(h, key, ref, status); result == 0 && status == 0;
             result = KXBTNEXT(h, key, ref, status)) {
            EXPECT_EQ(key, keys[static_cast<std::size_t>(delivered)]);
            ++delivered;
        }
        EXPECT_EQ(delivered, static_cast<int>(kx::kMaxListedKeys));
        EXPECT_EQ(status, count > kx::kMaxListedKeys ? kKxbtKeysNotRead : kKxbtEndOfKeys);
    }
}

TEST_F(IndexApi, CorruptImageGivesItsStatusAndNoHandle) {
    std::string image = built({"a", "b"});
    // The version follows the 8-byte magic, low byte first, so this one byte turns it into 9.
    image[8] = 9;  // version
    KXBTHANDLE h = 7;
    int status = 0;
    EXPECT_EQ(kx::openIndexImage(image, h, status), int(kx::IndexStatus::BadVersion));
    EXPECT_EQ(status, int(kx::IndexStatus::BadVersion));
    EXPECT_EQ(h, 0);
}

TEST_F(IndexApi, OpensFilesByPath) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("kx-api-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".idx");
    std::ofstream(path, std::ios::binary) << built({"two", "one"});
    handles_.push_back(0);
    int status = -1;
    EXPECT_EQ(KXBTOPEN(path.string(), 12, handles_.back(), status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(walk(handles_.back()), (Keys{"one", "two"}));
    std::filesystem::remove(path);

    KXBTHANDLE missing = 3;
    EXPECT_EQ(KXBTOPEN(path.string(), 12, missing, status), int(kx::IndexStatus::CannotOpen));
    EXPECT_EQ(missing, 0);
}

// A file's keys are read while they are walked, a batch at a time: every listed key in order,
// again from the start after KXBTFIRST, and a key out of order ends the walk with that status
// (the keys before it were delivered; the file list then shows none of them).
TEST_F(IndexApi, FilesAreWalkedInBatchesAndCheckedAsTheyAreRead) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kx-api-walk-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".idx");
    Keys many;
    for (int i = 0; i < 40000; ++i) {
        // "k" and five digits make 6 characters, plus the terminator 7, which fits. Zero padding
        // keeps the keys in numeric order when sorted as text.
        char key[8];
        std::snprintf(key, sizeof key, "k%05d", i);
        many.emplace_back(key);
    }
    std::ofstream(path, std::ios::binary) << built(many);
    handles_.push_back(0);
    int status = -1;
    ASSERT_EQ(KXBTOPEN(path.string(), 12, handles_.back(), status), 0);
    EXPECT_EQ(KXBTKEYNBR(handles_.back()), 40000);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Keys walked;
        std::string key;
        std::int32_t ref = 0;
        int result = KXBTFIRST(handles_.back(), key, ref, status);
        while (result == 0 && status == 0) {
            walked.push_back(key);
            result = KXBTNEXT(handles_.back(), key, ref, status);
        }
        EXPECT_EQ(status, kKxbtKeysNotRead);
        ASSERT_EQ(walked.size(), size_t{kx::kMaxListedKeys});
        EXPECT_EQ(walked, Keys(many.begin(), many.begin() + kx::kMaxListedKeys));
    }
    // Closed before the file is rewritten, since the walk reads from it. This also zeroes the
    // entry, which the second open then fills again.
    KXBTCLOSE(handles_.back());

    // Keys 100 and 101 swapped in the stored file: the order check of the second batch fails.
    std::string image = built(many);
    const std::size_t width = 6;
    // The swap goes byte by byte because the keys lie end to end without separators. With a
    // 32-byte header, key 100 starts at 32 + 600 = 632 and key 101 at 638.
    for (std::size_t i = 0; i < width; ++i) {
        std::swap(image[kx::kIndexHeaderSize + 100 * width + i],
                  image[kx::kIndexHeaderSize + 101 * width + i]);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
    // The open still succeeds, because the order of the keys is checked only as the walk reads
    // them.
    ASSERT_EQ(KXBTOPEN(path.string(), 12, handles_.back(), status), 0);
    Keys walked;
    std::string key;
    std::int32_t ref = 0;
    int result = KXBTFIRST(handles_.back(), key, ref, status);
    while (result == 0 && status == 0) {
        walked.push_back(key);
        result = KXBTNEXT(handles_.back(), key, ref, status);
    }
    EXPECT_EQ(status, int(kx::IndexStatus::NotSorted));
    // Position 101 now holds k00100 after k00101, so it can't be delivered. At most positions 0 to
    // 100 come out, which is 101 keys; the exact number depends on where the batches end.
    EXPECT_LT(walked.size(), 102u);
    std::filesystem::remove(path);
}

// The lists read indexes on threads of their own, and a filter change can start a second read
// while the first still walks. Threads opening images and files, walking and closing them all at
// once each see their own keys whole; two threads walking one handle share its keys between
// them, each key delivered once.
TEST(IndexApiThreads, ManyThreadsOpenWalkAndCloseAtOnce) {
    Keys keys;
    for (int i = 0; i < 300; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "t%04d", i);
        keys.emplace_back(key);
    }
    const std::string image = built(keys);
    const auto path = std::filesystem::temp_directory_path() /
                      ("kx-api-threads-" + std::to_string(::getpid()) + ".idx");
    std::ofstream(path, std::ios::binary) << image;

    KXBTHANDLE shared = 0;
    int status = -1;
    ASSERT_EQ(KXBTOPEN(path.string(), 12, shared, status), 0);
    std::string first;
    std::int32_t firstRef = 0;
    ASSERT_EQ(KXBTFIRST(shared, first, firstRef, status), 0);

    constexpr int kThreads = 6;
    constexpr int kRounds = 30;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                KXBTHANDLE handle = 0;
                int status = -1;
                const int opened = (round + t) % 2 ? kx::openIndexImage(image, handle, status)
                                                   : KXBTOPEN(path.string(), 12, handle, status);
                if (opened != 0 || handle == 0 || KXBTKEYNBR(handle) != 300) {
                    ++failures[t];
                    KXBTCLOSE(handle);
                    continue;
                }
                Keys walked;
                std::string key;
                std::int32_t ref = 0;
                int result = KXBTFIRST(handle, key, ref, status);
                while (result == 0 && status == 0) {
                    walked.push_back(key);
                    result = KXBTNEXT(handle, key, ref, status);
                }
                if (walked != keys || status != kKxbtEndOfKeys) ++failures[t];
                KXBTCLOSE(handle);
                if (handle != 0) ++failures[t];
            }
        });
    }

    std::vector<Keys> halves(2);
    std::vector<std::vector<std::int32_t>> refs(2);
    std::vector<int> ends(2, 0);
    std::vector<std::thread> walkers;
    for (int w = 0; w < 2; ++w) {
        walkers.emplace_back([&, w] {
            std::string key;
            std::int32_t ref = 0;
            int walkStatus = -1;
            while (KXBTNEXT(shared, key, ref, walkStatus) == 0 && walkStatus == 0) {
                halves[w].push_back(key);
                refs[w].push_back(ref);
            }
            ends[w] = walkStatus;
        });
    }
    for (std::thread& thread : walkers) thread.join();
    for (std::thread& thread : threads) thread.join();
    KXBTCLOSE(shared);
    std::filesystem::remove(path);

    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(ends, (std::vector<int>{kKxbtEndOfKeys, kKxbtEndOfKeys}));
    std::set<std::string> delivered(halves[0].begin(), halves[0].end());
    delivered.insert(halves[1].begin(), halves[1].end());
    delivered.insert(first);
    EXPECT_EQ(halves[0].size() + halves[1].size() + 1, keys.size());
    EXPECT_EQ(delivered, std::set<std::string>(keys.begin(), keys.end()));
    for (int w = 0; w < 2; ++w) {
        // Each walker's keys come in order, with their own record numbers.
        EXPECT_TRUE(std::is_sorted(halves[w].begin(), halves[w].end()));
        for (std::size_t i = 0; i < halves[w].size(); ++i)
            EXPECT_EQ(keys[static_cast<std::size_t>(refs[w][i] - 1)], halves[w][i]);
    }
}

}  // namespace
