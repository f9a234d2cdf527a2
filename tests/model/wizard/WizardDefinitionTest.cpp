// The generator that turns a state-definition file into the machine: what it
// reads, what it ignores, what it refuses, and the names it writes.

#include "support/TempFolder.h"

#include "wizardgen/WizardDefinitionError.h"
#include "wizardgen/WizardDefinitionReader.h"
#include "wizardgen/WizardStateWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace {

// Tests the path from definition text to generated C++: the reader parses the text and resolves
// names to indexes, the writer turns the result into five named source files, and the command-line
// tool runs both on a file. Most tests start from this small, complete definition and change one
// piece of it, then look at the parsed structure, the written text or the error. Others translate
// the shipped definition in two variants and expect identical output. Expected error lines count
// from the first line of this text, so inserting a line here shifts them.
const char* const tinyDefinition = R"(// A small machine
MODULE CTiny
PARAM_BEGIN
    PARAM_NAME Mode
    PARAM_TYPE eMode
    PARAM_FUNCTION UpdateMode
    PARAM_DEFAULT Off
    PARAM_ENUM Off
    PARAM_ENUM On
PARAM_END
PARAM_BEGIN
    PARAM_NAME Level
    PARAM_TYPE int
    PARAM_FUNCTION UpdateLevel
    PARAM_DEFAULT 0
    PARAM_MAX 9
    PARAM_MIN 0
PARAM_END
INPUT_BEGIN
    INPUT_NAME Go
    INPUT_FUNC UpdateGo
INPUT_END
STATE_BEGIN
    STATE_NAME Idle
STATE_END
CHANGE_BEGIN
    CHANGE_SOURCE Idle
    CHANGE_PARAMETER Mode
    CHANGE_ENUM On
    CHANGE_LOGIC &&
    CHANGE_INPUT Go
    CHANGE_DESTINATION Busy
CHANGE_END
STATE_BEGIN
    STATE_NAME Busy
STATE_END
CHANGE_BEGIN
    CHANGE_SOURCE Busy
    CHANGE_PARAMETER Level
    CHANGE_VALUE 0    // back when drained
    CHANGE_DESTINATION Idle
CHANGE_END
)";

// Replaces only the first occurrence. When the searched text is absent the test is marked as
// failed and the text comes back unchanged, so an edit that no longer fits the definition is
// noticed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string shippedDefinition()
{
    // Binary mode keeps the CR LF line ends on every platform, and the tests below rely on them. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(std::string(MORAVEX_RESOURCES_DIR) + "/xml/Objects/Moravex/MoravexWizardState.txt",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<WizardStateWriter::File> translated(const std::string& text)
{
    // The source name is the same whatever text is translated, so it cannot cause a difference
    // between two translations.
    return WizardStateWriter(WizardDefinitionReader::read(text), "MoravexWizardState.txt").files();
}

void expectSameTranslation(const std::string& a, const std::string& b)
{
    const std::vector<WizardStateWriter::File> first = translated(a);
    const std::vector<WizardStateWriter::File> second = translated(b);
    // Stops here on unequal counts, since the loop indexes both lists with the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        // Comparing inside EXPECT_TRUE keeps a failure down to the file name instead of printing
        // two whole generated files.
        EXPECT_TRUE(first[i].text == second[i].text) << first[i].name << " differs";
    }
}

