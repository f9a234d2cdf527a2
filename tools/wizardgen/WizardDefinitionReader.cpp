/*
 * Parses the line-based state-definition text in two passes. The first blanks comments, cuts each
 * line into keyword and argument and hands them to the handler of the open block. Handlers collect
 * into a scratch member (m_parameter, m_input, m_state, m_change), which the block's end keyword
 * checks and moves out: declarations into m_definition, rule blocks into m_changes. The second
 * pass, finish(), resolves the names in the rules and attaches the rules to their states, so a
 * rule may stand before the declarations it uses. The first fault throws and ends the read.
 */
#include "wizardgen/WizardDefinitionReader.h"

#include "wizardgen/WizardDefinitionError.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// Gate for read(): a word missing here never reaches a handler, so a new keyword has to be added
// both here and in the handler of its block. Matching is case-sensitive; "module" counts as
// ordinary text.
const std::set<std::string>& keywords()
{
    static const std::set<std::string> words = {
        "MODULE",           "HEADER",      "PARAM_BEGIN",  "PARAM_NAME",   "PARAM_TYPE",         "PARAM_FUNCTION",
        "PARAM_DEFAULT",    "PARAM_ENUM",  "PARAM_MAX",    "PARAM_MIN",    "PARAM_END",          "INPUT_BEGIN",
        "INPUT_NAME",       "INPUT_FUNC",  "INPUT_TYPE",   "INPUT_PARM",   "INPUT_MAX",          "INPUT_END",
        "STATE_BEGIN",      "STATE_NAME",  "STATE_END",    "CHANGE_BEGIN", "CHANGE_SOURCE",      "CHANGE_INPUT",
        "CHANGE_PARAMETER", "CHANGE_ENUM", "CHANGE_VALUE", "CHANGE_LOGIC", "CHANGE_DESTINATION", "CHANGE_END"};
    return words;
}

