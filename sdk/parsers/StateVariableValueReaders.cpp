/*
 * Turns the state-variable children of an object instance element into declarations and values in
 * that object's settings. readStateVariableValues picks a reader by the child's element name: a
 * declaration, an untyped value, or a typed value found by building the possible words from the
 * value type names. Typed and untyped values both end in storeStateVariableValue, which takes the
 * conversion as a callback so that its errors gain the element's location.
 */
#include "parsers/StateVariableValueReaders.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "parsers/CSVParser.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaUnits.h"
#include "values/ValueTypeList.h"

#include <exception>
#include <type_traits>

namespace Kst {

namespace {

typedef void (*TypedValueReader)(const XmlElement&, OxaObjectSettings&);

// A definition file gives values of every type but the big block and the error code.
template <typename T>
constexpr bool hasValueWord()
{
    return !std::is_same_v<T, OxaBigBlock> && !std::is_same_v<T, OxaError>;
}

// The typed reader of a long ([Type]StateVariableValue) or short ([Type]SVV)
// value word, or null.
TypedValueReader findTypedReader(const std::string& word)
{
    for (const OxaType type : valueTypes) {
        const std::string prefix(valueTypeName(type));
        if (word != prefix + "StateVariableValue" && word != prefix + "SVV")
            continue;
        return visitValueType(
            type,
            [](auto tag) -> TypedValueReader {
                using T = typename decltype(tag)::Type;
                // This must be if constexpr, so that readStateVariableValue is not instantiated
                // for the two excluded types. Their words give null here, and the element is then
                // passed over like an unknown word.
                if constexpr (hasValueWord<T>())
                    return &readStateVariableValue<T>;
                else
                    return nullptr;
            },
            [] { return TypedValueReader(nullptr); });
    }
    return nullptr;
}

} // namespace

bool declaresStateVariable(const std::string& word)
{
    if (word == "StateVariable")
        return true;
    // Declarations name the built-in types: the numbers, strings and blocks.
    for (const OxaType type : valueTypes) {
        // Relies on the enumerator order of OxaType: types before BigBlock can be declared,
        // BigBlock and those after it cannot. A new type's place in the enumeration decides on
        // which side it falls.
        if (static_cast<unsigned>(type) < static_cast<unsigned>(OxaType::BigBlock)
            && word == std::string(valueTypeName(type)) + "StateVariable")
            return true;
    }
    return false;
}

void storeStateVariableValue(const XmlElement& element, const std::function<OxaValue()>& makeValue,
                             OxaObjectSettings& settings)
{
    const std::string location = getXmlLocation(element);
    try {
        // The value is made inside the try and before the settings are touched, so a text that
        // does not convert is reported with its location and leaves no value behind.
        OxaValue value = makeValue();
        value.setText(location);
        if (element.hasAttribute("ID"))
            settings.setSvValue(element.attribute<UWord>("ID"), value);
        else
            settings.setSvValue(OxaString(element.attribute<std::string>("Name")), value);
    } catch (const std::exception& error) {
        // Whatever exception type came in, callers get a KstException with the same message.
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
            // A Value attribute wins even when it is empty: Value="" beside the element text 5
            // stores an empty string, not 5.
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
            // The declaration enters the structure before the value is set, because the value is
            // addressed by the declared name.
            CSVParser::readStateVariable(child, settings.getOrCreateStructure());
            const std::string* text = child.findText();
            if (text && !text->empty())
                settings.setSvValue(OxaString(child.attribute<std::string>("Name")), OxaValue(OxaString(*text)));
        } else if (word == "StateVariableValue" || word == "SvValue") {
            readUntypedStateVariableValue(child, settings);
        } else if (TypedValueReader reader = findTypedReader(word)) {
            // The reader is null for a word that matches no type, so other children of the
            // instance are skipped without an error.
            reader(child, settings);
        }
    }
}

} // namespace Kst
