/*
 * Converts between XML attributes and the plain fields of the tuning records. The readers fetch an
 * attribute by name and store it in a field; the writers append escaped attributes to a growing
 * string. A text first goes through the parser, and its first element is then handed to the
 * readers.
 */
#include "tuning/TuningXml.h"

#include "parsers/XmlValueText.h"

#include <locale>
#include <sstream>

namespace TuningXml {

void readText(const Kst::XmlElement& element, const char* name, Kst::OxaString& field)
{
    element.getAttribute(name, field, false);
}

bool readFlag(const Kst::XmlElement& element, const char* name)
{
    const std::string* text = element.findAttributeText(name);
    return text && *text == "True";
}

void readNumber(const Kst::XmlElement& element, const char* name, float& field)
{
    element.getAttribute(name, field, false);
}

void readCount(const Kst::XmlElement& element, const char* name, std::uint32_t& field)
{
    element.getAttribute(name, field, false);
}

void readFrequency(const Kst::XmlElement& element, const char* name, float& field)
{
    const std::string* text = element.findAttributeText(name);
    if (!text)
        return;
    // The number goes through a local, so a failed conversion leaves the field untouched. "1.2
    // kHz" reads as 1.2 and is stored as 1200.
    float value = 0;
    element.getAttribute(name, value);
    if (text->find("kHz") != std::string::npos)
        value *= 1000;
    field = value;
}

void readTime(const Kst::XmlElement& element, const char* name, float& field)
{
    const std::string* text = element.findAttributeText(name);
    if (!text)
        return;
    // As for frequencies, the field changes only after a successful conversion; "500 us" becomes
    // 0.5.
    float value = 0;
    element.getAttribute(name, value);
    if (text->find("us") != std::string::npos)
        value /= 1000;
    field = value;
}

Kst::XmlDocument parse(const std::string& text)
{
    return Kst::XmlDocument::parse(text, "tuning text");
}

Kst::XmlElement firstElement(const Kst::XmlDocument& document)
{
    // There is no check for an empty document, so pass only one that came from parse, which
    // refuses a text without an element.
    return *document.children().begin();
}

void appendText(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "='";
    // Escaping matters here because the value sits between single quotes, which an unescaped quote
    // would end early.
    out += Kst::xmlEscaped(value);
    out += '\'';
}

void appendTextIfSet(std::string& out, const char* name, const std::string& value)
{
    if (!value.empty())
        appendText(out, name, value);
}

void appendFlag(std::string& out, const char* name, bool value)
{
    appendText(out, name, value ? "True" : "False");
}

void appendCount(std::string& out, const char* name, std::uint32_t value)
{
    appendText(out, name, std::to_string(value));
}

std::string numberText(float value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal separator a point, whatever global locale the program
    // has set.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

} // namespace TuningXml