bool isIdentifier(const std::string& text)
{
    // The cast is needed because the ctype functions are undefined for negative char values, which
    // bytes above 127 give where char is signed. "_x1" passes, "2x6" fails on its first character.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// Enumerator names may start with a digit ("2x6"); the writer prefixes those.
bool isValueName(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

bool isIntegerLiteral(const std::string& text)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // *end catches trailing characters ("12a") as well as text with no digits. The int range is
    // tested separately because long may be wider: 2147483648 fails on the range with a 64-bit
    // long, and through errno with a 32-bit one.
    return *end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

bool isFloatLiteral(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // isfinite turns down "inf" and "nan", which strtod accepts, and also overflow such as
    // "1e999", which comes back as infinity. A suffix as in "2.5f" fails on *end.
    return *end == '\0' && std::isfinite(value);
}

bool isLiteralOf(WizardParameter::Kind kind, const std::string& text)
{
    switch (kind) {
    case WizardParameter::Kind::Bool:
        return text == "true" || text == "false";
    case WizardParameter::Kind::Int:
    // An enumeration can also be compared with a number: resolveTerm() comes here for CHANGE_VALUE
    // on an enumeration parameter. Its default value is checked by name instead, in
    // endParameter().
    case WizardParameter::Kind::Enumeration:
        return isIntegerLiteral(text);
    case WizardParameter::Kind::Float:
        return isFloatLiteral(text);
    }
    return false;
}

const char* kindName(WizardParameter::Kind kind)
{
    switch (kind) {
    case WizardParameter::Kind::Bool:
        return "bool";
    case WizardParameter::Kind::Int:
        return "int";
    case WizardParameter::Kind::Float:
        return "float";
    // Leaves the switch for the shared return below, so that the function returns a string on
    // every path.
    case WizardParameter::Kind::Enumeration:
        break;
    }
    return "enumeration";
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Blanks out // and /* */ comments, keeping every line break so line numbers hold.
std::string withoutComments(const std::string& text)
{
    std::string out = text;
    int line = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            ++line;
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
            // The inner loop stops on the line break or at the end of the text. Stepping back lets
            // the for loop's ++i land there again, so that the line break is still counted.
            --i;
        } else if (out.compare(i, 2, "/*") == 0) {
            const int startLine = line;
            const std::size_t end = out.find("*/", i + 2);
            // Reported at the line where the comment opens, since the search has run to the end of
            // the text by then.
            if (end == std::string::npos)
                throw WizardDefinitionError(startLine, "comment not closed by */");
            for (; i < end + 2; ++i) {
                if (out[i] == '\n')
                    ++line;
                else
                    out[i] = ' ';
            }
            --i;
        }
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    // Includes \r, which removes the rest of a CR LF line end after read() has split at \n.
    const char* blanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // Once a first non-blank exists, a last one does too, so the subtraction can't fail. For
    // space, tab, "ab", \r the positions are 2 and 3, which gives length 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void requireIdentifier(const std::string& keyword, const std::string& argument, int line)
{
    if (!isIdentifier(argument))
        throw WizardDefinitionError(line, keyword + " needs a name, not " + quoted(argument));
}

// An empty field means "not given yet". This works because callers reject an empty argument before
// they store it; a new field that may be empty would need a flag of its own.
void requireUnset(const std::string& field, const std::string& keyword, int line)
{
    if (!field.empty())
        throw WizardDefinitionError(line, "second " + keyword + " in one block");
}

} // namespace

WizardDefinition WizardDefinitionReader::read(const std::string& text)
{
    WizardDefinitionReader reader;
    // Comments go first because one may span several lines, while the loop below sees a single
    // line at a time.
    const std::string plain = withoutComments(text);
    int line = 0;
    std::size_t start = 0;
    // The <= gives empty text one line, and text that ends in a line break a last empty one. After
    // the final line start is size + 1, which ends the loop.
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos)
            end = plain.size();
        ++line;
        const std::string content = trimmed(plain.substr(start, end - start));
        start = end + 1;
        if (content.empty())
            continue;
        // Only the first blank splits, so an argument may itself hold blanks: "INPUT_TYPE unsigned
        // int" gives "unsigned int". A keyword alone on its line gets an empty argument, which the
        // handlers that need one reject.
        const std::size_t split = content.find_first_of(" \t");
        const std::string keyword = content.substr(0, split);
        const std::string argument = split == std::string::npos ? std::string() : trimmed(content.substr(split));
        // Lines that start with no keyword are ignored, and so is the minimum: the machine keeps none.
        if (keywords().count(keyword) == 0 || keyword == "PARAM_MIN")
            continue;
        reader.statement(keyword, argument, line);
    }
    reader.finish(line);
    // A member of a local object isn't moved implicitly on return; without std::move the whole
    // definition would be copied.
    return std::move(reader.m_definition);
}

// The open block alone picks the handler, so a keyword in the wrong place is reported by the block
// it stands in. Blocks don't nest: PARAM_BEGIN before STATE_END fails as "PARAM_BEGIN inside a
// state block".
void WizardDefinitionReader::statement(const std::string& keyword, const std::string& argument, int line)
{
    switch (m_block) {
    case Block::None:
        topLevel(keyword, argument, line);
        return;
    case Block::Parameter:
        parameterStatement(keyword, argument, line);
        return;
    case Block::Input:
        inputStatement(keyword, argument, line);
        return;
    case Block::State:
        stateStatement(keyword, argument, line);
        return;
    case Block::Change:
        changeStatement(keyword, argument, line);
        return;
    }
}

