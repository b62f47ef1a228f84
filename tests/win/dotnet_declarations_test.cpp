// KX32DL20.cs against the library itself: every DllImport names an export of the loaded DLL and
// of the .def file, stdcall with as many 32-bit arguments as its stdcall name says, each
// argument marshalled as the header's prototype and the export's ownership rule need; every
// export a .NET host calls (the wide ones and the one-shot requests) is declared.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "declarations.h"

namespace {

using kxdecl::join;
using kxdecl::Prototype;

struct Parameter {
    std::string marshalAs;  // "BStr", "AnsiBStr" ... or "" for none
    bool byReference = false;
    std::string type;
    std::string name;
};

struct Import {
    std::string method;
    std::string attributes;  // the DllImport's arguments, as written
    std::string result;
    std::vector<Parameter> parameters;
};

std::string attribute(const std::string& arguments, const std::string& field) {
    std::smatch m;
    const std::regex named("\\b" + field + R"(\s*=\s*([\w."]+))");
    return std::regex_search(arguments, m, named) ? m[1].str() : std::string();
}

std::vector<Import> parseImports(std::string source, std::vector<std::string>& problems) {
    source = std::regex_replace(source, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    source = std::regex_replace(source, std::regex(R"(//[^\n]*)"), " ");
    static const std::regex import(
        R"(\[\s*DllImport\s*\(([^\]]*)\)\s*\]\s*((?:(?:public|internal|private|static|extern|unsafe)\s+)*)(\w+)\s+(\w+)\s*\(([^;]*)\)\s*;)");
    static const std::regex parameter(
        R"(^\s*(?:\[\s*MarshalAs\s*\(\s*UnmanagedType\.(\w+)\s*\)\s*\]\s*)?(ref\s+|out\s+)?(\w+)\s+(\w+)\s*$)");
    std::vector<Import> imports;
    for (std::sregex_iterator it(source.begin(), source.end(), import), end; it != end; ++it) {
        Import d;
        d.attributes = (*it)[1].str();
        d.result = (*it)[3].str();
        d.method = (*it)[4].str();
        if ((*it)[2].str().find("extern") == std::string::npos)
            problems.push_back(d.method + ": not extern");
        for (const std::string& item : kxdecl::splitTopLevel((*it)[5].str())) {
            std::smatch p;
            if (!std::regex_match(item, p, parameter)) {
                problems.push_back(d.method + ": unreadable parameter '" + item + "'");
                continue;
            }
            d.parameters.push_back({p[1].str(), p[2].length() > 0, p[3].str(), p[4].str()});
        }
        imports.push_back(d);
    }
    static const std::regex anyImport(R"(\bDllImport\b)");
    const std::ptrdiff_t written = std::distance(
        std::sregex_iterator(source.begin(), source.end(), anyImport), std::sregex_iterator());
    if (written != static_cast<std::ptrdiff_t>(imports.size()))
        problems.push_back("unreadable DllImport: " + std::to_string(written) + " written, " +
                           std::to_string(imports.size()) + " read");
    return imports;
}

// The .NET type of a header type that needs no marshalling choice.
std::string plainType(const std::string& type) {
    static const std::map<std::string, std::string> types = {
        {"int32_t", "int"}, {"HWND", "IntPtr"}, {"void", "void"}};
    const auto found = types.find(type);
    return found == types.end() ? std::string() : found->second;
}

// The exports a .NET host calls: the wide ones and those taking numbers only.
bool dotnetCalls(const std::string& name, const Prototype& p) {
    if (kxdecl::isWide(name, p)) return true;
    for (const auto& [type, parameter] : p.parameters)
        if (type != "int32_t") return false;
    return !p.parameters.empty();
}

std::vector<std::string> compare(const std::string& cs, const std::string& def,
                                 const std::string& header, const std::set<std::string>& dll) {
    std::vector<std::string> problems;
    const std::vector<Import> imports = parseImports(cs, problems);
    const std::map<std::string, int> stdcall = kxdecl::parseDef(def);
    const std::map<std::string, Prototype> prototypes = kxdecl::parseHeader(header);
    if (stdcall.empty()) problems.push_back("no exports read from the .def file");

    std::set<std::string> declared;
    for (const Import& d : imports) {
        std::string entry = attribute(d.attributes, "EntryPoint");
        if (entry.size() < 2 || entry.front() != '"') {
            problems.push_back(d.method + ": no EntryPoint");
            continue;
        }
        entry = entry.substr(1, entry.size() - 2);
        if (!declared.insert(entry).second) problems.push_back(entry + " declared twice");
        static const std::regex library(R"re(^\s*"KX32DL20\.dll"\s*,)re", std::regex::icase);
        if (!std::regex_search(d.attributes, library))
            problems.push_back(entry + ": not imported from \"KX32DL20.dll\"");
        if (!dll.count(entry)) problems.push_back(entry + ": declared but not exported");
        if (attribute(d.attributes, "CallingConvention") != "CallingConvention.StdCall")
            problems.push_back(entry + ": not CallingConvention.StdCall");
        if (attribute(d.attributes, "CharSet") != "CharSet.Unicode")
            problems.push_back(entry + ": not CharSet.Unicode");
        const auto bytes = stdcall.find(entry);
        if (bytes == stdcall.end())
            problems.push_back(entry + ": not in the .def");
        else if (bytes->second != 4 * static_cast<int>(d.parameters.size()))
            problems.push_back(entry + ": " + std::to_string(d.parameters.size()) +
                               " arguments against @" + std::to_string(bytes->second));
        const auto proto = prototypes.find(entry);
        if (proto == prototypes.end()) {
            problems.push_back(entry + ": no prototype in the header");
            continue;
        }
        if (d.result != plainType(proto->second.result))
            problems.push_back(entry + ": returns " + d.result + " for " + proto->second.result);
        if (proto->second.parameters.size() != d.parameters.size()) {
            problems.push_back(entry + ": argument count differs from the header's");
            continue;
        }
        const bool wide = kxdecl::isWide(entry, proto->second);
        for (std::size_t i = 0; i < d.parameters.size(); ++i) {
            const auto& [type, headerName] = proto->second.parameters[i];
            const Parameter& p = d.parameters[i];
            const std::string where = entry + " argument " + std::to_string(i + 1) + " " + p.name;
            if (p.name != headerName)
                problems.push_back(where + ": the header calls it " + headerName);
            if (type == "BSTR" || type == "BSTR*") {
                const bool variable = type == "BSTR*";
                if (p.type != "string") problems.push_back(where + ": " + p.type + " for " + type);
                if (!wide && !variable)
                    problems.push_back(where +
                                       ": the ANSI export frees its by-value texts, so "
                                       "a marshalled string would be freed twice");
                else if (wide && p.marshalAs != "BStr")
                    problems.push_back(where + ": marshalled as " +
                                       (p.marshalAs.empty() ? "the default" : p.marshalAs) +
                                       ", not BStr");
                if (variable && !p.byReference)
                    problems.push_back(where + ": a variable must be ref string");
                if (!variable && p.byReference)
                    problems.push_back(where + ": a text is passed by value");
            } else if (p.type != plainType(type) || p.byReference || !p.marshalAs.empty()) {
                problems.push_back(where + ": " + p.type + " for " + type);
            }
        }
    }
    for (const std::string& name : dll) {
        const auto proto = prototypes.find(name);
        if (proto != prototypes.end() && dotnetCalls(name, proto->second) && !declared.count(name))
            problems.push_back(name + ": exported but not declared");
    }
    return problems;
}

class DotnetDeclarations : public kxdecl::DeclarationTest {
protected:
    DotnetDeclarations() : DeclarationTest(KX_CS_FILE) {}
};

TEST_F(DotnetDeclarations, EveryWideExportDeclaredAsItsOwnershipNeeds) {
    EXPECT_EQ(join(compare(source_, def_, header_, exports_)), "");
}

// The same comparison finds each kind of slip in an otherwise good file.
TEST_F(DotnetDeclarations, SlipsAreFound) {
    const std::string ansiPick =
        "[DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKF\", CharSet = CharSet.Unicode, "
        "CallingConvention = CallingConvention.StdCall)] public static extern int KXPICKF("
        "IntPtr owner, [MarshalAs(UnmanagedType.AnsiBStr)] string startSpec, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string title, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string filterList, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string buttonCaptions, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string fileLabel, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string folderLabel, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string filterLabel, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string previewLabel, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] string nameLabel, int nameMode, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] ref string chosenPath, "
        "[MarshalAs(UnmanagedType.AnsiBStr)] ref string nameInOut);\n"
        "        [DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKINFILEW\"";
    struct Row {
        const char* name;
        std::string from;
        std::string to;
        const char* problem;
        const char* alsoProblem = nullptr;
    };
    const Row rows[] = {
        {"a variable by value", "[MarshalAs(UnmanagedType.BStr)] ref string chosenPath",
         "[MarshalAs(UnmanagedType.BStr)] string chosenPath",
         "KXPICKFW argument 12 chosenPath: a variable must be ref string"},
        {"a text by reference", "[MarshalAs(UnmanagedType.BStr)] string title",
         "[MarshalAs(UnmanagedType.BStr)] ref string title",
         "KXPICKFW argument 3 title: a text is passed by value"},
        {"a wide text as AnsiBStr", "[MarshalAs(UnmanagedType.BStr)] string title",
         "[MarshalAs(UnmanagedType.AnsiBStr)] string title",
         "KXPICKFW argument 3 title: marshalled as AnsiBStr, not BStr"},
        {"a wide variable without MarshalAs",
         "[MarshalAs(UnmanagedType.BStr)] ref string textVar, int setFlag);\n\n"
         "        [DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKLASTFILEW\"",
         "ref string textVar, int setFlag);\n\n"
         "        [DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKLASTFILEW\"",
         "KXPICKINFILEW argument 1 textVar: marshalled as the default, not BStr"},
        {"the ANSI export with AnsiBStr texts",
         "[DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKINFILEW\"", ansiPick,
         "KXPICKF argument 2 startSpec: the ANSI export frees its by-value texts"},
        {"a wide export under another name", "EntryPoint = \"KXUSEFILTERW\"",
         "EntryPoint = \"KXUSEFILTERX\"", "KXUSEFILTERW: exported but not declared",
         "KXUSEFILTERX: declared but not exported"},
        {"a missing one-shot request", "EntryPoint = \"KXNOTICONISE\"",
         "EntryPoint = \"KXNOTICONISEX\"", "KXNOTICONISE: exported but not declared"},
        {"the caller's convention", "CallingConvention = CallingConvention.StdCall",
         "CallingConvention = CallingConvention.Cdecl", "KXPICKFW: not CallingConvention.StdCall"},
        {"the ANSI character set", "CharSet = CharSet.Unicode", "CharSet = CharSet.Ansi",
         "KXPICKFW: not CharSet.Unicode"},
        {"an argument too few", "ref string textVar, int setFlag)", "ref string textVar)",
         "KXPICKINFILEW: 1 arguments against @8"},
        {"a swapped pair",
         "ref string chosenPath,\n            [MarshalAs(UnmanagedType.BStr)] "
         "ref string nameInOut",
         "ref string nameInOut,\n            [MarshalAs(UnmanagedType.BStr)] ref string chosenPath",
         "KXPICKFW argument 12 nameInOut: the header calls it chosenPath"},
        {"a number as a text", "int nameMode,", "string nameMode,",
         "KXPICKFW argument 11 nameMode: string for int32_t"},
        {"a result dropped", "public static extern int KXPICKMULTI",
         "public static extern void KXPICKMULTI", "KXPICKMULTI: returns void for int32_t"},
        {"another library", "[DllImport(\"KX32DL20.dll\", EntryPoint = \"KXPICKMULTI\"",
         "[DllImport(\"KX32DL21.dll\", EntryPoint = \"KXPICKMULTI\"",
         "KXPICKMULTI: not imported from \"KX32DL20.dll\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string changed = source_;
        const std::size_t at = changed.find(row.from);
        ASSERT_NE(at, std::string::npos) << row.from;
        changed.replace(at, row.from.size(), row.to);
        const std::string problems = join(compare(changed, def_, header_, exports_));
        EXPECT_NE(problems.find(row.problem), std::string::npos) << problems;
        if (row.alsoProblem) {
            EXPECT_NE(problems.find(row.alsoProblem), std::string::npos) << problems;
        }
    }
}

}  // namespace