TEST(WizardDefinition, ReadsDeclarationsAndResolvesRules)
{
    const WizardDefinition d = WizardDefinitionReader::read(tinyDefinition);
    EXPECT_EQ(d.module, "CTiny");
    ASSERT_EQ(d.parameters.size(), 2u);
    EXPECT_EQ(d.parameters[0].kind, WizardParameter::Kind::Enumeration);
    EXPECT_EQ(d.parameters[0].values, (std::vector<std::string>{"Off", "On"}));
    // An enumeration has no PARAM_MAX line; its maximum is the last value declared, here On.
    EXPECT_EQ(d.parameters[0].maximum, "On");
    EXPECT_EQ(d.parameters[1].kind, WizardParameter::Kind::Int);
    EXPECT_EQ(d.parameters[1].maximum, "9");
    ASSERT_EQ(d.inputs.size(), 1u);
    ASSERT_EQ(d.states.size(), 2u);

    ASSERT_EQ(d.states[0].rules.size(), 1u);
    const WizardRule& rule = d.states[0].rules[0];
    // Busy is declared after the rule that leads to it, so destinations can only be resolved once
    // later states are known. States are numbered from zero in the order of declaration: Idle is
    // 0, Busy is 1.
    EXPECT_EQ(rule.destinationIndex, 1);
    ASSERT_EQ(rule.terms.size(), 2u);
    EXPECT_EQ(rule.terms[0].kind, WizardTerm::Kind::Parameter);
    EXPECT_TRUE(rule.terms[0].enumValue);
    EXPECT_EQ(rule.terms[1].kind, WizardTerm::Kind::Input);
    EXPECT_EQ(rule.terms[1].index, 0);
    ASSERT_EQ(d.states[1].rules.size(), 1u);
    EXPECT_EQ(d.states[1].rules[0].terms[0].value, "0");
}

TEST(WizardDefinition, ShippedFileDeclaresTheWholeMachine)
{
    const std::string text = shippedDefinition();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("\r\n"), std::string::npos) << "the file keeps CR LF line ends";
    const WizardDefinition d = WizardDefinitionReader::read(text);
    EXPECT_EQ(d.module, "CMoravexWizardState");
    EXPECT_TRUE(d.headers.empty());
    // These totals pin the shipped definition, so adding or removing a parameter, input, state or
    // rule there means changing them here as well.
    EXPECT_EQ(d.parameters.size(), 87u);
    EXPECT_EQ(d.inputs.size(), 5u);
    EXPECT_EQ(d.states.size(), 129u);
    EXPECT_EQ(d.ruleCount(), 721u);
    EXPECT_EQ(d.inputs[4].argumentType, "unsigned long");
    EXPECT_EQ(d.inputs[4].argumentName, "elapsedms");
    EXPECT_TRUE(d.inputs[4].maximum.empty());
}

TEST(WizardDefinition, LineEndsDoNotChangeTheTranslation)
{
    const std::string crlf = shippedDefinition();
    const std::string lf = std::regex_replace(crlf, std::regex("\r\n"), "\n");
    // Proves that the replacement shortened the text; otherwise the comparison would set the file
    // against itself.
    ASSERT_NE(lf.size(), crlf.size());
    expectSameTranslation(crlf, lf);
}

TEST(WizardDefinition, MinimumLinesChangeNothing)
{
    const std::string text = shippedDefinition();
    // The first variant drops each PARAM_MIN line with its line end, the second keeps the line and
    // changes only its value. Both patterns stop at CR or LF so that they never run into the next
    // line. Because the first variant also moves later lines up, equal output shows that line
    // numbers do not reach the generated files.
    const std::string without = std::regex_replace(text, std::regex("[ \t]*PARAM_MIN[^\r\n]*\r\n"), "");
    const std::string odd = std::regex_replace(text, std::regex("PARAM_MIN[^\r\n]*"), "PARAM_MIN 12345");
    ASSERT_EQ(without.find("PARAM_MIN"), std::string::npos);
    ASSERT_NE(odd.find("PARAM_MIN 12345"), std::string::npos);
    expectSameTranslation(text, without);
    expectSameTranslation(text, odd);
}

TEST(WizardDefinition, CommentsAndLinesWithoutKeywordAreIgnored)
{
    // The block comment opens after the source of the second rule and closes after its
    // destination, so the parameter, value and destination lines vanish. Stray words without a
    // keyword follow it, and a keyword placed behind // on the Idle line must not count either.
    std::string text = replaced(tinyDefinition, "    CHANGE_SOURCE Busy\n", "    CHANGE_SOURCE Busy\n/*\n");
    text = replaced(text, "    CHANGE_DESTINATION Idle\n", "    CHANGE_DESTINATION Idle\n*/\nstray words here\n");
    text = replaced(text, "STATE_NAME Idle", "STATE_NAME Idle // PARAM_END");
    const WizardDefinition d = WizardDefinitionReader::read(text);
    ASSERT_EQ(d.states.size(), 2u);
    EXPECT_EQ(d.states[0].name, "Idle");
    // What is left of the change is its source alone, which is accepted and adds no rule. A change
    // that has a condition but no destination is refused, as the malformed cases show.
    EXPECT_TRUE(d.states[1].rules.empty());
}