void WizardDefinitionReader::topLevel(const std::string& keyword, const std::string& argument, int line)
{
    // Set for every top-level statement but left alone while a block is open, so it then holds the
    // line of the BEGIN keyword, which finish() reports for an unclosed block.
    m_blockLine = line;
    if (keyword == "MODULE") {
        requireIdentifier(keyword, argument, line);
        requireUnset(m_definition.module, keyword, line);
        m_definition.module = argument;
    } else if (keyword == "HEADER") {
        if (argument.empty())
            throw WizardDefinitionError(line, "HEADER needs a file name");
        m_definition.headers.push_back(argument);
    } else if (keyword == "PARAM_BEGIN") {
        m_block = Block::Parameter;
        // Starts from a fresh object, because the previous block's was moved from and its contents
        // can't be relied on. The same holds for the other scratch members.
        m_parameter = WizardParameter();
        m_parameter.line = line;
        m_parameterHasMax = false;
    } else if (keyword == "INPUT_BEGIN") {
        m_block = Block::Input;
        m_input = WizardInput();
        m_input.line = line;
    } else if (keyword == "STATE_BEGIN") {
        m_block = Block::State;
        m_state = WizardState();
        m_state.line = line;
    } else if (keyword == "CHANGE_BEGIN") {
        m_block = Block::Change;
        m_change = ChangeBlock();
        // Goes with the new ChangeBlock: each rule block starts between rules. m_rule is reset
        // later, at the first term of each rule.
        m_position = RulePosition::Start;
    } else {
        throw WizardDefinitionError(line, keyword + " outside its block");
    }
}

void WizardDefinitionReader::parameterStatement(const std::string& keyword, const std::string& argument, int line)
{
    WizardParameter& p = m_parameter;
    if (keyword == "PARAM_NAME") {
        requireIdentifier(keyword, argument, line);
        requireUnset(p.name, keyword, line);
        p.name = argument;
    } else if (keyword == "PARAM_TYPE") {
        requireIdentifier(keyword, argument, line);
        requireUnset(p.type, keyword, line);
        p.type = argument;
    } else if (keyword == "PARAM_FUNCTION") {
        requireIdentifier(keyword, argument, line);
        requireUnset(p.function, keyword, line);
        p.function = argument;
    } else if (keyword == "PARAM_DEFAULT") {
        if (argument.empty())
            throw WizardDefinitionError(line, "PARAM_DEFAULT needs a value");
        requireUnset(p.defaultValue, keyword, line);
        p.defaultValue = argument;
    } else if (keyword == "PARAM_ENUM") {
        if (!isValueName(argument))
            throw WizardDefinitionError(line, "PARAM_ENUM needs a value name, not " + quoted(argument));
        // Values are numbered by their place in the list, so a repeated name would make that
        // number ambiguous.
        if (WizardDefinition::findValue(p, argument) >= 0)
            throw WizardDefinitionError(line, "value " + quoted(argument) + " listed twice");
        p.values.push_back(argument);
    } else if (keyword == "PARAM_MAX") {
        if (argument.empty())
            throw WizardDefinitionError(line, "PARAM_MAX needs a value");
        requireUnset(p.maximum, keyword, line);
        p.maximum = argument;
        m_parameterHasMax = true;
    } else if (keyword == "PARAM_END") {
        endParameter(line);
    } else {
        throw WizardDefinitionError(line, keyword + " inside a parameter block");
    }
}

