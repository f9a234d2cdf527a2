#pragma once

#include "base/Exceptions.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/EnumDefinition.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CParser.h"
#include "parsers/XmlElement.h"
#include "statevars/CAttributeContainer.h"
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"

#include <exception>
#include <memory>
#include <string>

namespace Kst {

class StructureMember;

// Reads attribute definition elements of definition files and attribute
// value elements of design instances.
class CAttributeParser : public CParser
{
public:
    ~CAttributeParser() override;

    // One [Type]Attribute element into a definition appended to parent. On
    // failure nothing is added and the message gains the element's line.
    template <typename T>
    static void readAttribute(const XmlElement& element, StructureMember& parent)
    {
        const std::string location = getXmlLocation(element);
        try {
            const UWord attributeId = element.attribute<UWord>("ID");
            const std::string name = element.attribute<std::string>("Name");
            const std::string minText = element.attribute<std::string>("Min");
            const std::string maxText = element.attribute<std::string>("Max");
            const std::string defaultText = element.attribute<std::string>("Default");

            CAttributeContainer<T> container;
            container.setId(attributeId);
            container.setName(name);
            container.setElementName(element.name());
            T value{};
            fromString(value, minText);
            container.setMin(value);
            fromString(value, maxText);
            container.setMax(value);
            fromString(value, defaultText);
            container.setDefault(value);
            container.validate();

            const std::string condition = element.attributeOr<std::string>("Condition", std::string());
            std::unique_ptr<AttributeDefinition<T>> definition = std::make_unique<AttributeDefinition<T>>(
                attributeId, name, container.getMin(), container.getMax(), container.getDefault());
            readProperties(element, *definition);
            definition->setCondition(condition);
            definition->setLocation(location);
            readEnums(element, *definition);
            parent.addChild(std::move(definition));
        } catch (const std::exception& error) {
            KstException failure(error.what());
            failure.addContext(location);
            throw failure;
        }
    }

    // Every attribute value child of an object instance element: the typed
    // words first, the untyped AttributeValue last, so a later element for
    // the same key replaces an earlier one.
    static void readAttributeValues(const XmlElement& instance, OxaObjectSettings& settings);

    template <typename T>
    static void readAttributeValueElements(const XmlElement& instance, const std::string& word,
                                           OxaObjectSettings& settings)
    {
        for (const XmlElement child : instance.children()) {
            if (child.name() == word)
                readAttributeValue<T>(child, settings);
        }
    }

    // One value element, stored by ID when it has one, else by Name.
    template <typename T>
    static void readAttributeValue(const XmlElement& element, OxaObjectSettings& settings)
    {
        const std::string location = getXmlLocation(element);
        try {
            OxaValue value(element.text<T>());
            value.setText(location);
            if (element.hasAttribute("ID"))
                settings.setAttributeValue(element.attribute<UWord>("ID"), value);
            else
                settings.setAttributeValue(OxaString(element.attribute<std::string>("Name")), value);
        } catch (const std::exception& error) {
            KstException failure(error.what());
            failure.addContext(location);
            throw failure;
        }
    }

private:
    // Each Enum child's text becomes an enum definition, in document order.
    static void readEnums(const XmlElement& element, StructureMember& definition);
};

} // namespace Kst
