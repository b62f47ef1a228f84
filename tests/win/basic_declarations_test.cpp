// KX32DL20.bas against the library itself: one Declare for every export of the loaded DLL and
// of the .def file, each with as many 32-bit arguments as its stdcall name says and passing
// each argument as the header's prototype does (a BSTR by value, a BSTR* by reference, every
// other argument as a Long by value), under the header's names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps carriage returns in the text, so the line-based parsers below strip them
// themselves. A file that can't be opened gives an empty string rather than an error, which SetUp
// turns into a failure.
std::string readText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One argument of a Declare. byValue is true just for an explicit ByVal: a parameter with ByRef or
// with no keyword goes by reference, as BASIC does by default.
struct Parameter {
    bool byValue = false;
    std::string name;
    std::string type;
};

// One parsed Declare. result stays empty when the line has no As clause after its parameters, as
// with a Sub, and library keeps the spelling found between the quotes.
struct Declaration {
    bool function = false;
    std::string library;
    std::vector<Parameter> parameters;
    std::string result;
};

// BASIC ignores case in keywords and type names, so these are compared in upper case. The cast to
// unsigned char is needed because toupper is undefined for negative values, which a plain char
// above 127 can have.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The logical lines of BASIC source: comments dropped, "_" continuations joined.
std::vector<std::string> basicLines(const std::string& source) {
    std::vector<std::string> lines;
    std::istringstream input(source);
    std::string line, joined;
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An apostrophe starts a comment except within a string. A doubled quote flips the flag
        // twice and so leaves it as it was.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '\'' && !quoted) {
                line.erase(i);
                break;
            }
        }
        // Tested after the comment is cut, so a continuation followed by a remark still joins. The
        // underscore needs white space before it, which keeps a name ending in an underscore from
        // being taken for a continuation: "a As Long, _" adds "a As Long, " to the joined text.
        static const std::regex continuation(R"((.*)\s_\s*$)");
        std::smatch m;
        if (std::regex_match(line, m, continuation)) {
            joined += m[1].str() + " ";
            continue;
        }
        lines.push_back(joined + line);
        joined.clear();
    }
    // Source that ends on a continuation still hands over what was joined, so a truncated Declare
    // reaches the parser and is reported.
    if (!joined.empty()) lines.push_back(joined);
    return lines;
}