// Runs at PARAM_END, when the whole block is known, because the statements may come in any order:
// the type decides which of the others are allowed. Faults carry the line of PARAM_END, except a
// duplicate name, which points to PARAM_BEGIN.
void WizardDefinitionReader::endParameter(int line)
{
    WizardParameter& p = m_parameter;
    if (p.name.empty() || p.type.empty() || p.function.empty() || p.defaultValue.empty())
        throw WizardDefinitionError(line,
                                    "parameter block without PARAM_NAME, PARAM_TYPE, PARAM_FUNCTION or PARAM_DEFAULT");
    if (m_definition.findParameter(p.name) >= 0)
        throw WizardDefinitionError(p.line, "parameter " + quoted(p.name) + " declared twice");
    // Any other word is taken as the name of an enumeration type. "double" without values is
    // therefore reported as an enumeration that has no PARAM_ENUM.
    if (p.type == "bool")
        p.kind = WizardParameter::Kind::Bool;
    else if (p.type == "int")
        p.kind = WizardParameter::Kind::Int;
    else if (p.type == "float")
        p.kind = WizardParameter::Kind::Float;
    else
        p.kind = WizardParameter::Kind::Enumeration;

    if (p.kind == WizardParameter::Kind::Enumeration) {
        if (p.values.empty())
            throw WizardDefinitionError(line, "enumeration " + quoted(p.name) + " has no PARAM_ENUM");
        if (m_parameterHasMax)
            throw WizardDefinitionError(line,
                                        "enumeration " + quoted(p.name) + " takes its maximum from its last value");
        if (WizardDefinition::findValue(p, p.defaultValue) < 0)
            throw WizardDefinitionError(line,
                                        "default " + quoted(p.defaultValue) + " is no value of " + quoted(p.name));
        // Done after the PARAM_MAX check, so that the field holds only the derived maximum. Values
        // A, B, C give "C"; back() is valid because an empty list was rejected above.
        p.maximum = p.values.back();
    } else {
        if (!p.values.empty())
            throw WizardDefinitionError(line, "PARAM_ENUM on " + std::string(kindName(p.kind)) + " parameter "
                                                  + quoted(p.name));
        if (!m_parameterHasMax)
            throw WizardDefinitionError(line, "parameter " + quoted(p.name) + " has no PARAM_MAX");
        // Both strings must be literals of the parameter's kind: for an int, default "0" with
        // maximum "2.5" throws on "2.5".
        for (const std::string* literal : {&p.defaultValue, &p.maximum}) {
            if (!isLiteralOf(p.kind, *literal))
                throw WizardDefinitionError(line, quoted(*literal) + " is no " + kindName(p.kind) + " value");
        }
    }
    // Moves out of m_parameter through the reference p, so p must not be read after this line.
    m_definition.parameters.push_back(std::move(p));
    m_block = Block::None;
}

void WizardDefinitionReader::inputStatement(const std::string& keyword, const std::string& argument, int line)
{
    WizardInput& in = m_input;
    if (keyword == "INPUT_NAME") {
        requireIdentifier(keyword, argument, line);
        requireUnset(in.name, keyword, line);
        in.name = argument;
    } else if (keyword == "INPUT_FUNC") {
        requireIdentifier(keyword, argument, line);
        requireUnset(in.function, keyword, line);
        in.function = argument;
    } else if (keyword == "INPUT_TYPE") {
        // Only tested for being non-empty, since a type may consist of several words, unlike the
        // names around it.
        if (argument.empty())
            throw WizardDefinitionError(line, "INPUT_TYPE needs a type");
        requireUnset(in.argumentType, keyword, line);
        in.argumentType = argument;
    } else if (keyword == "INPUT_PARM") {
        requireIdentifier(keyword, argument, line);
        requireUnset(in.argumentName, keyword, line);
        in.argumentName = argument;
    } else if (keyword == "INPUT_MAX") {
        // Accepts any finite number whatever INPUT_TYPE says, and also rejects an empty argument.
        if (!isFloatLiteral(argument))
            throw WizardDefinitionError(line, "INPUT_MAX needs a number, not " + quoted(argument));
        requireUnset(in.maximum, keyword, line);
        in.maximum = argument;
    } else if (keyword == "INPUT_END") {
        endInput(line);
    } else {
        throw WizardDefinitionError(line, keyword + " inside an input block");
    }
}

void WizardDefinitionReader::endInput(int line)
{
    WizardInput& in = m_input;
    if (in.name.empty() || in.function.empty())
        throw WizardDefinitionError(line, "input block without INPUT_NAME or INPUT_FUNC");
    // Compares the two empty() results: both given or both missing is fine, just one is a fault.
    // The next check can then test the type alone to know whether there is an argument.
    if (in.argumentType.empty() != in.argumentName.empty())
        throw WizardDefinitionError(line, "input " + quoted(in.name) + " needs both INPUT_TYPE and INPUT_PARM");
    if (!in.maximum.empty() && in.argumentType.empty())
        throw WizardDefinitionError(line, "INPUT_MAX on input " + quoted(in.name) + ", which takes no argument");
    if (m_definition.findInput(in.name) >= 0)
        throw WizardDefinitionError(in.line, "input " + quoted(in.name) + " declared twice");
    m_definition.inputs.push_back(std::move(in));
    m_block = Block::None;
}