TEST(WizardDefinition, UndeclaredNamesFailWithTheName)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* name;
        int line;
    };
    // The line is that of the offending keyword, counted from 1. The unknown enum value is the
    // exception: it is reported at 28, where its CHANGE_PARAMETER stands, not at 29 with the
    // CHANGE_ENUM.
    const Case cases[] = {
        {"CHANGE_DESTINATION Busy", "CHANGE_DESTINATION Nowhere", "Nowhere", 32},
        {"CHANGE_INPUT Go", "CHANGE_INPUT Jump", "Jump", 31},
        {"CHANGE_PARAMETER Mode", "CHANGE_PARAMETER Colour", "Colour", 28},
        {"CHANGE_ENUM On", "CHANGE_ENUM Maybe", "Maybe", 28},
        {"CHANGE_SOURCE Busy", "CHANGE_SOURCE Ghost", "Ghost", 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        try {
            WizardDefinitionReader::read(replaced(tinyDefinition, c.from, c.to));
            ADD_FAILURE() << "accepted";
        } catch (const WizardDefinitionError& e) {
            // The quotes are part of the search, so the message must give exactly this name and
            // not a longer one containing it.
            EXPECT_NE(e.message().find(std::string("\"") + c.name + "\""), std::string::npos) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
}

TEST(WizardDefinition, MalformedFilesAreRefused)
{
    // Each pair is a single edit that breaks one rule. Among them: a block opened before the last
    // one ended, a logic other than &&, CHANGE_VALUE on an enumeration or CHANGE_ENUM on an int, a
    // default outside the declared values, a state name used twice, an && with no second
    // condition, and a change without a destination or a source.
    const std::pair<const char*, const char*> cases[] = {
        {"MODULE CTiny\n", ""},
        {"PARAM_END\nPARAM_BEGIN\n    PARAM_NAME Level", "PARAM_BEGIN\n    PARAM_NAME Level"},
        {"CHANGE_LOGIC &&", "CHANGE_LOGIC ||"},
        {"CHANGE_VALUE 0", "CHANGE_VALUE none"},
        {"CHANGE_VALUE 0", "CHANGE_ENUM On"},
        {"CHANGE_ENUM On", "CHANGE_VALUE On"},
        {"PARAM_DEFAULT Off", "PARAM_DEFAULT Dim"},
        {"PARAM_MAX 9", "PARAM_MAX nine"},
        {"STATE_NAME Busy", "STATE_NAME Idle"},
        {"    CHANGE_INPUT Go\n", ""},
        {"    CHANGE_DESTINATION Idle\n", ""},
        {"CHANGE_BEGIN\n    CHANGE_SOURCE Busy", "CHANGE_BEGIN\n    CHANGE_PARAMETER Level"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        EXPECT_THROW(WizardDefinitionReader::read(replaced(tinyDefinition, from, to)), WizardDefinitionError);
    }
    // The definition itself is complete here; only the block comment left open at the end makes
    // the reader refuse it.
    EXPECT_THROW(WizardDefinitionReader::read(std::string(tinyDefinition) + "/* open"), WizardDefinitionError);
}

TEST(WizardDefinition, WrittenNamesFollowTheDefinition)
{
    const std::vector<WizardStateWriter::File> files = translated(tinyDefinition);
    std::vector<std::string> names;
    for (const WizardStateWriter::File& f : files)
        names.push_back(f.name);
    // The order counts as well as the names: below, index 1 is taken as the header CTiny.h and
    // index 2 as the source CTiny.cpp.
    EXPECT_EQ(names,
              (std::vector<std::string>{"CTinyParam.h", "CTiny.h", "CTiny.cpp", "CTinyTable.h", "CTinyTable.cpp"}));
    const std::string& header = files[1].text;
    // State constants take their declaration index, and k_Num_States follows as the count, 2 here.
    // The virtual hooks have bodies that return true or do nothing, so a derived class overrides
    // only those it needs.
    for (const char* expected : {"enum eCTinyState : int",
                                 "k_Idle = 0,",
                                 "k_Busy = 1,",
                                 "k_Num_States = 2",
                                 "enum class eMode : int",
                                 "bool UpdateGo();",
                                 "virtual bool GoFxn() { return true; }",
                                 "bool UpdateMode(eMode Value);",
                                 "bool SetModeValue(eMode Value);",
                                 "eMode GetModeMax() const",
                                 "int GetLevelDefault() const",
                                 "void setCTinyState(eCTinyState newState);",
                                 "eCTinyState getCTinyState() const",
                                 "virtual bool update_Level(int /*Value*/) { return true; }",
                                 "virtual void initialize_Busy() {}",
                                 "virtual void onEntry_Idle() {}",
                                 "virtual void onExit_Busy() {}",
                                 "virtual bool Busy_Go() { return true; }",
                                 "CTinyParam<eMode> _paramMode;",
                                 "bool _Go;"})
        EXPECT_NE(header.find(expected), std::string::npos) << expected;
    const std::string& source = files[2].text;
    // A rule becomes one if statement with its conditions in the order of the file. An enum value
    // is written with its type, an input is tested through its bool member, and an int is compared
    // with the bare number.
    EXPECT_NE(source.find("if (_paramMode.GetValue() == eMode::On && _Go) {"), std::string::npos);
    EXPECT_NE(source.find("if (_paramLevel.GetValue() == 0) {"), std::string::npos);
}

TEST(WizardDefinition, InputWithAMaximumRefusesLargerArguments)
{
    // Adding type, name and maximum gives the input an argument, which then appears in the update
    // function and in the state's hook.
    std::string text = replaced(tinyDefinition, "    INPUT_FUNC UpdateGo\n",
                                "    INPUT_FUNC UpdateGo\n    INPUT_TYPE int\n    INPUT_PARM steps\n    INPUT_MAX 4\n");
    const std::vector<WizardStateWriter::File> files = translated(text);
    EXPECT_NE(files[1].text.find("bool UpdateGo(int steps);"), std::string::npos);
    // The comparison is strict: 4 is still accepted, and 5 makes the function return false.
    EXPECT_NE(files[2].text.find("    if (steps > 4)\n        return false;\n"), std::string::npos);
    EXPECT_NE(files[1].text.find("virtual bool Idle_Go(int /*steps*/) { return true; }"), std::string::npos);
}

// The tool as the build runs it: a bad file fails with the missing name.
TEST(WizardDefinition, ToolFailsNamingTheUndeclaredName)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("wizardgen");
    const std::filesystem::path good = folder / "Good.txt";
    const std::filesystem::path bad = folder / "Bad.txt";
    // Each temporary stream closes at the end of its statement, so the file is completely written
    // before the tool reads it.
    std::ofstream(good) << tinyDefinition;
    std::ofstream(bad) << replaced(tinyDefinition, "CHANGE_DESTINATION Idle", "CHANGE_DESTINATION Drained");

    auto run = [&](const std::filesystem::path& file, std::string& output) {
        // Single quotes keep a path with spaces in one argument. The tool's error output is merged
        // into its standard output because popen reads only the latter.
        const std::string command =
            std::string(MORAVEX_WIZARDGEN) + " '" + file.string() + "' '" + folder.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code itself. A tool ended by a signal gives
        // -1, as does a pipe that could not be opened.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    std::string output;
    EXPECT_EQ(run(good, output), 0) << output;
    EXPECT_TRUE(std::filesystem::exists(folder / "CTiny.cpp"));

    // run appends to the text, so the output of the good file has to go before the bad one is
    // tried.
    output.clear();
    EXPECT_NE(run(bad, output), 0);
    EXPECT_NE(output.find("Bad.txt:41:"), std::string::npos) << output;
    EXPECT_NE(output.find("\"Drained\""), std::string::npos) << output;
    std::filesystem::remove_all(folder);
}

} // namespace
