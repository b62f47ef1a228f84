// Texts of the folder-and-drive entries and of the path label.
#include "casemap.h"
#include "filerules.h"

namespace kx {

unsigned char driveItemCode(unsigned char driveByte) {
    if (driveByte < 0x43) return kCodeDriveAB;
    if (driveByte <= 0x60) return kCodeDriveUpper;
    return kCodeDriveLower;
}

std::string folderItemText(std::string_view displayName, unsigned char code) {
    std::string text(displayName);
    text += '|';
    text += static_cast<char>(code);
    return text;
}

std::wstring folderItemText(std::wstring_view displayName, unsigned char code) {
    std::wstring text(displayName);
    text += L'|';
    text += static_cast<wchar_t>(code);
    return text;
}

WideFolderItem parseFolderItemText(std::wstring_view text) {
    const std::size_t last = text.find_last_not_of(std::wstring_view(L" \0", 2));
    text = last == std::wstring_view::npos ? std::wstring_view() : text.substr(0, last + 1);
    WideFolderItem item;
    const std::size_t bar = text.find(L'|');
    if (bar == std::wstring_view::npos) {
        item.name.assign(text);
        return item;
    }
    item.name.assign(text.substr(0, bar));
    const std::wstring_view rest = text.substr(bar + 1);
    if (!rest.empty() && rest.front() != L'|' && rest.front() < 0x100) item.code = rest.front();
    return item;
}

std::wstring pathLabelText(std::wstring_view resultPath, const WideCaseMap* cases) {
    std::wstring text(L" ");
    text.reserve(resultPath.size() + 1);
    const std::wstring path = cases ? lowerCase(resultPath, *cases) : std::wstring(resultPath);
    for (const wchar_t c : path) {
        text += c;
        if (c == L'&') text += L'&';
    }
    return text;
}

FolderItem parseFolderItemText(std::string_view text) {
    const std::size_t last = text.find_last_not_of(std::string_view(" \0", 2));
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    FolderItem item;
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        item.name.assign(text);
        return item;
    }
    item.name.assign(text.substr(0, bar));
    // The code is the first byte of the part after the bar, up to a second bar or the end.
    const std::string_view rest = text.substr(bar + 1);
    if (!rest.empty() && rest.front() != '|') item.code = static_cast<unsigned char>(rest.front());
    return item;
}

std::string pathLabelText(std::string_view resultPath, const CaseMap& cases) {
    // The label control reads "&" as a mnemonic marker; doubling each one shows the path as
    // it is, whatever precedes the ampersand.
    std::string text(" ");
    text.reserve(resultPath.size() + 1);
    for (char c : lowerCase(resultPath, cases)) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

}  // namespace kx