// A state block declares just the name. The rules come from change blocks and are added in
// finish(), so the state is stored here with an empty rule list.
void WizardDefinitionReader::stateStatement(const std::string& keyword, const std::string& argument, int line)
{
    if (keyword == "STATE_NAME") {
        requireIdentifier(keyword, argument, line);
        requireUnset(m_state.name, keyword, line);
        m_state.name = argument;
    } else if (keyword == "STATE_END") {
        if (m_state.name.empty())
            throw WizardDefinitionError(line, "state block without STATE_NAME");
        if (m_definition.findState(m_state.name) >= 0)
            throw WizardDefinitionError(m_state.line, "state " + quoted(m_state.name) + " declared twice");
        m_definition.states.push_back(std::move(m_state));
        m_block = Block::None;
    } else {
        throw WizardDefinitionError(line, keyword + " inside a state block");
    }
}

// Reads rules as a small state machine over m_position. CHANGE_INPUT a, CHANGE_LOGIC &&,
// CHANGE_PARAMETER p, CHANGE_ENUM v, CHANGE_DESTINATION s goes Start, AfterTerm, NeedTerm,
// NeedValue, AfterTerm, Start and yields one rule with two terms. One block may hold several
// rules, all for the same source state.
void WizardDefinitionReader::changeStatement(const std::string& keyword, const std::string& argument, int line)
{
    if (keyword == "CHANGE_SOURCE") {
        requireIdentifier(keyword, argument, line);
        requireUnset(m_change.source, keyword, line);
        m_change.source = argument;
        // Kept because the name is checked only in finish(), when the current line is long past.
        m_change.sourceLine = line;
        return;
    }
    if (keyword == "CHANGE_END") {
        // Start means that no rule is half read. A block with a source and no rules passes.
        if (m_position != RulePosition::Start)
            throw WizardDefinitionError(line, "rule not closed by CHANGE_DESTINATION");
        if (m_change.source.empty())
            throw WizardDefinitionError(line, "rule block without CHANGE_SOURCE");
        m_changes.push_back(std::move(m_change));
        m_block = Block::None;
        return;
    }
    if (m_change.source.empty())
        throw WizardDefinitionError(line, keyword + " before CHANGE_SOURCE");

    const bool needTerm = m_position == RulePosition::Start || m_position == RulePosition::NeedTerm;
    if (keyword == "CHANGE_INPUT" || keyword == "CHANGE_PARAMETER") {
        if (!needTerm)
            throw WizardDefinitionError(line, keyword + " where CHANGE_LOGIC or CHANGE_DESTINATION belongs");
        requireIdentifier(keyword, argument, line);
        // Resets only at the first term; after CHANGE_LOGIC the position is NeedTerm and the new
        // term joins the rule already begun.
        if (m_position == RulePosition::Start)
            m_rule = WizardRule();
        WizardTerm term;
        term.kind = keyword == "CHANGE_INPUT" ? WizardTerm::Kind::Input : WizardTerm::Kind::Parameter;
        term.name = argument;
        term.line = line;
        m_rule.terms.push_back(term);
        // An input term is complete with its name, while a parameter term still needs the value it
        // is compared with.
        m_position = term.kind == WizardTerm::Kind::Input ? RulePosition::AfterTerm : RulePosition::NeedValue;
    } else if (keyword == "CHANGE_ENUM" || keyword == "CHANGE_VALUE") {
        if (m_position != RulePosition::NeedValue)
            throw WizardDefinitionError(line, keyword + " without CHANGE_PARAMETER before it");
        if (argument.empty())
            throw WizardDefinitionError(line, keyword + " needs a value");
        // back() is valid here: NeedValue is set only right after a term was pushed.
        m_rule.terms.back().enumValue = keyword == "CHANGE_ENUM";
        m_rule.terms.back().value = argument;
        m_position = RulePosition::AfterTerm;
    } else if (keyword == "CHANGE_LOGIC") {
        if (m_position != RulePosition::AfterTerm)
            throw WizardDefinitionError(line, "CHANGE_LOGIC without a term before it");
        if (argument != "&&")
            throw WizardDefinitionError(line, "unsupported operator " + quoted(argument) + " (only && joins terms)");
        m_position = RulePosition::NeedTerm;
    } else if (keyword == "CHANGE_DESTINATION") {
        if (m_position != RulePosition::AfterTerm)
            throw WizardDefinitionError(line, "CHANGE_DESTINATION without a complete term before it");
        requireIdentifier(keyword, argument, line);
        m_rule.destination = argument;
        m_rule.line = line;
        // The move leaves m_rule unspecified; going back to Start makes the next term replace it
        // with a new one.
        m_change.rules.push_back(std::move(m_rule));
        m_position = RulePosition::Start;
    } else {
        throw WizardDefinitionError(line, keyword + " inside a rule block");
    }
}

