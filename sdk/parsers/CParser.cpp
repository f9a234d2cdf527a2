/*
 * Holds the stateless reading steps that the XML readers share: strict booleans, token splitting,
 * property elements, hexadecimal digits and location text. All boolean reads end in parseBool, and
 * both tokenizers run on forEachToken. A property element goes from readProperties to
 * readProperty, which looks up a typed reader by element name and lets it add the result to the
 * parent. Malformed booleans, numbers and keywords throw KstException, whereas an unknown element
 * word is merely answered with false.
 */
#include "parsers/CParser.h"

#include "base/Exceptions.h"
#include "platform/NumberText.h"

#include <map>

namespace Kst {

const char* const parserStatusTexts[7] = {
    "Success",         "XML Parser Class error", "TICPP error",
    "CVal error",      "No data to compile",     "No fitting solution found",
    "Compile aborted",
};

namespace {

[[noreturn]] void throwInvalidBool(const std::string& name, const std::string& text)
{
    throw KstException("Invalid boolean statement for xml attribute: " + name + ", value: \"" + text
                       + "\" (should equal \"true\" or \"false\")\n");
}

// The comparison is exact, so "True", "1" or " true" throws. Empty text throws too, which means
// callers have to deal with optional attributes before they come here.
bool parseBool(const std::string& name, const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    throwInvalidBool(name, text);
}

// Calls sink once per token, left to right, and not at all for text that is empty or holds only
// delimiters. With "a,,b," and ",", the first token spans 0 to 1, the search resumes at 3 for "b",
// and the trailing comma yields no empty token.
template <typename Sink>
void forEachToken(const std::string& text, const std::string& delimiters, Sink sink)
{
    std::string::size_type start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        std::string::size_type end = text.find_first_of(delimiters, start);
        sink(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = text.find_first_not_of(delimiters, end);
    }
}

} // namespace

CParser::~CParser() = default;

void CParser::vGetBoolAttribute(const XmlElement& element, const std::string& name, bool& value, bool required,
                                bool falseWhenAbsent)
{
    std::string text;
    element.getAttribute(name, text, required);
    if (text.empty() && !required) {
        if (falseWhenAbsent)
            value = false;
        return;
    }
    // Empty text gets this far only when the attribute is required, and parseBool then throws and
    // leaves value as it was.
    value = parseBool(name, text);
}

// The fourth argument is the default here but the required switch in the five-argument overload,
// so dropping an argument from a call changes its meaning without an error.
void CParser::vGetBoolAttribute(const XmlElement& element, const std::string& name, bool& value, bool defaultValue)
{
    value = getBoolAttribute(element, name, defaultValue);
}

bool CParser::getBoolAttribute(const XmlElement& element, const std::string& name, bool defaultValue)
{
    const std::string* text = element.findAttributeText(name);
    // The default covers a missing or empty attribute only; other text such as "yes" still throws.
    if (!text || text->empty())
        return defaultValue;
    return parseBool(name, *text);
}

void CParser::vTokenizeString(const std::string& context, const std::string& text, std::vector<ULong>& result,
                              const std::string& delimiters)
{
    forEachToken(text, delimiters, [&](const std::string& token) {
        // Zero doubles as the sign of a failed parse below, so a literal "0" has to be accepted
        // before the number parser is asked. When a later token throws, the tokens before it are
        // already in result.
        if (token == "0") {
            result.push_back(0);
            return;
        }
        const int value = NumberText::parseCInteger(token.c_str());
        if (value == 0)
            throw KstException("XML parser error in " + context + ": CParser::vTokenizeString() can't parse \"" + token
                               + "\" to integer");
        result.push_back(static_cast<ULong>(value));
    });
}

void CParser::vTokenizeString(const std::string& text, std::vector<std::string>& result, const std::string& delimiters)
{
    forEachToken(text, delimiters, [&](const std::string& token) { result.push_back(token); });
}

void CParser::checkKeyword(const std::string& keyword)
{
    if (keyword.find_first_of(" \t\r\n") != std::string::npos)
        throw KstException("Keyword \"" + keyword + "\" is not ANSI C keyword compatible (contains whitespace)\n");
    // An empty keyword has no first character to test and passes both checks.
    if (!keyword.empty() && keyword[0] >= '0' && keyword[0] <= '9')
        throw KstException("Keyword \"" + keyword
                           + "\" is not ANSI C keyword compatible (leads with a numerical character)\n");
}

void CParser::readProperties(const XmlElement& element, StructureMember& parent)
{
    // The answer of readProperty is dropped on purpose: children such as Enum or Binding may stand
    // between the properties and are read elsewhere.
    for (const XmlElement child : element.children())
        readProperty(child, parent);
}

namespace {

typedef void (*PropertyReader)(const XmlElement&, StructureMember&);

const PropertyReader* findPropertyReader(const std::string& word)
{
    // Built at the first call and constant from then on, so the returned pointers into it stay
    // valid. A plain Property is read as text, just like StringProperty.
    static const std::map<std::string, PropertyReader> readers = {
        {"Property", &CParser::readTypedProperty<OxaString>},
        {"StringProperty", &CParser::readTypedProperty<OxaString>},
        {"ByteProperty", &CParser::readTypedProperty<Byte>},
        {"UByteProperty", &CParser::readTypedProperty<UByte>},
        {"WordProperty", &CParser::readTypedProperty<Word>},
        {"UWordProperty", &CParser::readTypedProperty<UWord>},
        {"LongProperty", &CParser::readTypedProperty<Long>},
        {"ULongProperty", &CParser::readTypedProperty<ULong>},
        {"Long64Property", &CParser::readTypedProperty<Long64>},
        {"ULong64Property", &CParser::readTypedProperty<ULong64>},
        {"Float32Property", &CParser::readTypedProperty<Float32>},
        {"Float64Property", &CParser::readTypedProperty<Float64>},
        {"BlockProperty", &CParser::readTypedProperty<OxaBlock>},
    };
    const auto found = readers.find(word);
    return found == readers.end() ? nullptr : &found->second;
}

} // namespace

bool CParser::isPropertyWord(const std::string& word)
{
    return findPropertyReader(word) != nullptr;
}

bool CParser::readProperty(const XmlElement& element, StructureMember& parent)
{
    // False means only that the word is not in the table; a known property with bad content throws
    // from its reader.
    const PropertyReader* reader = findPropertyReader(element.name());
    if (!reader)
        return false;
    (*reader)(element, parent);
    return true;
}

// For example 'b' gives 1 + 10 = 11 and 'F' gives 5 + 10 = 15. A caller that must tell '0' from a
// character that is no digit has to check beforehand.
int CParser::hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

void getXmlLocation(const XmlElement& element, std::string& text)
{
    text = "@ LINE : " + std::to_string(element.line());
}

std::string getXmlLocation(const XmlElement& element)
{
    std::string text;
    getXmlLocation(element, text);
    return text;
}

} // namespace Kst
