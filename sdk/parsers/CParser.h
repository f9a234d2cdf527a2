#pragma once

#include "definitions/PropertyInstanceDefinition.h"
#include "definitions/StructureMember.h"
#include "parsers/XmlElement.h"
#include "values/OxaBlock.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <memory>

#include <string>
#include <vector>

namespace Kst {

// Texts of the parser status codes 0 to 6, shared by every reader.
extern const char* const parserStatusTexts[7];

// Base of the XML readers: the reading steps they share. Holds no state; every
// operation is static and works on the element it is given.
class CParser
{
public:
    virtual ~CParser();

    // Reads a "true"/"false" attribute. A missing attribute fails when required;
    // an absent or empty one that is not required sets value to false when
    // falseWhenAbsent is set and leaves it unchanged otherwise.
    static void vGetBoolAttribute(const XmlElement& element, const std::string& name, bool& value, bool required,
                                  bool falseWhenAbsent);
    // Stores getBoolAttribute(element, name, defaultValue) into value.
    static void vGetBoolAttribute(const XmlElement& element, const std::string& name, bool& value, bool defaultValue);
    // An absent or empty attribute gives defaultValue.
    static bool getBoolAttribute(const XmlElement& element, const std::string& name, bool defaultValue);

    // Reads every property element among the element's children into parent;
    // other children are skipped.
    static void readProperties(const XmlElement& element, StructureMember& parent);
    // Reads the element into parent when it is a property element (Property or
    // a typed [Type]Property word); answers whether it was one.
    static bool readProperty(const XmlElement& element, StructureMember& parent);
    // Whether the word names a property element.
    static bool isPropertyWord(const std::string& word);
    // A property of type T: with a Script attribute a scripted property member
    // appended to parent, else the element text as a fixed variable of parent.
    template <typename T>
    static void readTypedProperty(const XmlElement& element, StructureMember& parent)
    {
        const OxaString name(element.attribute<std::string>("Name"));
        std::string script;
        if (element.getAttribute("Script", script, false)) {
            parent.addChild(std::make_unique<PropertyInstanceDefinition<T>>(name, T(), OxaString(script)));
            return;
        }
        parent.setVariable(name, OxaValue(element.text<T>()));
    }

    // Splits text at any of the delimiter characters (runs count as one) and
    // appends the tokens as unsigned integers; context names the text in errors.
    static void vTokenizeString(const std::string& context, const std::string& text, std::vector<ULong>& result,
                                const std::string& delimiters);
    // The same split, appending the tokens unchanged.
    static void vTokenizeString(const std::string& text, std::vector<std::string>& result,
                                const std::string& delimiters);

    // Fails unless the keyword could serve as an identifier (no white space,
    // no leading digit).
    static void checkKeyword(const std::string& keyword);

    // 0 to 15 for a hexadecimal digit, 0 for any other character.
    static int hexDigitValue(char c);
};

// Replaces text with the element's location, "@ LINE : " and its line number.
void getXmlLocation(const XmlElement& element, std::string& text);
std::string getXmlLocation(const XmlElement& element);

} // namespace Kst
