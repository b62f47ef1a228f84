// A host of UTF-16 texts: KXPICKFW called through the loaded DLL with SysAllocString texts, on
// names no code page carries. Every name must be listed exactly, and every returned path must be
// the folder and that exact name, opening the file the entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dll_host.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "indexfile.h"
#include "input.h"
#include "kx32dl20.h"
#include "pixels.h"
#include "scripted.h"

using dllhost::dllFileList;
using dllhost::dllFolderList;
using dllhost::dllFrame;
using kxtest::PickerScript;
using kxtest::TempFolder;

namespace {

// An owning UTF-16 BSTR: the wide export never frees what it is given by value.
class Text {
public:
    // Counts UTF-16 units, not characters, so the emoji in a name takes two. The explicit length
    // also means the copy doesn't stop at an embedded null.
    explicit Text(const std::wstring& text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Text() { SysFreeString(value_); }
    // A copy would hold the same BSTR, and the two destructors would free it twice.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR get() const { return value_; }

private:
    BSTR value_;
};

// Takes the length stored with the BSTR instead of searching for a terminator. A null BSTR reads
// as an empty text, so callers needn't tell the two apart.
std::wstring textOf(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : L""; }

void makeFile(const std::wstring& path, const std::string& content) {
    // Through the long form, so a path of exactly MAX_PATH units can be made too.
    const HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << kxtest::utf8(path);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

// The files of the fixture and what each holds, in the order the list must show them: ordinal,
// ignoring case, by UTF-16 units (the emoji's surrogates come last).
const std::vector<std::pair<std::wstring, std::string>> kFiles = {
    {L"apple.TXT", "apple"},
    {L"e\u0301cole.txt", "combining"},
    {L"plain.txt", "plain"},
    {L"Zeta.txt", "zeta"},
    {L"\u03A9mega.txt", "greek"},
    {L"\u0416\u0443\u043A.txt", "cyrillic"},
    {L"\u65E5\u672C\u8A9E.txt", "japanese"},
    {L"\U0001F600smile.txt", "emoji"},
};
const wchar_t kSubFolder[] = L"\u0416\u65E5dir";
const wchar_t kInside[] = L"\u00E4\u03C9.txt";

// The button starts at -1, so a run that never got an answer can't be mistaken for the 2 the tests
// expect from Open.
struct WidePicked {
    int32_t button = -1;
    std::wstring chosen;
    std::wstring name;
};

// Each test gets a new fixture, and so its own folder filled with kFiles and one sub-folder. Tests
// may add files or an index without disturbing the others.
class WideHostTest : public dllhost::PickerHostTest {
protected:
    void SetUp() override {
        dllhost::PickerHostTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // looked for here before module_ is used.
        if (HasFatalFailure()) return;
        pickWide_ = dllhost::procedure<dllhost::PickExport>(module_, "KXPICKFW");
        ASSERT_NE(pickWide_, nullptr);
        // Names are appended directly to this folder throughout, so it must end in a backslash.
        folder_ = kxtest::wide(dir_.path());
        for (const auto& [name, content] : kFiles) makeFile(folder_ + name, content);
        ASSERT_TRUE(CreateDirectoryW((folder_ + kSubFolder).c_str(), nullptr));
        makeFile(folder_ + kSubFolder + L"\\" + kInside, "inside");
    }

    // The defaults make a plain run, which tests request with {}. An empty start stands for every
    // file in the fixture's folder; pick fills it in because the folder is known only at run time.
    struct Call {
        std::wstring start;
        std::wstring title = L"Pick";
        std::wstring filters = L"All|*.*|Text|*.TXT";
        std::wstring folderLabel = L"Folders";
        std::wstring previewLabel;
        int32_t nameMode = 0;
        std::wstring name;
    };

    // Runs one picker from start to end. The export blocks until the picker is answered, so the
    // script must contain a step that ends it, usually the one added by open. The results are
    // copied into wide strings before the two variables are freed.
    WidePicked pick(const PickerScript& script, const Call& call) {
        WidePicked picked;
        // These are named locals so that the BSTRs outlive the call; the export receives only the
        // bare pointers.
        const Text start(call.start.empty() ? folder_ + L"*.*" : call.start), title(call.title),
            filters(call.filters), captions(L"Cancel|Open"), files(L"Files"),
            folders(call.folderLabel), filter(L"Filter"), preview(call.previewLabel),
            nameLabel(L"Name");
        // Starts with a text that is no path, so a chosen path seen afterwards must have been put
        // there by the call.
        BSTR chosen = SysAllocString(L"before");
        BSTR name = SysAllocStringLen(call.name.data(), static_cast<UINT>(call.name.size()));
        kxtest::runScripted(script, [&] {
            picked.button =
                pickWide_(nullptr, start.get(), title.get(), filters.get(), captions.get(),
                          files.get(), folders.get(), filter.get(), preview.get(), nameLabel.get(),
                          call.nameMode, &chosen, &name);
        });
        picked.chosen = textOf(chosen);
        picked.name = textOf(name);
        SysFreeString(chosen);
        SysFreeString(name);
        return picked;
    }

    // Adds the step that presses the second button, "Open" in "Cancel|Open", for which the picker
    // returns 2. The click is posted, not sent, so the step can return before the frame handles it
    // and closes. Add it after the steps that need the picker open.
    static PickerScript& open(PickerScript& script) {
        return script.then([] {
            PostMessageW(GetDlgItem(dllFrame(), KXPICK_ID_BUTTON_BASE + 2), BM_CLICK, 0, 0);
        });
    }

    dllhost::PickExport pickWide_ = nullptr;
    TempFolder dir_{"wide"};
    std::wstring folder_;
};

TEST_F(WideHostTest, EveryNameIsListedExactlyAndReturnedAsThePathToItsFile) {
    std::vector<std::wstring> listed;
    PickerScript first;
    first.then([&] { listed = kxtest::listTextsWide(dllFileList()); });
    open(first);
    pick(first, {});
    std::vector<std::wstring> expected;
    for (const auto& file : kFiles) expected.push_back(file.first);
    // Fatal, because the loop below uses a position in kFiles as the position in the list. With
    // another order it would select the wrong files and report misleading paths.
    ASSERT_EQ(listed, expected) << "exact names, case kept, in ordinal order ignoring case";

    for (int i = 0; i < static_cast<int>(kFiles.size()); ++i) {
        const auto& [name, content] = kFiles[static_cast<size_t>(i)];
        SCOPED_TRACE(kxtest::utf8(name));
        PickerScript script;
        script.selectEntry(dllFileList, i);
        open(script);
        const WidePicked picked = pick(script, {});
        EXPECT_EQ(picked.button, 2);
        EXPECT_EQ(picked.chosen, folder_ + name);
        EXPECT_EQ(dllhost::contentAt(picked.chosen), content);
    }
}

TEST_F(WideHostTest, AFolderOutsideTheCodePageIsShownEnteredAndItsFileReturned) {
    std::vector<std::wstring> folders, inside;
    PickerScript script;
    // Stays -1 when the folder isn't listed. The next step then stops before using it, but leaves
    // only its own lambda, so the script still reaches open and the picker ends.
    int entry = -1;
    script.then([&] {
        folders = kxtest::listTextsWide(dllFolderList());
        // The row's text is the folder's name followed by "|\x0B", so a search for the bare name
        // would find nothing.
        const auto found =
            std::find(folders.begin(), folders.end(), std::wstring(kSubFolder) + L"|\x0B");
        if (found != folders.end()) entry = static_cast<int>(found - folders.begin());
    });
    script.then([&] {
        ASSERT_GE(entry, 0) << "the sub-folder is shown by its own name";
        // LB_SETCURSEL moves the selection without notifying the parent, so the double-click
        // notification that enters the folder is sent by hand afterwards.
        SendMessageW(dllFolderList(), LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        SendMessageW(dllFrame(), WM_COMMAND, MAKEWPARAM(KXPICK_ID_FOLDER_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(dllFolderList()));
    });
    // The list is read after a wait, to give the picker time to show the entered folder. No file
    // is clicked: Open is expected to return the only one there.
    script.wait(300).then([&] { inside = kxtest::listTextsWide(dllFileList()); });
    open(script);
    const WidePicked picked = pick(script, {});
    EXPECT_EQ(inside, std::vector<std::wstring>{kInside});
    EXPECT_EQ(picked.chosen, folder_ + kSubFolder + L"\\" + kInside);
    EXPECT_EQ(dllhost::contentAt(picked.chosen), "inside");
}

TEST_F(WideHostTest, TheTitleAndTheNameFieldKeepAnyText) {
    // Besides the wide characters, this holds "&", "%s", a backslash and a trailing space, which
    // would come out changed if the text were used as a format or trimmed.
    const std::wstring title = L"\u03A9 \u65E5\u672C \U0001F600 e\u0301 & %s \\ ";
    const std::wstring name = L"\U0001F600 \u0416\u0443\u043A e\u0301.txt";
    std::wstring shownTitle, shownName;
    PickerScript script;
    script.then([&] {
        wchar_t text[256] = {};
        GetWindowTextW(dllFrame(), text, 256);
        shownTitle = text;
        GetWindowTextW(GetDlgItem(dllFrame(), KXPICK_ID_NAME_FIELD), text, 256);
        shownName = text;
    });
    open(script);
    Call call;
    call.title = title;
    // The other tests pass 0 here; this one passes 1 and then reads the name field.
    call.nameMode = 1;
    call.name = name;
    const WidePicked picked = pick(script, call);
    EXPECT_EQ(shownTitle, title);
    EXPECT_EQ(shownName, name);
    EXPECT_EQ(picked.name, name);
}

TEST_F(WideHostTest, AMaskMatchesWideNamesIgnoringCase) {
    std::vector<std::wstring> listed;
    PickerScript script;
    script.then([&] { listed = kxtest::listTextsWide(dllFileList()); });
    open(script);
    Call call;
    // Two differences of case must be bridged: the omega, and "TXT" against "txt". The other names
    // fail at their first letter.
    call.start = folder_ + L"\u03C9*.TXT";  // a lower-case omega finds the capital one
    pick(script, call);
    EXPECT_EQ(listed, std::vector<std::wstring>{L"\u03A9mega.txt"});
}

TEST_F(WideHostTest, APictureNamedOutsideTheCodePageIsPreviewed) {
    using namespace kxtest::pictures;
    const COLORREF blue = RGB(20, 20, 220);
    const std::wstring picture = L"\u0416\U0001F600.png";
    ASSERT_TRUE(encode(folder_ + picture, GUID_ContainerFormatPng,
                       {bgr24(40, 30, [&](UINT, UINT) { return blue; })}));
    // Not a colour near the blue, so the check below fails if the sampling step never runs.
    COLORREF shown = CLR_INVALID;
    int entry = -1;
    PickerScript script;
    script.then([&] {
        const auto listed = kxtest::listTextsWide(dllFileList());
        const auto at = std::find(listed.begin(), listed.end(), picture);
        ASSERT_NE(at, listed.end());
        entry = static_cast<int>(at - listed.begin());
        EXPECT_TRUE(kxinput::clickEntry(dllFileList(), entry, false));
    });
    script.then(
        [&] {
            HWND pane = FindWindowExW(dllFrame(), nullptr, L"LEAD", nullptr);
            RECT client{};
            GetClientRect(pane, &client);
            // One pixel is enough, since the whole picture has one colour. The centre is used
            // because a 40 by 30 picture need not reach the pane's edges.
            shown = kxtest::captureClient(pane).pixel(client.right / 2, client.bottom / 2);
        },
        500);
    open(script);
    Call call;
    call.previewLabel = L"Preview";
    const WidePicked picked = pick(script, call);
    EXPECT_TRUE(kxtest::nearColour(shown, blue, 8)) << std::hex << shown;
    EXPECT_EQ(picked.chosen, folder_ + picture);
}

TEST_F(WideHostTest, IndexKeysAreReadInTheCodePage) {
    // Index files hold bytes: "\xE9t\xE9" is "été" in the Windows Latin page.
    ASSERT_EQ(GetACP(), 1252u);
    std::string image;
    ASSERT_TRUE(kx::buildIndexImage({"\xE9t\xE9", "plain.txt"}, image));
    dir_.write("CLIENTS.KXI", image);
    // Only this key needs a new file; "plain.txt" is already in the folder from SetUp.
    makeFile(folder_ + L"\u00E9t\u00E9", "summer");
    std::vector<std::wstring> listed;
    PickerScript script;
    // Filters count from 0, so 1 is "Clients", whose "@CLIENTS" refers to the CLIENTS.KXI written
    // above.
    script.then([] { dllhost::dllChooseFilter(1); });
    script.wait(300).then([&] {
        listed = kxtest::listTextsWide(dllFileList());
        // Keys come in the order of their bytes, padded to the key width.
        ASSERT_EQ(listed.size(), 2u);
        // Entry 1, because "plain.txt" begins with byte 70 hex and sorts before E9. Only three
        // units are compared, as padding follows them.
        EXPECT_EQ(listed[1].substr(0, 3), L"\u00E9t\u00E9");
        EXPECT_TRUE(kxinput::clickEntry(dllFileList(), 1, false));
    });
    open(script);
    Call call;
    call.filters = L"All|*.*|Clients|@CLIENTS";
    const WidePicked picked = pick(script, call);
    EXPECT_EQ(listed.size(), 2u);
    // The returned path must end at the name, without the key's padding.
    EXPECT_EQ(picked.chosen, folder_ + L"\u00E9t\u00E9");
    EXPECT_EQ(dllhost::contentAt(picked.chosen), "summer");
}

TEST_F(WideHostTest, APathPastMaxPathIsNeitherListedNorReturned) {
    // The longest path a host's plain calls open is MAX_PATH - 1 units.
    const size_t room = MAX_PATH - 1 - folder_.size() - 4;
    // Linux holds 255 bytes a name: ASCII keeps the name within that.
    const std::wstring fits = std::wstring(room, L'w') + L".txt";
    // One unit more makes the path exactly MAX_PATH, the shortest that must be left out.
    const std::wstring tooLong = L"x" + fits;
    makeFile(folder_ + fits, "fits");
    makeFile(folder_ + tooLong, "too long");
    std::vector<std::wstring> listed;
    PickerScript script;
    script.then([&] {
        listed = kxtest::listTextsWide(dllFileList());
        const auto at = std::find(listed.begin(), listed.end(), fits);
        // Without the entry there is no valid index to click. The check after the run reports the
        // missing name.
        if (at == listed.end()) return;
        EXPECT_TRUE(
            kxinput::clickEntry(dllFileList(), static_cast<int>(at - listed.begin()), false));
    });
    open(script);
    const WidePicked picked = pick(script, {});
    EXPECT_NE(std::find(listed.begin(), listed.end(), fits), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), tooLong), listed.end());
    EXPECT_EQ(picked.chosen, folder_ + fits);
    EXPECT_EQ(picked.chosen.size(), size_t{MAX_PATH - 1});
    EXPECT_EQ(dllhost::contentAt(picked.chosen), "fits");
}

TEST_F(WideHostTest, TextsPassedByValueStayTheCallersAndTheVariablesAreReplaced) {
    // The by-value texts must be whole after the call: the library may not have freed them. A
    // freed BSTR goes back to the allocator's cache and would come out again for the same size.
    const std::wstring startText = folder_ + L"*.*";
    BSTR byValue[] = {SysAllocString(startText.c_str()), SysAllocString(L"Title \u03A9"),
                      SysAllocString(L"All|*.*"), SysAllocString(L"Cancel|Open"),
                      SysAllocString(L"Files")};
    BSTR chosen = SysAllocString(L"old chosen");
    BSTR name = SysAllocString(L"old name");
    // Plain copies of the pointers, kept only to compare addresses. They own nothing and must not
    // be read or freed after the call.
    const BSTR oldChosen = chosen, oldName = name;
    PickerScript script;
    script.selectEntry(dllFileList, 0);
    open(script);
    int32_t button = 0;
    kxtest::runScripted(script, [&] {
        button = pickWide_(nullptr, byValue[0], byValue[1], byValue[2], byValue[3], byValue[4],
                           nullptr, nullptr, nullptr, nullptr, 0, &chosen, &name);
    });
    EXPECT_EQ(button, 2);
    EXPECT_EQ(textOf(byValue[0]), startText);
    EXPECT_EQ(textOf(byValue[1]), L"Title \u03A9");
    EXPECT_EQ(textOf(byValue[4]), L"Files");
    std::set<BSTR> fresh;
    // All 16 stay allocated until the check is done; freed one by one, the same block could be
    // handed out each time and the probe would see little. It must also run before the by-value
    // texts are freed below.
    for (int i = 0; i < 16; ++i) fresh.insert(SysAllocString(L"Files"));
    for (BSTR text : byValue) EXPECT_EQ(fresh.count(text), 0u) << "a by-value text was freed";
    for (BSTR text : fresh) SysFreeString(text);
    for (BSTR text : byValue) SysFreeString(text);

    // Both variables must hold a new BSTR, even the name, whose text is unchanged. The caller owns
    // the new ones and frees them at the end.
    EXPECT_NE(chosen, oldChosen);
    EXPECT_EQ(textOf(chosen), folder_ + kFiles.front().first);
    EXPECT_NE(name, oldName);
    EXPECT_EQ(textOf(name), L"old name") << "without a name field the name comes back as given";
    SysFreeString(chosen);
    SysFreeString(name);
}

}  // namespace
