// Names that a Windows volume would not hold, or holds once, reaching the picker from a drive
// backed by a Unix file system (Z: under Wine): separators, wildcards, "|", control bytes, a
// trailing dot or space, names alike but for case, colliding short names, a path past MAX_PATH.
// The files are made with their Unix names through the Unix path; the picker is the real DLL
// called as a host calls it, and every returned path is opened and compared by content.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "kx32dl20.h"
#include "scripted.h"

using dllhost::contentAt;
using dllhost::dllFileList;
using dllhost::dllFolderList;
using dllhost::dllFrame;
using kxtest::PickerScript;
using Names = std::vector<std::string>;

namespace {

// A file's Unix name (UTF-8 bytes, octal escapes for printf) and the text it holds.
struct UnixFile {
    const char* name;
    const char* content;
};

const UnixFile kFiles[] = {
    {"back\\\\x.txt", "back-slash"},  // a backslash inside the name
    {"q?x.txt", "question"},
    {"p|x.txt", "bar"},
    {"st*r.txt", "star"},
    {"qu\\042o.txt", "quote"},
    {"lt<x.txt", "less"},
    {"c:o.txt", "colon"},
    {"ctl\\001x.txt", "control"},
    {"trail.txt.", "trail-dot"},
    {"trail.txt", "trail"},
    {"sp.txt ", "space"},
    {"A.txt", "a-upper"},
    {"a.txt", "a-lower"},
    {"\\303\\211t\\303\\251.txt", "e-upper"},  // Été.txt
    {"\\303\\251t\\303\\251.txt", "e-lower"},  // été.txt
    {"\\316\\251mega.txt", "omega"},           // Ωmega.txt, short name _MEG~SCN.TXT
    {"_meg~scn.txt", "real-meg"},
    {"plain.txt", "plain"},
};

std::string longName() { return std::string(240, 'l') + ".txt"; }

// Runs /bin/sh on a script (Wine starts Unix programs) and waits for the marker it leaves.
bool runUnixScript(const std::string& unixFolder, const std::string& body) {
    const std::string script = "Z:" + unixFolder + ".sh";
    std::string windowsScript = script;
    for (char& c : windowsScript) c = c == '/' ? '\\' : c;
    FILE* file = std::fopen(windowsScript.c_str(), "wb");
    if (!file) return false;
    std::fputs(body.c_str(), file);
    std::fputs("touch \"$0.done\"\n", file);
    std::fclose(file);
    std::string command = "/bin/sh " + unixFolder + ".sh";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string marker = windowsScript + ".done";
    for (int i = 0; i < 200; ++i) {
        if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileA(marker.c_str());
            DeleteFileA(windowsScript.c_str());
            return true;
        }
        Sleep(50);
    }
    return false;
}

Names splitPaths(const std::string& joined) {
    Names paths;
    size_t from = 0;
    for (size_t bar = joined.find('|'); bar != std::string::npos; bar = joined.find('|', from)) {
        paths.push_back(joined.substr(from, bar - from));
        from = bar + 1;
    }
    if (from < joined.size()) paths.push_back(joined.substr(from));
    return paths;
}

bool windowsWouldHold(const std::string& name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string("\\/:*?\"<>|").find(c) != std::string::npos)
            return false;
    }
    return true;
}

class HostileNamesTest : public dllhost::PickerHostTest {
protected:
    static void SetUpTestSuite() {
        unixFolder_ = "/tmp/kx-hostile-" + std::to_string(GetCurrentProcessId());
        std::string body = "set -e\nrm -rf '" + unixFolder_ + "'\nmkdir -p '" + unixFolder_ +
                           "'\ncd '" + unixFolder_ + "'\n";
        for (const UnixFile& file : kFiles) {
            body +=
                "printf '" + std::string(file.content) + "' > \"$(printf '" + file.name + "')\"\n";
        }
        // 128 names of one byte each, none of which the Unix side gives as text.
        body +=
            "for b in $(seq 128 255); do printf \"byte-$b\" > \"$(printf \"\\\\$(printf %o "
            "$b)\")\"; done\n";
        body += "printf long > " + longName() + "\n";
        body += "mkdir 'dot.' dot\nprintf in-dot-dot > 'dot./in.txt'\nprintf in-dot > dot/in.txt\n";
        ready_ = runUnixScript(unixFolder_, body);
        folder_ = "Z:" + unixFolder_ + "/";
        for (char& c : folder_) c = c == '/' ? '\\' : c;
    }
    static void TearDownTestSuite() {
        runUnixScript(unixFolder_ + "-rm", "rm -rf '" + unixFolder_ + "'\n");
    }

    void SetUp() override {
        ASSERT_TRUE(ready_) << "the Unix fixture could not be made";
        ASSERT_EQ(GetACP(), 1252u) << "the names are chosen for the Windows Latin page";
        dllhost::PickerHostTest::SetUp();
    }

    // One picker on the folder with both lists; steps run inside it and must end it.
    std::string pick(const PickerScript& script, bool multi) {
        using kx32dl20::text;
        if (multi) dllhost::procedure<dllhost::OneShotExport>(module_, "KXPICKMULTI")(1);
        kx32dl20::Variable chosen(""), name("");
        kxtest::runScripted(script, [&] {
            pick_(nullptr, text(folder_ + "*.*"), text("Pick"), text("All|*.*"),
                  text("Cancel|Open"), text("Files"), text("Folders"), text("Filter"), text(""),
                  text(""), 0, &chosen.value, &name.value);
        });
        return chosen.str();
    }