// Reads each Declare into a map keyed by the exported name, in the exact case written. What can't
// be read goes into problems instead of stopping the parse, so one run shows all the slips.
std::map<std::string, Declaration> parseBasic(const std::string& source,
                                              std::vector<std::string>& problems) {
    // Groups: 1 Function or Sub, 2 name, 3 library, 4 parameter list, 5 result type. The list ends
    // at the first closing bracket, so an array parameter written with brackets doesn't match, nor
    // does a Declare with an Alias clause.
    static const std::regex declare(
        R"re(^\s*(?:(?:Public|Private)\s+)?Declare\s+(Function|Sub)\s+(\w+)\s+Lib\s+"([^"]*)"\s*)re"
        R"re(\(([^)]*)\)\s*(?:As\s+(\w+))?\s*$)re",
        std::regex::icase);
    static const std::regex parameter(R"(^\s*(?:(ByVal|ByRef)\s+)?(\w+)\s+As\s+(\w+)\s*$)",
                                      std::regex::icase);
    std::map<std::string, Declaration> declarations;
    for (const std::string& line : basicLines(source)) {
        // A looser test than the full pattern: any line with Declare as its first or second word
        // counts. Without it a Declare the full pattern can't match would be skipped in silence.
        if (!std::regex_search(line, std::regex(R"(^\s*(?:\w+\s+)?Declare\s)", std::regex::icase)))
            continue;
        std::smatch m;
        if (!std::regex_match(line, m, declare)) {
            problems.push_back("unreadable Declare: " + line);
            continue;
        }
        Declaration d;
        d.function = upper(m[1].str()) == "FUNCTION";
        d.library = m[3].str();
        d.result = m[5].str();
        std::istringstream list(m[4].str());
        std::string item;
        // An empty list yields no items, so "()" gives no parameters.
        while (std::getline(list, item, ',')) {
            std::smatch p;
            if (!std::regex_match(item, p, parameter)) {
                problems.push_back(m[2].str() + ": unreadable parameter '" + item + "'");
                // The unreadable parameter is left out, so the argument counts in compare are
                // likely to report the same line again.
                continue;
            }
            d.parameters.push_back({upper(p[1].str()) == "BYVAL", p[2].str(), p[3].str()});
        }
        // emplace keeps the first declaration of a name, and the second one is only reported.
        if (!declarations.emplace(m[2].str(), d).second)
            problems.push_back(m[2].str() + " declared twice");
    }
    return declarations;
}

struct Prototype {
    std::string result;
    std::vector<std::pair<std::string, std::string>> parameters;  // type, name
};

// Takes the header by value because it edits its copy: block comments become a space first, so
// commas and brackets inside them can't upset the splitting of a parameter list.
std::map<std::string, Prototype> parseHeader(std::string header) {
    header = std::regex_replace(header, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    static const std::regex prototype(R"((\w+)\s+__stdcall\s+(\w+)\s*\(([^)]*)\)\s*;)");
    // The star is caught apart from the type and joined to it without a space, so "BSTR* path" and
    // "BSTR *path" both give the type "BSTR*". The last word is the name, and the words before it
    // are the type.
    static const std::regex parameter(R"(^\s*([\w\s]*?\w)\s*(\*?)\s*(\w+)\s*$)");
    std::map<std::string, Prototype> prototypes;
    for (std::sregex_iterator it(header.begin(), header.end(), prototype), end; it != end; ++it) {
        Prototype p;
        p.result = (*it)[1].str();
        std::istringstream list((*it)[3].str());
        std::string item;
        // A parameter the pattern can't read is kept with the type "?" and its whole text as the
        // name. It holds its place, so the count and the positions of the others stay right, and
        // the name comparison then shows it.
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

// Stdcall names of the .def file with their argument bytes (KXPICKF@52).
std::map<std::string, int> parseDef(const std::string& def) {
    std::map<std::string, int> exports;
    // Only an indented name with @ and digits up to the end of the line counts, so section
    // keywords and comments drop out. KXPICKF@52 is stored as KXPICKF with 52 bytes.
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
std::set<std::string> exportedNames(HMODULE module) {
    // The handle of a loaded module is its base address, and the offsets in its headers are
    // relative to that base, so plain addition finds each table. The 32-bit header type fits only
    // a 32-bit DLL, which the test process must match to load it.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& where =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    // A zero address means the module has no export directory; going on would read the DOS header
    // as one.
    if (where.VirtualAddress == 0) return names;
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + where.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // Covers exports that have a name; one exported by ordinal alone has no entry here. Each name
    // is copied into a string, so the set outlives the module.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
    return names;
}

// Checks the four sources against each other and returns one message for each difference; an empty
// result means they agree. SlipsAreFound searches for parts of these messages, so a change of
// wording must be made there too.
std::vector<std::string> compare(const std::string& basic, const std::string& def,
                                 const std::string& header, const std::set<std::string>& dll) {
    std::vector<std::string> problems;
    const std::map<std::string, Declaration> declared = parseBasic(basic, problems);
    const std::map<std::string, int> stdcall = parseDef(def);
    const std::map<std::string, Prototype> prototypes = parseHeader(header);
    // An empty map would let the .def checks below pass without comparing anything.
    if (stdcall.empty()) problems.push_back("no exports read from the .def file");

    for (const std::string& name : dll)
        if (!declared.count(name)) problems.push_back(name + ": exported but not declared");
    for (const auto& [name, bytes] : stdcall)
        if (!declared.count(name)) problems.push_back(name + ": in the .def but not declared");

    for (const auto& [name, d] : declared) {
        if (!dll.count(name)) problems.push_back(name + ": declared but not exported");
        if (upper(d.library) != "KX32DL20.DLL")
            problems.push_back(name + ": Lib \"" + d.library + "\"");
        // Each argument takes 4 bytes on the 32-bit stack, so @52 calls for 13 parameters. A name
        // that the .def file lacks skips this check.
        const auto bytes = stdcall.find(name);
        if (bytes != stdcall.end() && bytes->second != 4 * static_cast<int>(d.parameters.size()))
            problems.push_back(name + ": " + std::to_string(d.parameters.size()) +
                               " arguments against @" + std::to_string(bytes->second));
        const auto proto = prototypes.find(name);
        if (proto == prototypes.end()) {
            problems.push_back(name + ": no prototype in the header");
            continue;
        }
        const bool returns = proto->second.result != "void";
        if (d.function != returns)
            problems.push_back(name + (returns ? ": returns a value, declared Sub"
                                               : ": returns nothing, declared Function"));
        if (d.function && upper(d.result) != "LONG")
            problems.push_back(name + ": result As " + d.result);
        // Equal counts are what makes the index into the header's parameters below valid, hence
        // the continue.
        if (proto->second.parameters.size() != d.parameters.size()) {
            problems.push_back(name + ": argument count differs from the header's");
            continue;
        }
        for (std::size_t i = 0; i < d.parameters.size(); ++i) {
            const auto& [type, headerName] = proto->second.parameters[i];
            const Parameter& p = d.parameters[i];
            const std::string where = name + " argument " + std::to_string(i + 1) + " ";
            if (p.name != headerName)
                problems.push_back(where + p.name + ": the header calls it " + headerName);
            // A BSTR must be a String by value, a BSTR* a String by reference, and any other type
            // a Long by value. Type names are compared without regard to case, parameter names
            // exactly.
            const bool text = type == "BSTR" || type == "BSTR*";
            const bool byValue = type != "BSTR*";
            if (upper(p.type) != (text ? "STRING" : "LONG"))
                problems.push_back(where + p.name + " As " + p.type + " for " + type);
            if (p.byValue != byValue)
                problems.push_back(where + p.name +
                                   (byValue ? " must be ByVal" : " must be ByRef"));
        }
    }
    return problems;
}

// An empty list gives an empty string, so a test can compare with "" and a failure prints every
// problem.
std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Holds the texts of the three files and the DLL's export names, read anew for each test. A failed
// assertion in SetUp keeps the test body from running on partial data.
class BasicDeclarations : public ::testing::Test {
protected:
    void SetUp() override {
        basic_ = readText(KX_BAS_FILE);
        def_ = readText(KX_DEF_FILE);
        header_ = readText(KX_HEADER_FILE);
        ASSERT_FALSE(basic_.empty()) << KX_BAS_FILE;
        ASSERT_FALSE(def_.empty()) << KX_DEF_FILE;
        ASSERT_FALSE(header_.empty()) << KX_HEADER_FILE;
        HMODULE module = LoadLibraryA("KX32DL20.dll");
        ASSERT_NE(module, nullptr);
        exports_ = exportedNames(module);
        // The module can go at once, since exports_ holds copies of the names.
        FreeLibrary(module);
        // The number of exports is fixed here, so adding or removing one means changing this count
        // as well.
        ASSERT_EQ(exports_.size(), 12u);
    }

    std::string basic_, def_, header_;
    std::set<std::string> exports_;
};

TEST_F(BasicDeclarations, EveryExportDeclaredAsTheHeaderPassesIt) {
    EXPECT_EQ(join(compare(basic_, def_, header_, exports_)), "");
}

// The same comparison finds each kind of slip in an otherwise good file.
TEST_F(BasicDeclarations, SlipsAreFound) {
    // One deliberate slip: the first occurrence of from is replaced by to, and problem must then
    // appear in the messages.
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* problem;
    };
    // The slip with an argument too few spans two lines joined by a bare line feed, so it needs
    // those Declares next to each other and no carriage return between them. It leaves KXPICKMULTI
    // with 0 arguments where @4 asks for one. The swapped pair are both Strings by reference, so
    // only their names give the swap away.
    const Row rows[] = {
        {"a text by reference", "ByVal title As String", "title As String",
         "KXPICKF argument 3 title must be ByVal"},
        {"a variable by value", "chosenPath As String", "ByVal chosenPath As String",
         "KXPICKF argument 12 chosenPath must be ByRef"},
        {"a missing export", "Declare Function KXNOTICONISE", "Declare Function KXNOTICONISEX",
         "KXNOTICONISE: exported but not declared"},
        {"an argument too few", "(ByVal value As Long) As Long\nDeclare Function KXNOTICONISE",
         "() As Long\nDeclare Function KXNOTICONISE", "KXPICKMULTI: 0 arguments against @4"},
        {"a Sub for a Function", "Declare Function KXPICKMULTI", "Declare Sub KXPICKMULTI",
         "KXPICKMULTI: returns a value, declared Sub"},
        {"a swapped pair", "chosenPath As String, nameInOut As String",
         "nameInOut As String, chosenPath As String",
         "KXPICKF argument 12 nameInOut: the header calls it chosenPath"},
        {"a text as a number", "ByVal title As String", "ByVal title As Long",
         "KXPICKF argument 3 title As Long for BSTR"},
        {"another library", "PICPROC Lib \"KX32DL20.DLL\"", "PICPROC Lib \"KX32DL21.DLL\"",
         "PICPROC: Lib \"KX32DL21.DLL\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string changed = basic_;
        const std::size_t at = changed.find(row.from);
        // Fails when the .bas text no longer holds the wording a row looks for; otherwise the row
        // would test an unchanged file.
        ASSERT_NE(at, std::string::npos) << row.from;
        changed.replace(at, std::string(row.from).size(), row.to);
        const std::string problems = join(compare(changed, def_, header_, exports_));
        // Searches instead of comparing the whole text, because one slip can raise several
        // messages: the renamed KXNOTICONISEX is also reported as declared but not exported.
        EXPECT_NE(problems.find(row.problem), std::string::npos) << problems;
    }
}

}  // namespace
