#pragma once

#include "base/Exceptions.h"
#include "definitions/SVDefinition.h"
#include "definitions/StructureMember.h"
#include "laws/ControlLawBase.h"
#include "laws/ControlLawRegistry.h"
#include "parsers/CParser.h"
#include "parsers/StateVariableValueReaders.h"
#include "parsers/XmlElement.h"
#include "statevars/CSVContainer.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

namespace Kst {

// Reads state-variable elements (StateVariable and the typed [Type]StateVariable
// words) with their Enum, Binding, AttributeValue and property children, and
// free-standing Binding elements. Holds no state.
class CSVParser : public CParser
{
public:
    // The built-in law every state variable falls back to.
    static constexpr UWord PercentLawId = 1514;

    CSVParser();
    ~CSVParser() override;

    // Reads one state-variable element into a new definition appended to
    // parent. The untyped word takes its value type from its control law.
    static SVDefinitionBase* readStateVariable(const XmlElement& element, StructureMember& parent);

    // The per-type reader, given the resolved control-law id. The definition is
    // appended to parent before its children are read; a failure carries the
    // element's location.
    template <typename T>
    static SVDefinition<T>* readStateVariable(const XmlElement& element, StructureMember& parent, UWord controlLawId);

    // One Binding element into a definition appended to parent. Inside a
    // state-variable element svName is that SV's name; a free-standing
    // binding (empty svName) names its SV in the StateVariable attribute.
    static void readBinding(const XmlElement& element, StructureMember& parent, const OxaString& svName);

    // One AttributeValue child of a state-variable element: with a Script, a
    // definition appended to the SV definition; without, nothing (Name is
    // still required).
    static void readSvAttributeValue(const XmlElement& element, StructureMember& svDefinition);

    // The class flags and the instance flags of a state-variable element,
    // from its flag keyword attributes.
    static ULong readSvFlags(const XmlElement& element);
    static UWord readSvInstanceFlags(const XmlElement& element);

    // The law named by ClassID, else by ClassName (required); a number or
    // name that no registered law answers falls back to PERCENT, with a
    // warning in the log.
    static UWord resolveControlLawId(const XmlElement& element);

    // The state-variable children of one design instance element into its
    // settings (values by ID or name, and the instance's own declarations).
    static void readStateVariableValues(const XmlElement& instance, OxaObjectSettings& settings)
    {
        Kst::readStateVariableValues(instance, settings);
    }
    // One typed value element ([Type]StateVariableValue or [Type]SVV).
    template <typename T>
    static void readStateVariableValue(const XmlElement& element, OxaObjectSettings& settings)
    {
        Kst::readStateVariableValue<T>(element, settings);
    }

private:
    // Reads Enum and Binding children (properties were read before).
    static void readSvChildren(const XmlElement& element, StructureMember& parent, StructureMember& definition,
                               const OxaString& svName);

    // The value of one limit or default: the units form, then the text form,
    // then the native form; false when the element gives none of them.
    template <typename T>
    static bool readLawForm(const XmlElement& element, const ControlLawBase& law, const char* unitsWord,
                            const char* textWord, const char* nativeWord, T& value)
    {
        if (element.hasAttribute(unitsWord)) {
            const double units = element.attribute<double>(unitsWord);
            value = law.displayToValue(units).template getValue<T>();
            return true;
        }
        if (element.hasAttribute(textWord)) {
            const OxaString text(element.attribute<std::string>(textWord));
            value = law.stringToValue(text).template getValue<T>();
            return true;
        }
        return element.getAttribute(nativeWord, value, false);
    }

    // The law's own limit; a law of another value type leaves the value for
    // the holder's type check to refuse.
    template <typename T>
    static void takeLawLimit(const OxaValue& limit, T& value)
    {
        if (limit.getType() == typeOf(T()))
            value = limit.getValue<T>();
    }

    template <typename T>
    static void readLimitsAndDefault(const XmlElement& element, CSVContainer<T>& holder)
    {
        const ControlLawBase* law = getControlLaw(holder.controlLawId);
        if (!law)
            throw KstException("No control law registered under ID " + std::to_string(holder.controlLawId));
        if (!readLawForm(element, *law, "MinUnits", "MinString", "Min", holder.minimum))
            takeLawLimit(law->getMin(), holder.minimum);
        if (!readLawForm(element, *law, "MaxUnits", "MaxString", "Max", holder.maximum))
            takeLawLimit(law->getMax(), holder.maximum);
        if (!readLawForm(element, *law, "DefaultUnits", "DefaultString", "Default", holder.defaultValue))
            holder.defaultValue = element.attribute<T>("Default");
    }
};

template <typename T>
SVDefinition<T>* CSVParser::readStateVariable(const XmlElement& element, StructureMember& parent, UWord controlLawId)
{
    const std::string location = getXmlLocation(element);
    try {
        CSVContainer<T> holder;
        holder.controlLawId = controlLawId;
        holder.svId = element.attribute<UWord>("ID");
        holder.name = element.attribute<std::string>("Name");
        holder.alias = element.attributeOr<std::string>("Alias", std::string());
        holder.flags = readSvFlags(element);
        holder.instanceFlags = readSvInstanceFlags(element);
        if (controlLawId != PercentLawId) {
            readLimitsAndDefault(element, holder);
            holder.check();
        } else if (!std::is_same<T, OxaPercent>::value) {
            // A typed word under the PERCENT law would pair values of its own
            // type with a percent law and has no limits to read.
            throw KstException("Control law type mismatch while parsing SV: " + std::to_string(holder.svId));
        }
        const OxaString condition(element.attributeOr<std::string>("Condition", std::string()));

        std::unique_ptr<SVDefinition<T>> definition = std::make_unique<SVDefinition<T>>(
            holder.svId, controlLawId, holder.name, holder.alias, holder.flags, holder.instanceFlags, holder.minimum,
            holder.maximum, holder.defaultValue);
        readProperties(element, *definition);
        definition->setCondition(condition);
        definition->setLocation(location);
        SVDefinition<T>* result = definition.get();
        parent.addChild(std::move(definition));
        readSvChildren(element, parent, *result, holder.name);
        return result;
    } catch (const std::exception& error) {
        KstException failure(error.what());
        failure.addContext(location);
        throw failure;
    }
}

} // namespace Kst
