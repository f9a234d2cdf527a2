/*
 * Copies attribute values from an instance element into its settings, and enum children into an
 * attribute definition. The value types and their element names are paired here, while the
 * templates in the header do the conversion and add the location to errors.
 */
#include "parsers/CAttributeParser.h"

#include "values/OxaBlock.h"

#include <memory>

namespace Kst {

CAttributeParser::~CAttributeParser() = default;

void CAttributeParser::readAttributeValues(const XmlElement& instance, OxaObjectSettings& settings)
{
    // Each call scans all children again, so the order of these calls outranks document order: a
    // LongAttributeValue placed after an AttributeValue with the same ID is still stored first.
    readAttributeValueElements<signed char>(instance, "ByteAttributeValue", settings);
    readAttributeValueElements<unsigned char>(instance, "UByteAttributeValue", settings);
    readAttributeValueElements<short>(instance, "WordAttributeValue", settings);
    readAttributeValueElements<unsigned short>(instance, "UWordAttributeValue", settings);
    readAttributeValueElements<int>(instance, "LongAttributeValue", settings);
    readAttributeValueElements<unsigned int>(instance, "ULongAttributeValue", settings);
    readAttributeValueElements<long long>(instance, "Long64AttributeValue", settings);
    readAttributeValueElements<unsigned long long>(instance, "ULong64AttributeValue", settings);
    readAttributeValueElements<float>(instance, "Float32AttributeValue", settings);
    readAttributeValueElements<double>(instance, "Float64AttributeValue", settings);
    readAttributeValueElements<OxaString>(instance, "StringAttributeValue", settings);
    readAttributeValueElements<OxaBlock>(instance, "BlockAttributeValue", settings);
    // The untyped form is kept as a string; nothing here converts it to the attribute's type.
    readAttributeValueElements<OxaString>(instance, "AttributeValue", settings);
}

void CAttributeParser::readEnums(const XmlElement& element, StructureMember& definition)
{
    for (const XmlElement child : element.children()) {
        if (child.name() != "Enum")
            continue;
        std::unique_ptr<EnumDefinition> enumDefinition =
            std::make_unique<EnumDefinition>(child.text<std::string>(), false);
        // The location must be set before the move below, which leaves this pointer empty.
        enumDefinition->setLocation(getXmlLocation(child));
        definition.addChild(std::move(enumDefinition));
    }
}

} // namespace Kst