    static inline std::string unixFolder_;
    static inline std::string folder_;
    static inline bool ready_ = false;
};

TEST_F(HostileNamesTest, EverySelectedEntryGivesOnePathThatOpensItsOwnFile) {
    Names listed;
    PickerScript script;
    script.then([&] {
        listed = kxtest::listTexts(dllFileList());
        SendMessageA(dllFileList(), LB_SETSEL, TRUE, -1);
    });
    script.then(
        [] { PostMessageA(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0, 0); });
    const Names paths = splitPaths(pick(script, true));

    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(paths.size(), listed.size()) << "one path for each selected entry";
    std::map<std::string, std::string> contentOf;  // name given -> what its path opens
    std::set<std::string> opened;
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        ASSERT_EQ(paths[i].compare(0, folder_.size(), folder_), 0) << paths[i];
        const std::string given = paths[i].substr(folder_.size());
        EXPECT_TRUE(windowsWouldHold(given)) << given;
        // An entry shows its own name; the name given is that very name where the page carries
        // it and the path fits, else the short name.
        if (given != listed[i]) {
            EXPECT_NE(given.find('~'), std::string::npos) << given;
        }
        EXPECT_LE(paths[i].size(), size_t{MAX_PATH - 1});
        const std::string content = contentAt(paths[i]);
        EXPECT_NE(content, "<no file>");
        EXPECT_TRUE(opened.insert(content).second) << "two entries open " << content;
        EXPECT_TRUE(contentOf.emplace(given, content).second) << "given twice";
    }

    // Names that open themselves are given under them; case twins open their own file.
    const std::map<std::string, std::string> own = {{"a.txt", "a-lower"},
                                                    {"\xE9t\xE9.txt", "e-lower"},
                                                    {"_meg~scn.txt", "real-meg"},
                                                    {"trail.txt", "trail"},
                                                    {"plain.txt", "plain"}};
    for (const auto& [name, content] : own) {
        SCOPED_TRACE(name);
        ASSERT_EQ(contentOf.count(name), 1u);
        EXPECT_EQ(contentOf[name], content);
    }
    // Names the platform cannot open as they are, reached through unique short names.
    for (const char* content :
         {"back-slash", "question", "bar", "star", "quote", "less", "trail-dot", "space", "long"}) {
        EXPECT_EQ(opened.count(content), 1u) << content;
    }
    // No name reaches these: the upper-case twins (their only names open the lower-case
    // file), a colon and a control byte (no name of theirs opens anything), Omega (its short
    // name opens the real _meg~scn.txt).
    for (const char* content : {"a-upper", "e-upper", "colon", "control", "omega"}) {
        EXPECT_EQ(opened.count(content), 0u) << content;
    }
    int oneByte = 0;
    for (const std::string& content : opened) oneByte += content.rfind("byte-", 0) == 0;
    EXPECT_LE(oneByte, 1) << "the 128 one-byte names share one short name";
}

TEST_F(HostileNamesTest, APathPastMaxPathIsReturnedInItsShortForm) {
    Names listed;
    std::string chosenLabel;
    PickerScript script;
    script.then([&] {
        listed = kxtest::listTexts(dllFileList());
        for (size_t i = 0; i < listed.size(); ++i) {
            // Shown by its own name, too long for a path.
            if (listed[i] == longName()) {
                chosenLabel = listed[i];
                SendMessageA(dllFileList(), LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                SendMessageA(dllFrame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FILE_LIST, LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(dllFileList()));
            }
        }
    });
    script.then(
        [] { PostMessageA(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0, 0); });
    const std::string chosen = pick(script, false);
    ASSERT_FALSE(chosenLabel.empty());
    ASSERT_EQ(chosen.compare(0, folder_.size(), folder_), 0) << chosen;
    EXPECT_LT(chosen.size() - folder_.size(), 13u) << "an 8.3 name";
    EXPECT_EQ(contentAt(chosen), "long");
}

TEST_F(HostileNamesTest, FoldersWithTrailingDotsAreListedUnderNamesThatOpenThem) {
    Names folders;
    PickerScript script;
    script.then([&] { folders = kxtest::listTexts(dllFolderList()); });
    script.then(
        [] { PostMessageA(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + 1), BM_CLICK, 0, 0); });
    pick(script, false);
    std::set<std::string> inside;
    for (const std::string& item : folders) {
        // A folder entry is its name, "|" and an icon code.
        const std::string name = item.substr(0, item.rfind('|'));
        if (name.size() > 1 && name.find(':') == std::string::npos &&
            contentAt(folder_ + name + "\\in.txt") != "<no file>") {
            EXPECT_TRUE(windowsWouldHold(name)) << name;
            EXPECT_TRUE(inside.insert(contentAt(folder_ + name + "\\in.txt")).second) << name;
        }
    }
    EXPECT_EQ(inside, (std::set<std::string>{"in-dot", "in-dot-dot"}));
}

}  // namespace
