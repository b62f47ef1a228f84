// What the declaration files for other languages are checked against: the header's prototypes,
// the .def file's stdcall names and the export table of the DLL as it is loaded.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kxdecl {

inline std::string readText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct Prototype {
    std::string result;
    std::vector<std::pair<std::string, std::string>> parameters;  // type, name
};

inline std::map<std::string, Prototype> parseHeader(std::string header) {
    header = std::regex_replace(header, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    static const std::regex prototype(R"((\w+)\s+__stdcall\s+(\w+)\s*\(([^)]*)\)\s*;)");
    static const std::regex parameter(R"(^\s*([\w\s]*?\w)\s*(\*?)\s*(\w+)\s*$)");
    std::map<std::string, Prototype> prototypes;
    for (std::sregex_iterator it(header.begin(), header.end(), prototype), end; it != end; ++it) {
        Prototype p;
        p.result = (*it)[1].str();
        std::istringstream list((*it)[3].str());
        std::string item;
        while (std::getline(list, item, ',')) {
            std::smatch m;
            if (std::regex_match(item, m, parameter))
                p.parameters.emplace_back(m[1].str() + m[2].str(), m[3].str());
            else
                p.parameters.emplace_back("?", item);
        }
        prototypes[(*it)[2].str()] = p;
    }
    return prototypes;
}

inline bool takesText(const Prototype& p) {
    for (const auto& [type, name] : p.parameters)
        if (type == "BSTR" || type == "BSTR*") return true;
    return false;
}

// A wide export: a W twin taking UTF-16 texts, whose by-value texts stay the caller's.
inline bool isWide(const std::string& name, const Prototype& p) {
    return !name.empty() && name.back() == 'W' && takesText(p);
}

// Stdcall names of the .def file with their argument bytes (KXPICKF@52).
inline std::map<std::string, int> parseDef(const std::string& def) {
    std::map<std::string, int> exports;
    static const std::regex entry(R"(^\s+(\w+)@(\d+)\s*$)");
    std::istringstream input(def);
    std::string line;
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, entry)) exports[m[1].str()] = std::stoi(m[2].str());
    }
    return exports;
}

// The names in the export table of a loaded module.
inline std::set<std::string> exportedNames(HMODULE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& where =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    if (where.VirtualAddress == 0) return names;
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + where.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
    return names;
}

// Splits a list at its commas outside parentheses.
inline std::vector<std::string> splitTopLevel(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    bool quoted = false;
    for (char c : list) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == ',') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty() || !items.empty()) items.push_back(item);
    return items;
}

// One language's declaration file (source_) beside what it is compared with: the .def file, the
// header and the export table of the DLL as it loads.
class DeclarationTest : public ::testing::Test {
protected:
    explicit DeclarationTest(const char* sourcePath) : sourcePath_(sourcePath) {}
    void SetUp() override {
        source_ = readText(sourcePath_);
        def_ = readText(KX_DEF_FILE);
        header_ = readText(KX_HEADER_FILE);
        ASSERT_FALSE(source_.empty()) << sourcePath_;
        ASSERT_FALSE(def_.empty()) << KX_DEF_FILE;
        ASSERT_FALSE(header_.empty()) << KX_HEADER_FILE;
        HMODULE module = LoadLibraryA("KX32DL20.dll");
        ASSERT_NE(module, nullptr);
        exports_ = exportedNames(module);
        FreeLibrary(module);
        ASSERT_FALSE(exports_.empty());
    }

    std::string source_, def_, header_;
    std::set<std::string> exports_;

private:
    const char* sourcePath_;
};

}  // namespace kxdecl
