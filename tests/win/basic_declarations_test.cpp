// KX32DL20.bas against the library itself: one Declare for every export of the loaded DLL and
// of the .def file, each with as many 32-bit arguments as its stdcall name says and passing
// each argument as the header's prototype does, under the header's names: for an ANSI export a
// BSTR by value as a String, a BSTR* as a String by reference; for a wide export both as a Long
// by value, which the calls in the file fill with StrPtr(s) and VarPtr(s); every other argument
// as a Long by value.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "declarations.h"

namespace {

using kxdecl::join;
using kxdecl::Prototype;
using kxdecl::upper;

// One argument of a Declare line, held as written there: compare() checks the name exactly against
// the header's and the type without regard to case.
struct Parameter {
    // Stays false for ByRef and also when neither word is written, since BASIC passes by reference
    // by default.
    bool byValue = false;
    std::string name;
    std::string type;
};

// One parsed Declare line. Its export name is the key of the map parseBasic returns, so it is not
// repeated here.
struct Declaration {
    bool function = false;
    std::string library;
    std::vector<Parameter> parameters;
    // Empty when the line has no As clause after the argument list, as for a Sub.
    std::string result;
};

// The logical lines of BASIC source: comments dropped, "_" continuations joined.
std::vector<std::string> basicLines(const std::string& source) {
    std::vector<std::string> lines;
    std::istringstream input(source);
    std::string line, joined;
    while (std::getline(input, line)) {
        // getline leaves the carriage return of a CRLF file at the end of the line, so it is taken
        // off before the text is read.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An apostrophe inside a string starts no comment: x = "it's" ' note loses just the part
        // from the second apostrophe on. A doubled quote flips the flag twice and so leaves it as
        // it was.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '\'' && !quoted) {
                line.erase(i);
                break;
            }
        }
        // The blank before the underscore is required, so a name that merely ends in one does not
        // join its line to the next.
        static const std::regex continuation(R"((.*)\s_\s*$)");
        std::smatch m;
        if (std::regex_match(line, m, continuation)) {
            // A blank takes the place of the underscore, which keeps the last word of this line
            // apart from the first word of the next.
            joined += m[1].str() + " ";
            continue;
        }
        lines.push_back(joined + line);
        joined.clear();
    }
    // Text whose last line ends in a continuation is still handed on, not lost.
    if (!joined.empty()) lines.push_back(joined);
    return lines;
}

