/*
 * Turns state-variable elements, their nested children and free-standing bindings into definitions
 * appended to a StructureMember. readStateVariable first settles the control law, then picks a
 * typed reader: the untyped word goes by the law's value type, a typed word by its own. That
 * reader builds and appends the definition, then passes the element to readSvChildren for its
 * enums, bindings and attribute values. Control laws must be registered beforehand, because an
 * unregistered one is replaced by PERCENT. Errors raised while a variable or binding is read are
 * thrown again with the element's location.
 */
#include "parsers/CSVParser.h"

#include "definitions/AttributeValueDefinition.h"
#include "definitions/BindingDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/IfDefinition.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaBlock.h"
#include "values/OxaPercent.h"
#include "values/ValueTypeList.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Kst {

namespace {

// One row of a flag table: defaultValue decides about the bit when the attribute is missing or
// empty.
struct FlagWord
{
    const char* attribute;
    bool defaultValue;
    ULong bit;
};

// An element with none of these attributes gets FlagInPreset and FlagInCurrent; those two have to
// be switched off with an explicit "false".
const FlagWord classFlagWords[] = {
    {"Developer", false, SVDefinitionBase::FlagDeveloper}, {"Sensor", false, SVDefinitionBase::FlagSensor},
    {"Event", false, SVDefinitionBase::FlagEvent},         {"Modified", false, SVDefinitionBase::FlagModified},
    {"InPreset", true, SVDefinitionBase::FlagInPreset},    {"InCurrent", true, SVDefinitionBase::FlagInCurrent},
};

// All three default to true, so an element that names none of them gets all three bits.
const FlagWord instanceFlagWords[] = {
    {"Enabled", true, SVDefinitionBase::InstanceEnabled},
    {"UseMinOut", true, SVDefinitionBase::InstanceUseMinOut},
    {"UseMaxOut", true, SVDefinitionBase::InstanceUseMaxOut},
};

// Collects the bits of the rows that read as true. With classFlagWords, Sensor="true" and
// InPreset="false" give FlagSensor | FlagInCurrent, the latter from its default. Text other than
// "true" or "false" throws.
template <size_t N>
ULong readFlagWords(const XmlElement& element, const FlagWord (&words)[N])
{
    ULong flags = 0;
    for (const FlagWord& word : words) {
        if (CParser::getBoolAttribute(element, word.attribute, word.defaultValue))
            flags |= word.bit;
    }
    return flags;
}

// Only writes the log entry; the switch to PercentLawId is made by resolveControlLawId.
void warnPercentFallback(const XmlElement& element, const std::string& what)
{
    objectOutput(ObjectOutputHandler::XMLCategory, 0,
                 "Unknown control law " + what + " of a state variable, using PERCENT\n" + getXmlLocation(element));
}

typedef SVDefinitionBase* (*TypedReader)(const XmlElement&, StructureMember&, UWord);

// Returns the base pointer for each T, so that all instantiations share the TypedReader signature
// and fit into one table.
template <typename T>
SVDefinitionBase* readTyped(const XmlElement& element, StructureMember& parent, UWord controlLawId)
{
    return CSVParser::readStateVariable<T>(element, parent, controlLawId);
}

// The reader of a typed element word; null for any other word.
TypedReader typedReaderOfWord(const std::string& word)
{
    // There is no row for OxaPercent: an element gets a percent value only through the untyped
    // StateVariable word and its law.
    static const std::pair<const char*, TypedReader> readers[] = {
        {"ByteStateVariable", &readTyped<Byte>},        {"UByteStateVariable", &readTyped<UByte>},
        {"WordStateVariable", &readTyped<Word>},        {"UWordStateVariable", &readTyped<UWord>},
        {"LongStateVariable", &readTyped<Long>},        {"ULongStateVariable", &readTyped<ULong>},
        {"Long64StateVariable", &readTyped<Long64>},    {"ULong64StateVariable", &readTyped<ULong64>},
        {"Float32StateVariable", &readTyped<Float32>},  {"Float64StateVariable", &readTyped<Float64>},
        {"StringStateVariable", &readTyped<OxaString>}, {"BlockStateVariable", &readTyped<OxaBlock>},
    };
    for (const auto& reader : readers) {
        if (word == reader.first)
            return reader.second;
    }
    return nullptr;
}

// The reader of an untyped element by its law's value type.
SVDefinitionBase* readByLawType(const XmlElement& element, StructureMember& parent, UWord controlLawId, int lawType)
{
    // Serves both the value types refused below and a lawType that visitValueType does not know.
    // The declared return type lets it stand in return statements although it always throws.
    const auto noSvType = [&]() -> SVDefinitionBase* {
        throw KstException("No state-variable type for the value type " + std::to_string(lawType) + " of control law "
                           + std::to_string(controlLawId));
    };
    return visitValueType(
        static_cast<OxaType>(lawType),
        [&](auto tag) -> SVDefinitionBase* {
            typedef typename decltype(tag)::Type T;
            // The chain is resolved at compile time, so readTyped is not instantiated for the
            // types that are refused. A law with big-block values gets an ordinary OxaBlock
            // definition.
            if constexpr (std::is_same<T, OxaBigBlock>::value) {
                return readTyped<OxaBlock>(element, parent, controlLawId);
            } else if constexpr (std::is_same<T, OxaPercent>::value) {
                SVDefinition<OxaPercent>* definition =
                    CSVParser::readStateVariable<OxaPercent>(element, parent, controlLawId);
                // The typed reader reads no limits under PercentLawId, so the range 0 to 100 is
                // set here, on a definition that already belongs to parent.
                definition->setMin(OxaPercent(0.0));
                definition->setMax(OxaPercent(100.0));
                return definition;
            } else if constexpr (std::is_same<T, OxaUnits>::value || std::is_same<T, OxaError>::value) {
                return noSvType();
            } else {
                return readTyped<T>(element, parent, controlLawId);
            }
        },
        noSvType);
}

// Where the bindings nested in an SV go: beside the SV, under the SV's own
// condition when it has one, since an SV that is not created has nothing to bind.
StructureMember& nestedBindingParent(StructureMember& parent, const StructureMember& sv)
{
    if (sv.getCondition().empty())
        return parent;
    auto guard = std::make_unique<IfDefinition>(sv.getCondition());
    guard->setLocation(sv.getLocation());
    // Taken before the move, because guard is null afterwards while the object lives on under
    // parent.
    IfDefinition& result = *guard;
    parent.addChild(std::move(guard));
    return result;
}

} // namespace

