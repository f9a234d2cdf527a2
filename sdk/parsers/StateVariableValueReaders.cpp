#include "parsers/StateVariableValueReaders.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "parsers/CSVParser.h"
#include "values/OxaBlock.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"

#include <cstring>
#include <exception>

namespace Kst {

namespace {

typedef void (*TypedValueReader)(const XmlElement&, OxaObjectSettings&);

struct TypedValueWord
{
    const char* prefix;
    TypedValueReader reader;
};

const TypedValueWord typedValueWords[] = {
    {"Byte", &readStateVariableValue<signed char>}, {"UByte", &readStateVariableValue<unsigned char>},
    {"Word", &readStateVariableValue<short>},       {"UWord", &readStateVariableValue<unsigned short>},
    {"Long", &readStateVariableValue<int>},         {"ULong", &readStateVariableValue<unsigned int>},
    {"Long64", &readStateVariableValue<long long>}, {"ULong64", &readStateVariableValue<unsigned long long>},
    {"Float32", &readStateVariableValue<float>},    {"Float64", &readStateVariableValue<double>},
    {"String", &readStateVariableValue<OxaString>}, {"Block", &readStateVariableValue<OxaBlock>},
    {"Units", &readStateVariableValue<OxaUnits>},   {"Percent", &readStateVariableValue<OxaPercent>},
};

// The typed reader of a long ([Type]StateVariableValue) or short ([Type]SVV)
// value word, or null.
TypedValueReader findTypedReader(const std::string& word)
{
    for (const TypedValueWord& entry : typedValueWords) {
        const std::string prefix(entry.prefix);
        if (word == prefix + "StateVariableValue" || word == prefix + "SVV")
            return entry.reader;
    }
    return nullptr;
}

const char* const declarationTypes[] = {"Byte",   "UByte",   "Word",    "UWord",   "Long",   "ULong",
                                        "Long64", "ULong64", "Float32", "Float64", "String", "Block"};

} // namespace

bool declaresStateVariable(const std::string& word)
{
    if (word == "StateVariable")
        return true;
    for (const char* type : declarationTypes) {
        if (word == std::string(type) + "StateVariable")
            return true;
    }
    return false;
}

void storeStateVariableValue(const XmlElement& element, const std::function<OxaValue()>& makeValue,
                             OxaObjectSettings& settings)
{
    const std::string location = getXmlLocation(element);
    try {
        OxaValue value = makeValue();
        value.setText(location);
        if (element.hasAttribute("ID"))
            settings.setSvValue(element.attribute<UWord>("ID"), value);
        else
            settings.setSvValue(OxaString(element.attribute<std::string>("Name")), value);
    } catch (const std::exception& error) {
        KstException failure(error.what());
        failure.addContext(location);
        throw failure;
    }
}

void readUntypedStateVariableValue(const XmlElement& element, OxaObjectSettings& settings)
{
    storeStateVariableValue(
        element,
        [&element] {
            std::string text;
            if (const std::string* attribute = element.findAttributeText("Value"))
                text = *attribute;
            else if (const std::string* content = element.findText())
                text = *content;
            return OxaValue{OxaString(text)};
        },
        settings);
}

void readStateVariableValues(const XmlElement& instance, OxaObjectSettings& settings)
{
    for (const XmlElement child : instance.children()) {
        const std::string word = child.name();
        if (declaresStateVariable(word)) {
            CSVParser::readStateVariable(child, settings.getOrCreateStructure());
            const std::string* text = child.findText();
            if (text && !text->empty())
                settings.setSvValue(OxaString(child.attribute<std::string>("Name")), OxaValue(OxaString(*text)));
        } else if (word == "StateVariableValue" || word == "SvValue") {
            readUntypedStateVariableValue(child, settings);
        } else if (TypedValueReader reader = findTypedReader(word)) {
            reader(child, settings);
        }
    }
}

} // namespace Kst