// Reads the Declare lines into a map by export name. What cannot be read goes into problems and
// parsing goes on, so one run reports all such lines. Keywords match in any case, but the map's
// keys keep their spelling, so an export declared in another case counts as undeclared.
std::map<std::string, Declaration> parseBasic(const std::string& source,
                                              std::vector<std::string>& problems) {
    // Groups: 1 Function or Sub, 2 the name, 3 the library, 4 the argument list, 5 the result
    // type. The list ends at the first closing parenthesis and must follow the library directly,
    // so an array argument or an Alias clause makes the line unreadable.
    static const std::regex declare(
        R"re(^\s*(?:(?:Public|Private)\s+)?Declare\s+(Function|Sub)\s+(\w+)\s+Lib\s+"([^"]*)"\s*)re"
        R"re(\(([^)]*)\)\s*(?:As\s+(\w+))?\s*$)re",
        std::regex::icase);
    static const std::regex parameter(R"(^\s*(?:(ByVal|ByRef)\s+)?(\w+)\s+As\s+(\w+)\s*$)",
                                      std::regex::icase);
    std::map<std::string, Declaration> declarations;
    for (const std::string& line : basicLines(source)) {
        // A loose test first: whatever starts like a Declare, with or without one word such as
        // Public before it, must then pass the strict pattern or be reported. With the strict
        // pattern alone a misspelt line would be skipped silently.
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
        // An empty list gives no items at all, so "()" means zero parameters, not one blank one.
        while (std::getline(list, item, ',')) {
            std::smatch p;
            if (!std::regex_match(item, p, parameter)) {
                // The parameter is left out of the declaration, so the argument counts checked
                // later can fail for the same line as well.
                problems.push_back(m[2].str() + ": unreadable parameter '" + item + "'");
                continue;
            }
            d.parameters.push_back({upper(p[1].str()) == "BYVAL", p[2].str(), p[3].str()});
        }
        // emplace keeps the first declaration of a name; a second one is reported and otherwise
        // ignored.
        if (!declarations.emplace(m[2].str(), d).second)
            problems.push_back(m[2].str() + " declared twice");
    }
    return declarations;
}

// The statements of a logical line (split at ":" outside quotes).
std::vector<std::string> statements(const std::string& line) {
    // Even an empty line gives one part. Quotes are tracked so that the colon in a string such as
    // "C:\pics" does not split its statement.
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ':' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    // The length runs from the first to the last character kept: for "  a b " these are at 2 and
    // 4, so 4 + 1 - 2 = 3 characters, "a b".
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Every call of a declared export outside the Declare lines: a wide export's texts must be
// passed StrPtr(s) and its variables VarPtr(s); nothing else may be passed either way (an ANSI
// export given a pointer would read it as a string). Returns the number of wide calls read.
int checkCalls(const std::string& basic, const std::map<std::string, Declaration>& declared,
               const std::map<std::string, Prototype>& prototypes,
               std::vector<std::string>& problems) {
    // Both patterns cover the whole argument and take a single variable name, so StrPtr(a & b) is
    // refused as much as a plain a.
    static const std::regex strPtr(R"(^StrPtr\s*\(\s*\w+\s*\)$)", std::regex::icase);
    static const std::regex varPtr(R"(^VarPtr\s*\(\s*\w+\s*\)$)", std::regex::icase);
    // Unlike the two above this one is not anchored: it finds a pointer taken anywhere within an
    // argument, also inside a larger expression.
    static const std::regex pointer(R"(\b(StrPtr|VarPtr)\s*\()", std::regex::icase);
    int wideCalls = 0;
    for (const std::string& line : basicLines(basic)) {
        if (std::regex_search(line, std::regex(R"(^\s*(?:\w+\s+)?Declare\s)", std::regex::icase)))
            continue;
        for (const std::string& statement : statements(line)) {
            for (const auto& [name, d] : declared) {
                // The word boundaries keep KXPICKF from matching within KXPICKFW. The group tells
                // the two call forms apart: it holds "(" for a call with its arguments in
                // parentheses and is empty for a statement such as KXPICKFILTERW VarPtr(skip), -1.
                const std::regex called("\\b" + name + "\\b\\s*(\\(?)");
                std::smatch m;
                if (!std::regex_search(statement, m, called)) continue;
                const auto proto = prototypes.find(name);
                // Nothing to compare the arguments with; compare() has already reported the name
                // as lacking a prototype.
                if (proto == prototypes.end()) continue;
                std::string list;
                const std::size_t after = static_cast<std::size_t>(m.position(0) + m.length(0));
                if (m[1].length()) {
                    // The match took in the opening parenthesis, so the depth starts at 1. The
                    // loop ends one past the matching close, hence the - 1: in F(a(1), 2) the list
                    // starts at 2, i stops at 10, and 7 characters, "a(1), 2", remain.
                    int depth = 1;
                    std::size_t i = after;
                    for (; i < statement.size() && depth > 0; ++i) {
                        if (statement[i] == '(') ++depth;
                        if (statement[i] == ')') --depth;
                    }
                    list = statement.substr(after, i - after - 1);
                } else {
                    // Without parentheses the arguments run to the end of the statement, which is
                    // why the line was split into statements first.
                    list = statement.substr(after);
                }
                const std::vector<std::string> arguments = kxdecl::splitTopLevel(list);
                const bool wide = kxdecl::isWide(name, proto->second);
                // Adds 1 for a wide export and 0 for an ANSI one. It stands before the count
                // check, so a call with the wrong number of arguments still counts as read.
                wideCalls += wide;
                const std::string where = name + " call: ";
                if (arguments.size() != proto->second.parameters.size()) {
                    problems.push_back(where + std::to_string(arguments.size()) +
                                       " arguments for " +
                                       std::to_string(proto->second.parameters.size()));
                    // The loop below takes each argument's type from the prototype by the same
                    // index, which holds only while both lists are equally long.
                    continue;
                }
                for (std::size_t i = 0; i < arguments.size(); ++i) {
                    const std::string argument = trimmed(arguments[i]);
                    const std::string& type = proto->second.parameters[i].first;
                    const std::string& parameter = proto->second.parameters[i].second;
                    // The wide texts and variables must have their exact form. The last branch
                    // covers what is left, all arguments of ANSI exports and the plain numbers of
                    // wide ones, where a pointer is itself the mistake.
                    if (wide && type == "BSTR" && !std::regex_match(argument, strPtr))
                        problems.push_back(where + parameter + " given " + argument +
                                           ", not StrPtr(s)");
                    else if (wide && type == "BSTR*" && !std::regex_match(argument, varPtr))
                        problems.push_back(where + parameter + " given " + argument +
                                           ", not VarPtr(s)");
                    else if ((!wide || (type != "BSTR" && type != "BSTR*")) &&
                             std::regex_search(argument, pointer))
                        problems.push_back(where + parameter + " given a pointer: " + argument);
                }
            }
        }
    }
    return wideCalls;
}

// Holds the BASIC text against three sources: the DLL's real exports, the .def file's byte counts
// and the header's prototypes. Each disagreement becomes one message, and the checks go on after
// it wherever the later ones still make sense. An empty result means full agreement.
std::vector<std::string> compare(const std::string& basic, const std::string& def,
                                 const std::string& header, const std::set<std::string>& dll) {
    std::vector<std::string> problems;
    const std::map<std::string, Declaration> declared = parseBasic(basic, problems);
    const std::map<std::string, int> stdcall = kxdecl::parseDef(def);
    const std::map<std::string, Prototype> prototypes = kxdecl::parseHeader(header);
    // With an empty table the checks against the .def file would pass without having compared
    // anything, so that is a problem in itself.
    if (stdcall.empty()) problems.push_back("no exports read from the .def file");

    // These two loops find exports lacking a Declare; the loop over declared below looks the other
    // way and finds a Declare lacking an export.
    for (const std::string& name : dll)
        if (!declared.count(name)) problems.push_back(name + ": exported but not declared");
    for (const auto& [name, bytes] : stdcall)
        if (!declared.count(name)) problems.push_back(name + ": in the .def but not declared");

    for (const auto& [name, d] : declared) {
        if (!dll.count(name)) problems.push_back(name + ": declared but not exported");
        if (upper(d.library) != "KX32DL20.DLL")
            problems.push_back(name + ": Lib \"" + d.library + "\"");
        const auto bytes = stdcall.find(name);
        // The number after @ in a stdcall name counts bytes, four to each 32-bit argument: 13
        // arguments need @52. A name missing from the .def file is passed over here.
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
        // A Function without an As clause has an empty result type and fails here too.
        if (d.function && upper(d.result) != "LONG")
            problems.push_back(name + ": result As " + d.result);
        if (proto->second.parameters.size() != d.parameters.size()) {
            problems.push_back(name + ": argument count differs from the header's");
            // The loop below indexes the header's parameters by the declaration's positions and
            // would run past their end if the header had fewer.
            continue;
        }
        const bool wide = kxdecl::isWide(name, proto->second);
        for (std::size_t i = 0; i < d.parameters.size(); ++i) {
            const auto& [type, headerName] = proto->second.parameters[i];
            const Parameter& p = d.parameters[i];
            const std::string where = name + " argument " + std::to_string(i + 1) + " ";
            // Two swapped arguments of the same type and passing differ in nothing but their
            // names, as chosenPath and nameInOut do, so the names must match by position.
            if (p.name != headerName)
                problems.push_back(where + p.name + ": the header calls it " + headerName);
            // A wide export's texts are addresses (StrPtr, VarPtr), passed as they are.
            const bool text = !wide && (type == "BSTR" || type == "BSTR*");
            // Just the ANSI BSTR* goes by reference. For a wide export the address is already the
            // value, and ByRef would pass the address of the variable holding it.
            const bool byValue = wide || type != "BSTR*";
            if (upper(p.type) != (text ? "STRING" : "LONG"))
                problems.push_back(where + p.name + " As " + p.type + " for " + type);
            if (p.byValue != byValue)
                problems.push_back(where + p.name +
                                   (byValue ? " must be ByVal" : " must be ByRef"));
        }
    }
    // Without a single wide call the StrPtr and VarPtr rules would have been tested on nothing, so
    // the examples must contain at least one.
    if (checkCalls(basic, declared, prototypes, problems) == 0)
        problems.push_back("no example calls a wide export");
    return problems;
}

// The base class is given the path of the BASIC file; the texts and the export set that the tests
// below compare come from it.
class BasicDeclarations : public kxdecl::DeclarationTest {
protected:
    BasicDeclarations() : DeclarationTest(KX_BAS_FILE) {}
};

TEST_F(BasicDeclarations, EveryExportDeclaredAsTheHeaderPassesIt) {
    // Comparing the joined messages with an empty string makes a failure print the whole list of
    // problems, not just that there were some.
    EXPECT_EQ(join(compare(source_, def_, header_, exports_)), "");
}

// The same comparison finds each kind of slip in an otherwise good file.
TEST_F(BasicDeclarations, SlipsAreFound) {
    // A row replaces the text from by to and names a message that must then appear. The
    // replacement hits the first place where from occurs, so it must be long enough, or early
    // enough in the file, to reach the intended export.
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* problem;
    };
    // The row for KXPICKMULTI includes the start of the following line to single out its
    // declaration. Such a row depends on the order of the Declares and on plain line feeds in
    // source_.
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
        {"a wide text as a String", "ByVal startSpec As Long, ByVal title As Long",
         "ByVal startSpec As String, ByVal title As Long",
         "KXPICKFW argument 2 startSpec As String for BSTR"},
        {"a wide variable by reference", "(ByVal textVar As Long, ByVal setFlag As Long)",
         "(textVar As Long, ByVal setFlag As Long)",
         "KXPICKINFILEW argument 1 textVar must be ByVal"},
        {"a missing wide export", "Declare Sub KXUSEFILTERW", "Declare Sub KXUSEFILTERX",
         "KXUSEFILTERW: exported but not declared"},
        {"a wide text passed as a String", "StrPtr(spec), StrPtr(title)", "spec, StrPtr(title)",
         "KXPICKFW call: startSpec given spec, not StrPtr(s)"},
        {"a wide variable passed StrPtr", "VarPtr(path), VarPtr(typedName)",
         "StrPtr(path), VarPtr(typedName)",
         "KXPICKFW call: chosenPath given StrPtr(path), not VarPtr(s)"},
        {"a wide text passed VarPtr", "StrPtr(none), 0, VarPtr(path)",
         "VarPtr(none), 0, VarPtr(path)",
         "KXPICKFW call: nameLabel given VarPtr(none), not StrPtr(s)"},
        {"a wide setting passed its String", "KXPICKFILTERW VarPtr(skip), -1",
         "KXPICKFILTERW skip, -1", "KXPICKFILTERW call: textVar given skip, not VarPtr(s)"},
        {"a wide call an argument short", "StrPtr(none), 0, VarPtr(path), VarPtr(typedName))",
         "StrPtr(none), 0, VarPtr(path))", "KXPICKFW call: 12 arguments for 13"},
        {"an ANSI call given a pointer", "KXPICKFILTER skip, -1", "KXPICKFILTER VarPtr(skip), -1",
         "KXPICKFILTER call: textVar given a pointer: VarPtr(skip)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string changed = source_;
        const std::size_t at = changed.find(row.from);
        // If the BASIC file is reworded so that a row no longer matches, the test stops here;
        // otherwise the row would compare an unchanged file.
        ASSERT_NE(at, std::string::npos) << row.from;
        changed.replace(at, std::string(row.from).size(), row.to);
        const std::string problems = join(compare(changed, def_, header_, exports_));
        // Searched for, not compared whole, because one slip can raise several messages: renaming
        // KXNOTICONISE leaves one export undeclared and one declared name without an export.
        EXPECT_NE(problems.find(row.problem), std::string::npos) << problems;
    }
}

}  // namespace