CSVParser::CSVParser() = default;

CSVParser::~CSVParser() = default;

UWord CSVParser::resolveControlLawId(const XmlElement& element)
{
    // Stays in force when ClassName is unknown. ClassID wins if both attributes are present, and
    // ClassName is then not read.
    UWord controlLawId = PercentLawId;
    if (element.hasAttribute("ClassID")) {
        controlLawId = element.attribute<UWord>("ClassID");
        if (!hasControlLaw(controlLawId))
            warnPercentFallback(element, "ID " + std::to_string(controlLawId));
    } else {
        const OxaString name(element.attribute<std::string>("ClassName"));
        if (hasControlLaw(name))
            controlLawId = getControlLawID(name);
        else
            warnPercentFallback(element, "name \"" + name + "\"");
    }
    // An unknown ClassID is still in the variable here: an unregistered 9999 is logged under that
    // number first and only now becomes 1514.
    if (!hasControlLaw(controlLawId))
        controlLawId = PercentLawId;
    return controlLawId;
}

SVDefinitionBase* CSVParser::readStateVariable(const XmlElement& element, StructureMember& parent)
{
    const UWord controlLawId = resolveControlLawId(element);
    const ControlLawBase* law = getControlLaw(controlLawId);
    // The fallback ID is returned without a registry check, so this catches the case that PERCENT
    // itself is not registered.
    if (!law)
        throw KstException("No control law registered under ID " + std::to_string(controlLawId));
    const int lawType = law->getType();

    const std::string word = element.name();
    if (word == "StateVariable") {
        // A refused value type is thrown before any typed reader runs and so has no location yet;
        // it is added here.
        try {
            return readByLawType(element, parent, controlLawId, lawType);
        } catch (const std::exception& error) {
            KstException failure(error.what());
            failure.addContext(getXmlLocation(element));
            throw failure;
        }
    }
    // The typed reader refuses PercentLawId for these words. An unknown law, which only causes a
    // warning for StateVariable, therefore ends in an exception here.
    if (const TypedReader reader = typedReaderOfWord(word))
        return reader(element, parent, controlLawId);
    throw KstException("Unknown SV Type");
}