void WizardDefinitionReader::finish(int lastLine)
{
    // Comes first, since an unclosed block may also be why the module or a state seems to be
    // absent.
    if (m_block != Block::None)
        throw WizardDefinitionError(m_blockLine, "block not closed before the end of the file (line "
                                                     + std::to_string(lastLine) + ")");
    if (m_definition.module.empty())
        throw WizardDefinitionError(lastLine, "no MODULE");
    if (m_definition.states.empty())
        throw WizardDefinitionError(lastLine, "no state declared");

    // Blocks are taken in file order and their rules appended, so several blocks with the same
    // source add up to one list. That order matters, because the first matching rule wins.
    for (ChangeBlock& change : m_changes) {
        const int source = m_definition.findState(change.source);
        if (source < 0)
            throw WizardDefinitionError(change.sourceLine, "undeclared state " + quoted(change.source));
        // The reference stays valid because no state is added from here on.
        WizardState& state = m_definition.states[source];
        for (WizardRule& rule : change.rules) {
            for (WizardTerm& term : rule.terms)
                resolveTerm(term, state.name);
            rule.destinationIndex = m_definition.findState(rule.destination);
            if (rule.destinationIndex < 0)
                throw WizardDefinitionError(rule.line, "undeclared state " + quoted(rule.destination)
                                                           + " as destination of a rule of " + quoted(state.name));
            // Moved only once its terms and destination have their indices, so each rule that
            // reaches a state is fully resolved.
            state.rules.push_back(std::move(rule));
        }
    }
}

// Sets the term's index into inputs or parameters, depending on its kind. The value is checked
// against the parameter but stays text; an enumerator's name is not replaced by its number.
void WizardDefinitionReader::resolveTerm(WizardTerm& term, const std::string& stateName)
{
    const std::string where = " in a rule of " + quoted(stateName);
    if (term.kind == WizardTerm::Kind::Input) {
        term.index = m_definition.findInput(term.name);
        if (term.index < 0)
            throw WizardDefinitionError(term.line, "undeclared input " + quoted(term.name) + where);
        return;
    }
    term.index = m_definition.findParameter(term.name);
    if (term.index < 0)
        throw WizardDefinitionError(term.line, "undeclared parameter " + quoted(term.name) + where);
    const WizardParameter& p = m_definition.parameters[term.index];
    // For an enumeration with values Off and On, CHANGE_ENUM On passes and CHANGE_ENUM 1 fails, as
    // no value has that name. CHANGE_VALUE works the other way round: 1 passes as an integer
    // literal, On does not.
    if (term.enumValue) {
        if (p.kind != WizardParameter::Kind::Enumeration)
            throw WizardDefinitionError(term.line, "CHANGE_ENUM on " + std::string(kindName(p.kind)) + " parameter "
                                                       + quoted(p.name) + where);
        if (WizardDefinition::findValue(p, term.value) < 0)
            throw WizardDefinitionError(term.line, "undeclared value " + quoted(term.value) + " of parameter "
                                                       + quoted(p.name) + where);
    } else if (!isLiteralOf(p.kind, term.value)) {
        throw WizardDefinitionError(term.line, quoted(term.value) + " is no " + kindName(p.kind) + " value for "
                                                   + quoted(p.name) + where);
    }
}
