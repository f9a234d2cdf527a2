/*
 * Builds a DeviceAbstractionInterface from an XML document. parseFile and parseText both end in
 * parseDocument, which checks the version, creates the interface from the root's attributes and
 * then fills it in repeated passes over the root's children: one per parameter type, then input
 * ports, output ports and default properties. The interface has to exist before the passes because
 * its ID goes into every parameter and port ID. An element that cannot be read throws, and the
 * partly filled interface is discarded.
 */
#include "parsers/DAParser.h"

#include "abstractions/DAInPortDefinition.h"
#include "abstractions/DAOutPortDefinition.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "values/ContainerSerializers.h"
#include "values/OxaBlock.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"

#include <exception>
#include <sstream>

namespace Kst {

namespace {

constexpr ULong SupportedVersion = 1;
constexpr ULong PortConnectionType = 1;

// Carries the fixed size and the optional names of the properties for width and height; both go
// into the definition side by side.
struct ParameterSize
{
    ULong width = 1;
    ULong height = 1;
    OxaString widthProperty;
    OxaString heightProperty;
};

// Width and height become the size of every DA built from the definition; a
// negative or oversized value would ask for billions of elements there.
ParameterSize readSize(const XmlElement& element, ULong parameterId)
{
    // Read as signed numbers so that a negative size can be recognised and shown in the message.
    const Long width = element.attributeOr<Long>("Width", 1);
    const Long height = element.attributeOr<Long>("Height", 1);
    // Multiplied as doubles because the integer product could overflow: 100000 x 100000 is already
    // 10000000000, beyond 32 bits. A zero counts as 1, so that 0 x 5000000 is still measured as
    // 5000000 elements and cannot slip under the limit.
    const double elements = double(width == 0 ? 1 : width) * double(height == 0 ? 1 : height);
    // A product equal to the limit is accepted. Negative sides need their own test, since two of
    // them would multiply to a positive number.
    if (width < 0 || height < 0 || elements > DeviceAbstraction::MaxDimensionElements) {
        std::ostringstream message;
        message << "Invalid parameter size. Control ID = " << parameterId << ", width = " << width
                << ", height = " << height;
        throw KstException(message.str());
    }
    ParameterSize size;
    // A zero is stored as zero; counting it as 1 applies to the limit check only.
    size.width = ULong(width);
    size.height = ULong(height);
    element.getAttribute("WidthProperty", size.widthProperty, false);
    element.getAttribute("HeightProperty", size.heightProperty, false);
    return size;
}

// The interface ID fills the part above the low 16 bits: interface 3 and number 5 give 196608 + 5
// = 196613. The number has to stay below 65536, or it would run into the interface part.
// Parameters and ports share this one numbering.
ULong parameterIdOf(const DeviceAbstractionInterface& interface, ULong number)
{
    return (interface.getInterfaceId() << 16) + number;
}

// Taking the base pointer lets typed parameters and both port kinds come through one call;
// ownership passes to the interface.
void addDefinition(DeviceAbstractionInterface& interface, std::unique_ptr<DAParameterDefinitionBase> definition)
{
    interface.addParameterDefinition(std::move(definition));
}

template <typename T>
void readPropertyValue(const XmlElement& element, OxaValue& value)
{
    value = OxaValue(element.text<T>());
}

typedef void (*PropertyValueReader)(const XmlElement&, OxaValue&);

struct PropertyKind
{
    const char* element;
    PropertyValueReader reader;
};

// Lists the same element words as the table in CParser.cpp, but these readers yield a bare value
// instead of adding to a StructureMember. A new property type needs a row in both tables.
const PropertyKind propertyKinds[] = {
    {"Property", &readPropertyValue<OxaString>},      {"StringProperty", &readPropertyValue<OxaString>},
    {"ByteProperty", &readPropertyValue<Byte>},       {"UByteProperty", &readPropertyValue<UByte>},
    {"WordProperty", &readPropertyValue<Word>},       {"UWordProperty", &readPropertyValue<UWord>},
    {"LongProperty", &readPropertyValue<Long>},       {"ULongProperty", &readPropertyValue<ULong>},
    {"Long64Property", &readPropertyValue<Long64>},   {"ULong64Property", &readPropertyValue<ULong64>},
    {"Float32Property", &readPropertyValue<Float32>}, {"Float64Property", &readPropertyValue<Float64>},
    {"BlockProperty", &readPropertyValue<OxaBlock>},
};

PropertyValueReader findPropertyValueReader(const std::string& elementName)
{
    for (const PropertyKind& kind : propertyKinds) {
        if (elementName == kind.element)
            return kind.reader;
    }
    return nullptr;
}

// Fixed property elements become default properties; a scripted one has no
// value outside an object and is left out.
void readDefaultProperties(const XmlElement& root, PropertyMap& properties)
{
    for (XmlElement child : root.children()) {
        const PropertyValueReader reader = findPropertyValueReader(child.name());
        if (!reader)
            continue;
        // Read before the Script test, so a scripted property without a Name is still an error
        // although its value is not used.
        const OxaString name = child.attribute<std::string>("Name");
        if (child.hasAttribute("Script"))
            continue;
        OxaValue value;
        reader(child, value);
        // When a name occurs twice, the later element replaces the earlier value.
        properties[name] = value;
    }
}

} // namespace

DAParser::DAParser() = default;

DAParser::~DAParser() = default;

std::unique_ptr<DeviceAbstractionInterface> DAParser::parseFile(const std::string& path) const
{
    const XmlDocument document = XmlDocument::load(path);
    return parseDocument(document);
}

// Standard exceptions, whether from the XML text or from reading its elements, leave here as a
// KstException made from their message. parseFile lets them through unchanged.
std::unique_ptr<DeviceAbstractionInterface> DAParser::parseText(const std::string& text) const
{
    try {
        const XmlDocument document = XmlDocument::parse(text);
        return parseDocument(document);
    } catch (const std::exception& e) {
        throw KstException(e.what());
    }
}

std::unique_ptr<DeviceAbstractionInterface> DAParser::parseDocument(const XmlDocument& document) const
{
    const XmlElement root = document.firstChild("DeviceAbstraction");

    // Checked before any other attribute, so a document of another version is reported as such and
    // not through some attribute it lacks.
    const ULong version = root.attribute<ULong>("Version");
    if (version != SupportedVersion) {
        std::ostringstream message;
        message << "DA xml version mismatch, provided: " << version << " expected: " << SupportedVersion
                << "\nIN FILE : " << document.source();
        throw KstException(message.str());
    }

    const ULong type = root.attribute<ULong>("Type");
    const OxaString name = root.attribute<std::string>("Name");
    auto interface = std::make_unique<DeviceAbstractionInterface>(type, name);

    // Each call scans all children for its one word, so definitions are added grouped by type and
    // in document order only within a type: a LongParameter written above a ByteParameter is added
    // after it. Word and type must match, because the type decides how Min, Max and Default are
    // parsed. Children that no pass asks for are ignored.
    readParameters<Byte>(root, "ByteParameter", *interface);
    readParameters<UByte>(root, "UByteParameter", *interface);
    readParameters<Word>(root, "WordParameter", *interface);
    readParameters<UWord>(root, "UWordParameter", *interface);
    readParameters<Long>(root, "LongParameter", *interface);
    readParameters<ULong>(root, "ULongParameter", *interface);
    readParameters<Long64>(root, "Long64Parameter", *interface);
    readParameters<ULong64>(root, "ULong64Parameter", *interface);
    readParameters<Float32>(root, "Float32Parameter", *interface);
    readParameters<Float64>(root, "Float64Parameter", *interface);
    readParameters<OxaString>(root, "StringParameter", *interface);
    readParameters<OxaBlock>(root, "BlockParameter", *interface);
    readPorts(root, "InPort", *interface, true);
    readPorts(root, "OutPort", *interface, false);

    PropertyMap properties;
    // Runs over the same children once more; the finished map is then handed over in one step.
    readDefaultProperties(root, properties);
    interface->setDefaultProperties(properties);
    return interface;
}

// ID, Name, Min, Max and Default are all required here, unlike the limits of ports. The first bad
// element ends the whole parse.
template <typename T>
void DAParser::readParameters(const XmlElement& root, const std::string& elementName,
                              DeviceAbstractionInterface& interface) const
{
    for (XmlElement element : root.children()) {
        if (element.name() != elementName)
            continue;
        const ULong number = element.attribute<ULong>("ID");
        const OxaString name = element.attribute<std::string>("Name");
        const T min = element.attribute<T>("Min");
        const T max = element.attribute<T>("Max");
        const T defaultValue = element.attribute<T>("Default");
        bool sensor = false;
        vGetBoolAttribute(element, "IsSensor", sensor, false, true);
        // Worked out before the size, because readSize names this ID in its error message.
        const ULong id = parameterIdOf(interface, number);
        const ParameterSize size = readSize(element, id);

        // The third argument holds flags, of which only the lowest bit is used here: 0x1 for a
        // sensor and 0x0 otherwise.
        addDefinition(interface, std::make_unique<DAParameterDefinition<T>>(id, name, sensor ? 0x1u : 0x0u, min, max,
                                                                            defaultValue, size.width, size.height,
                                                                            size.widthProperty, size.heightProperty));
    }
}

// Handles both directions, since they differ only in the class created at the end. Port values are
// kept as text whatever they stand for, so a limit that is not a number is not noticed here.
void DAParser::readPorts(const XmlElement& root, const std::string& elementName, DeviceAbstractionInterface& interface,
                         bool inPort) const
{
    for (XmlElement element : root.children()) {
        if (element.name() != elementName)
            continue;
        const ULong number = element.attribute<ULong>("ID");
        const OxaString name = element.attribute<std::string>("Name");
        // Optional for ports: a missing attribute is no error and its value is still passed on to
        // the definition.
        OxaString min;
        OxaString max;
        OxaString defaultValue;
        element.getAttribute("Min", min, false);
        element.getAttribute("Max", max, false);
        element.getAttribute("Default", defaultValue, false);
        const ULong id = parameterIdOf(interface, number);
        const ParameterSize size = readSize(element, id);

        // Held by base pointer so that either class can be created and then handed over through
        // the same call. Both get no flags and the same connection type.
        std::unique_ptr<DAParameterDefinitionBase> definition;
        if (inPort)
            definition = std::make_unique<DAInPortDefinition<OxaString>>(id, name, 0, PortConnectionType, min, max,
                                                                         defaultValue, size.width, size.height,
                                                                         size.widthProperty, size.heightProperty);
        else
            definition = std::make_unique<DAOutPortDefinition<OxaString>>(id, name, 0, PortConnectionType, min, max,
                                                                          defaultValue, size.width, size.height,
                                                                          size.widthProperty, size.heightProperty);
        addDefinition(interface, std::move(definition));
    }
}

// The template body is defined in this source file only, so other source files can link to
// readParameters just for the types instantiated here. A new parameter type needs a line in this
// list for that, and a call in parseDocument to be read at all.
template void DAParser::readParameters<Byte>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<UByte>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<Word>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<UWord>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<Long>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<ULong>(const XmlElement&, const std::string&, DeviceAbstractionInterface&) const;
template void DAParser::readParameters<Long64>(const XmlElement&, const std::string&,
                                               DeviceAbstractionInterface&) const;
template void DAParser::readParameters<ULong64>(const XmlElement&, const std::string&,
                                                DeviceAbstractionInterface&) const;
template void DAParser::readParameters<Float32>(const XmlElement&, const std::string&,
                                                DeviceAbstractionInterface&) const;
template void DAParser::readParameters<Float64>(const XmlElement&, const std::string&,
                                                DeviceAbstractionInterface&) const;
template void DAParser::readParameters<OxaString>(const XmlElement&, const std::string&,
                                                  DeviceAbstractionInterface&) const;
template void DAParser::readParameters<OxaBlock>(const XmlElement&, const std::string&,
                                                 DeviceAbstractionInterface&) const;

} // namespace Kst