void CSVParser::readBinding(const XmlElement& element, StructureMember& parent, const OxaString& svName)
{
    const std::string location = getXmlLocation(element);
    try {
        // A name passed in takes precedence, so a nested binding's own StateVariable attribute is
        // not read.
        OxaString name = svName;
        if (name.empty())
            name = element.attribute<std::string>("StateVariable");
        OxaString daName;
        OxaString parameterName;
        if (element.hasAttribute("DeviceAbstraction")) {
            daName = element.attribute<std::string>("DeviceAbstraction");
            parameterName = element.attribute<std::string>("Parameter");
        } else {
            // Short form: Param names the device abstraction and the parameter is always
            // "p_param". Parameter is read, and required, only together with DeviceAbstraction.
            daName = element.attribute<std::string>("Param");
            parameterName = "p_param";
        }
        const ULong indexX = element.attributeOr<ULong>("IndexX", 0);
        const ULong indexY = element.attributeOr<ULong>("IndexY", 0);
        const OxaString condition(element.attributeOr<std::string>("Condition", std::string()));
        const OxaString script(element.attributeOr<std::string>("Script", std::string()));
        bool rawCopy = false;
        bool onChange = false;
        vGetBoolAttribute(element, "RawCopy", rawCopy, false, true);
        vGetBoolAttribute(element, "OnChange", onChange, false, true);

        std::unique_ptr<BindingDefinition> binding = std::make_unique<BindingDefinition>(
            name, daName, parameterName, rawCopy, onChange, DAParameterIndex(indexX, indexY), script);
        binding->setCondition(condition);
        binding->setLocation(location);
        // Appended last, so a binding with a bad attribute never reaches parent.
        parent.addChild(std::move(binding));
    } catch (const std::exception& error) {
        KstException failure(error.what());
        failure.addContext(location);
        throw failure;
    }
}

// Adds no location to its errors; when called through readSvChildren, the enclosing reader
// supplies that of the state variable.
void CSVParser::readSvAttributeValue(const XmlElement& element, StructureMember& svDefinition)
{
    const OxaString name(element.attribute<std::string>("Name"));
    const OxaString condition(element.attributeOr<std::string>("Condition", std::string()));
    std::string script;
    if (!element.getAttribute("Script", script, false))
        return;
    std::unique_ptr<AttributeValueDefinition> value =
        std::make_unique<AttributeValueDefinition>(name, OxaString(script));
    value->setCondition(condition);
    svDefinition.addChild(std::move(value));
}

ULong CSVParser::readSvFlags(const XmlElement& element)
{
    return readFlagWords(element, classFlagWords);
}

UWord CSVParser::readSvInstanceFlags(const XmlElement& element)
{
    // The cast keeps only what fits a UWord, so any new instance flag has to lie within that
    // range.
    return static_cast<UWord>(readFlagWords(element, instanceFlagWords));
}

// The definition must already carry its condition, since that decides where bindings go. Enums and
// attribute values are placed under the definition, while bindings go beside it in parent.
void CSVParser::readSvChildren(const XmlElement& element, StructureMember& parent, StructureMember& definition,
                               const OxaString& svName)
{
    // Set at the first Binding and reused, because each call of nestedBindingParent on a
    // conditional variable appends another IfDefinition. Three bindings thus share one guard, and
    // a variable without bindings gets none.
    StructureMember* bindingParent = nullptr;
    for (const XmlElement child : element.children()) {
        const std::string word = child.name();
        if (word == "Enum") {
            std::unique_ptr<EnumDefinition> item =
                std::make_unique<EnumDefinition>(OxaString(child.text<std::string>()), false);
            item->setLocation(getXmlLocation(child));
            definition.addChild(std::move(item));
        } else if (word == "Binding") {
            if (!bindingParent)
                bindingParent = &nestedBindingParent(parent, definition);
            readBinding(child, *bindingParent, svName);
        } else if (word == "AttributeValue") {
            readSvAttributeValue(child, definition);
        }
    }
}

} // namespace Kst
