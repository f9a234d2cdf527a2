/*
 * Builds the member tree of a class definition from its XML elements. readStructureElement
 * dispatches on the element name to one reader, which creates a definition object, fills it from
 * the attributes and hands its ownership to the parent member. Containers and ports pass their own
 * children to the readMembers callback, which can lead back to readStructureElement, so nesting in
 * the XML becomes recursion here. readContainer bounds that recursion with a per-thread depth
 * count. Ports, device abstractions and nested objects wrap their errors with the location of
 * their element.
 */
#include "parsers/StructureElementReaders.h"

#include "base/Exceptions.h"
#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "definitions/DAReferenceDefinition.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/IfDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"
#include "objects/OxaObjectFactory.h"
#include "parsers/CAttributeParser.h"
#include "parsers/CParser.h"
#include "values/OxaBlock.h"

#include <exception>
#include <memory>
#include <optional>

namespace Kst {

namespace {

// A missing attribute and an empty one both come back as an empty string, so callers test with
// empty() and cannot tell the two apart.
OxaString optionalText(const XmlElement& element, const std::string& name)
{
    return OxaString(element.attributeOr<std::string>(name, std::string()));
}

void setCondition(const XmlElement& element, StructureMember& member)
{
    member.setCondition(optionalText(element, "Condition"));
}

// Starts a new KstException from the message alone, so the type of the caught exception is lost.
// An error that rises through a port's children passes here again for the port and gets the port's
// location as well.
[[noreturn]] void rethrowWithLocation(const std::exception& error, const XmlElement& element)
{
    KstException failure(error.what());
    failure.addContext(getXmlLocation(element));
    throw failure;
}

// The Type words must match exactly, including the space in "Single Path"; they select layout kind
// 0 or 1. Any other word, even an empty one, throws.
std::unique_ptr<StructureMember> newLayout(const XmlElement& element)
{
    const std::string type = element.attribute<std::string>("Type");
    if (type == "Single Path")
        return std::make_unique<LayoutDefinition>(0);
    if (type == "Auto")
        return std::make_unique<LayoutDefinition>(1);
    throw KstException("Unknown layout type: " + type);
}

// Makes the group for one repeating container. Attributes that the constructor takes get their
// defaults here, while the optional ones after it are set only when present.
std::unique_ptr<StructureMember> newGroup(const XmlElement& element, int kind)
{
    // Both tables are indexed by kind, so the MemberGroup constants PerChannel, PerBand and
    // PerSlot must be 0, 1 and 2 in this order. A further kind needs an entry in each table or a
    // branch of its own, as Loop has.
    static const char* const defaultNames[] = {"Channel", "Band", "Slot"};
    static const char* const defaultScripts[] = {"NumChans", "NumBands", "NumSlots"};

    OxaString name = optionalText(element, "Name");
    OxaString numberScript = optionalText(element, "NumberScript");
    // A loop is named "Loop" whatever its Name attribute says, and its number script stays as
    // written, possibly empty. For the other kinds an empty attribute is replaced: a PerBand
    // without attributes gets "Band" and "NumBands".
    if (kind == MemberGroup::Loop) {
        name = "Loop";
    } else {
        if (name.empty())
            name = defaultNames[kind];
        if (numberScript.empty())
            numberScript = defaultScripts[kind];
    }
    // Ids step by 1 unless told otherwise, but the parameter indexes below step by 0. A group
    // without these attributes therefore gets the pairs (0, 1) for both ids and (0, 0) for both
    // indexes.
    const StartDelta svIds(element.attributeOr<ULong>("SVIDStart", 0), element.attributeOr<ULong>("SVIDStep", 1));
    const StartDelta daIds(element.attributeOr<ULong>("DAIDStart", 0), element.attributeOr<ULong>("DAIDStep", 1));
    const StartDelta indexX(element.attributeOr<ULong>("ParamIndexStartX", 0),
                            element.attributeOr<ULong>("ParamIndexStepX", 0));
    const StartDelta indexY(element.attributeOr<ULong>("ParamIndexStartY", 0),
                            element.attributeOr<ULong>("ParamIndexStepY", 0));
    const ULong id = element.attributeOr<ULong>("ID", 0);

    std::unique_ptr<MemberGroup> group =
        std::make_unique<MemberGroup>(kind, static_cast<int>(id), name, numberScript, svIds, daIds, indexX, indexY);
    // From here on an absent attribute leaves the group's own default alone, because the setter
    // runs only when getAttribute answers true. StartNumber="0" is present and so is still set.
    std::string text;
    if (element.getAttribute("Space", text, false))
        group->setSpace(text);
    ULong startNumber = 0;
    if (element.getAttribute("StartNumber", startNumber, false))
        group->setStartNumber(static_cast<int>(startNumber));
    if (element.getAttribute("Delimiter", text, false))
        group->setDelimiter(text);
    if (element.getAttribute("Enums", text, false))
        group->setEnums(text);
    return group;
}

} // namespace

// Each named port type has a bit of its own, and "Any" covers them all: 0xFFFFFFFF & 4 is 4, so it
// includes "Signal Name". An empty word gives 0, which has no bit set. Words are matched whole, so
// a list of types in one word is refused, and mask keeps its former value when this throws.
void parsePortType(const std::string& word, ULong& mask)
{
    if (word.empty())
        mask = 0;
    else if (word == "Audio")
        mask = 1;
    else if (word == "Logic")
        mask = 2;
    else if (word == "Signal Name")
        mask = 4;
    else if (word == "Response")
        mask = 8;
    else if (word == "Any")
        mask = 0xFFFFFFFFu;
    else
        throw KstException("Unknown port type: " + word);
}

// Creates the container, attaches it to the parent and only then reads its children into it. If a
// child fails, the container and the children read before it are already in the parent. A word
// that is no container adds nothing.
void readContainer(const XmlElement& element, StructureMember& parent, const MemberReader& readMembers)
{
    const std::string word = element.name();
    std::unique_ptr<StructureMember> member;
    if (word == "Layout")
        member = newLayout(element);
    else if (word == "PerChannel")
        member = newGroup(element, MemberGroup::PerChannel);
    else if (word == "PerBand")
        member = newGroup(element, MemberGroup::PerBand);
    else if (word == "PerSlot")
        member = newGroup(element, MemberGroup::PerSlot);
    else if (word == "Loop")
        member = newGroup(element, MemberGroup::Loop);
    else if (word == "If")
        member = std::make_unique<IfDefinition>();
    else
        return;
    member->setLocation(getXmlLocation(element));
    setCondition(element, *member);
    // The reference is taken before the move because member is empty afterwards; the parent owns
    // the object from then on.
    StructureMember& container = *member;
    parent.addChild(std::move(member));
    // Containers open around this one while the class is read, on this thread.
    static thread_local int depth = 0;
    // The guard sits in an optional so that it can be built inside the try yet live until
    // readMembers has returned. With an If inside a PerChannel inside a Layout, three guards are
    // alive at once, all on the same depth counter.
    std::optional<NestingGuard> nesting;
    try {
        nesting.emplace(depth, ReaderLimits::MaxNesting, "Containers");
    } catch (const std::exception& error) {
        rethrowWithLocation(error, element);
    }
    // Stays outside the try on purpose of scope: only the nesting error gets this container's
    // location, while errors of children pass through unchanged.
    readMembers(element, container);
}

// Reads the attributes of all five words up front and gives each definition just the ones it
// takes. LayoutDA uses both ports, FromDA only the out port, ToDA only the in port, and FromInput
// and ToOutput neither.
void readLayoutSection(const XmlElement& element, StructureMember& parent)
{
    const std::string word = element.name();
    const OxaString name(element.attribute<std::string>("Name"));
    const OxaString inPort = optionalText(element, "InPort");
    const OxaString outPort = optionalText(element, "OutPort");
    const ULong inPortOffset = element.attributeOr<ULong>("InPortOffset", 0);
    const ULong outPortOffset = element.attributeOr<ULong>("OutPortOffset", 0);
    const OxaString xScript = optionalText(element, "XScript");
    const OxaString yScript = optionalText(element, "YScript");

    std::unique_ptr<StructureMember> member;
    if (word == "FromInput" || word == "ToOutput") {
        // Only these two words have a port type, so Type is not asked for on the others.
        ULong portType = 0;
        parsePortType(element.attribute<std::string>("Type"), portType);
        if (word == "FromInput")
            member = std::make_unique<FromInputDefinition>(name, portType);
        else
            member = std::make_unique<ToOutputDefinition>(name, portType);
    } else if (word == "FromDA") {
        member = std::make_unique<FromDADefinition>(name, outPort, outPortOffset, xScript, yScript);
    } else if (word == "LayoutDA") {
        member =
            std::make_unique<LayoutDADefinition>(name, inPort, outPort, inPortOffset, outPortOffset, xScript, yScript);
    } else if (word == "ToDA") {
        member = std::make_unique<ToDADefinition>(name, inPort, inPortOffset, xScript, yScript);
    } else {
        return;
    }
    member->setLocation(getXmlLocation(element));
    setCondition(element, *member);
    parent.addChild(std::move(member));
}

// Unlike a container, a port joins the parent last, after its properties and children are read. A
// failure at any step therefore leaves no half-read port in the parent.
void readPort(const XmlElement& element, StructureMember& parent, bool input, const MemberReader& readMembers)
{
    try {
        const OxaString name(element.attribute<std::string>("Name"));
        ULong portType = 0;
        parsePortType(element.attribute<std::string>("Type"), portType);
        const OxaString condition = optionalText(element, "Condition");
        std::unique_ptr<StructureMember> port;
        if (input)
            port = std::make_unique<InputDefinition>(name, portType);
        else
            port = std::make_unique<OutputDefinition>(name, portType);
        port->setLocation(getXmlLocation(element));
        CParser::readProperties(element, *port);
        port->setCondition(condition);
        // The children are read inside the try, so an error in one of them is also given the
        // location of this port.
        readMembers(element, *port);
        parent.addChild(std::move(port));
    } catch (const std::exception& error) {
        rethrowWithLocation(error, element);
    }
}

// Makes either a device abstraction of its own or a reference to another one, depending on
// Reference and ReferenceScript. Its parameter values become siblings after it in the parent, not
// children of it.
void readDeviceAbstraction(const XmlElement& element, StructureMember& parent)
{
    try {
        const OxaString name(element.attribute<std::string>("Name"));
        const ULong id = element.attribute<ULong>("ID");
        ULong typeNumber = 0;
        OxaString typeName;
        // TypeName is asked for only when Type is absent. typeNumber then stays 0, and that 0
        // selects the constructors below that take the type name.
        if (!element.getAttribute("Type", typeNumber, false))
            typeName = element.attribute<std::string>("TypeName");
        const OxaString condition = optionalText(element, "Condition");
        const OxaString reference = optionalText(element, "Reference");
        const OxaString referenceScript = optionalText(element, "ReferenceScript");

        std::unique_ptr<StructureMember> member;
        if (reference.empty() && referenceScript.empty()) {
            if (typeNumber != 0)
                member = std::make_unique<DeviceAbstractionDefinition>(id, typeNumber, name);
            else
                member = std::make_unique<DeviceAbstractionDefinition>(id, typeName, name);
        } else {
            // Reference wins when both attributes are filled: Reference "Main" with a script
            // beside it gives the target "Main" and isScript false. The script is the target only
            // when Reference is empty.
            const bool isScript = reference.empty();
            const OxaString& target = isScript ? referenceScript : reference;
            if (typeNumber != 0)
                member = std::make_unique<DAReferenceDefinition>(id, typeNumber, name, target, isScript);
            else
                member = std::make_unique<DAReferenceDefinition>(id, typeName, name, target, isScript);
        }
        CParser::readProperties(element, *member);
        member->setCondition(condition);
        member->setLocation(getXmlLocation(element));
        // Must come before the loop below, so that the parameter values stand behind the
        // abstraction they belong to. If one of them fails, the abstraction and the earlier values
        // remain in the parent.
        parent.addChild(std::move(member));

        // Passing the name ties each value to this abstraction, so the child needs no
        // DeviceAbstraction attribute. The answer is ignored: children that are not parameter
        // values are skipped here.
        for (const XmlElement child : element.children())
            readParameterValueElement(child, parent, name);
    } catch (const std::exception& error) {
        rethrowWithLocation(error, element);
    }
}

// Adds a nested object as a single member. It takes no member reader, so the element's children
// are not visited here.
void readObject(const XmlElement& element, StructureMember& parent)
{
    try {
        ULong classId = 0;
        // A numeric ClassID takes precedence; ClassName is looked up only when there is none.
        if (!element.getAttribute("ClassID", classId, false))
            classId = OxaObjectFactory::classIdFromName(OxaString(element.attribute<std::string>("ClassName")));
        const OxaString name(element.attribute<std::string>("Name"));
        // The ID is read but not passed on: the definition gets only the class id and the name.
        element.attribute<ULong>("ID");
        std::unique_ptr<StructureMember> member =
            std::make_unique<OxaObjectDefinition>(static_cast<UWord>(classId), name);
        // Taken before the move, as the location is set after the parent has become the owner.
        StructureMember& object = *member;
        parent.addChild(std::move(member));
        object.setLocation(getXmlLocation(element));
    } catch (const std::exception& error) {
        rethrowWithLocation(error, element);
    }
}

namespace {

// Maps the type in the element name to the C++ type of the attribute. "Long" and "ULong" stand for
// int and unsigned int here, not for the C++ long, whose width varies by platform; the 64-bit
// forms use long long.
bool readAttributeElement(const XmlElement& element, StructureMember& parent)
{
    const std::string word = element.name();
    if (word == "ByteAttribute")
        CAttributeParser::readAttribute<signed char>(element, parent);
    else if (word == "UByteAttribute")
        CAttributeParser::readAttribute<unsigned char>(element, parent);
    else if (word == "WordAttribute")
        CAttributeParser::readAttribute<short>(element, parent);
    else if (word == "UWordAttribute")
        CAttributeParser::readAttribute<unsigned short>(element, parent);
    else if (word == "LongAttribute")
        CAttributeParser::readAttribute<int>(element, parent);
    else if (word == "ULongAttribute")
        CAttributeParser::readAttribute<unsigned int>(element, parent);
    else if (word == "Long64Attribute")
        CAttributeParser::readAttribute<long long>(element, parent);
    else if (word == "ULong64Attribute")
        CAttributeParser::readAttribute<unsigned long long>(element, parent);
    else if (word == "Float32Attribute")
        CAttributeParser::readAttribute<float>(element, parent);
    else if (word == "Float64Attribute")
        CAttributeParser::readAttribute<double>(element, parent);
    else if (word == "StringAttribute")
        CAttributeParser::readAttribute<OxaString>(element, parent);
    else if (word == "BlockAttribute")
        CAttributeParser::readAttribute<OxaBlock>(element, parent);
    else
        return false;
    return true;
}

} // namespace

// Words that fit no structure element are tried as parameter values first and as attributes
// second; the || stops at the first that accepts, so an element is read once. The empty name makes
// a parameter value standing here name its device abstraction itself. False means that nothing was
// added and the caller still has to deal with the element.
bool readStructureElement(const XmlElement& element, StructureMember& parent, const MemberReader& readMembers)
{
    const std::string word = element.name();
    if (word == "Layout" || word == "PerChannel" || word == "PerBand" || word == "PerSlot" || word == "Loop"
        || word == "If")
        readContainer(element, parent, readMembers);
    else if (word == "FromInput" || word == "ToOutput" || word == "FromDA" || word == "LayoutDA" || word == "ToDA")
        readLayoutSection(element, parent);
    else if (word == "Input" || word == "Output")
        readPort(element, parent, word == "Input", readMembers);
    else if (word == "DeviceAbstraction")
        readDeviceAbstraction(element, parent);
    else if (word == "ProcessingObject")
        readObject(element, parent);
    else
        return readParameterValueElement(element, parent, OxaString()) || readAttributeElement(element, parent);
    return true;
}

// Serves two callers: readDeviceAbstraction passes the name of the enclosing abstraction,
// readStructureElement an empty one. A plain ParameterValue is read as a string, the same as
// StringParameterValue. For an unknown word it returns false before touching the parent, which
// lets the caller try other readers.
bool readParameterValueElement(const XmlElement& element, StructureMember& parent, const OxaString& daName)
{
    const std::string word = element.name();
    if (word == "ParameterValue" || word == "StringParameterValue")
        readParameterValue<OxaString>(element, parent, daName);
    else if (word == "ByteParameterValue")
        readParameterValue<signed char>(element, parent, daName);
    else if (word == "UByteParameterValue")
        readParameterValue<unsigned char>(element, parent, daName);
    else if (word == "WordParameterValue")
        readParameterValue<short>(element, parent, daName);
    else if (word == "UWordParameterValue")
        readParameterValue<unsigned short>(element, parent, daName);
    else if (word == "LongParameterValue")
        readParameterValue<int>(element, parent, daName);
    else if (word == "ULongParameterValue")
        readParameterValue<unsigned int>(element, parent, daName);
    else if (word == "Long64ParameterValue")
        readParameterValue<long long>(element, parent, daName);
    else if (word == "ULong64ParameterValue")
        readParameterValue<unsigned long long>(element, parent, daName);
    else if (word == "Float32ParameterValue")
        readParameterValue<float>(element, parent, daName);
    else if (word == "Float64ParameterValue")
        readParameterValue<double>(element, parent, daName);
    else if (word == "BlockParameterValue")
        readParameterValue<OxaBlock>(element, parent, daName);
    else
        return false;
    return true;
}

} // namespace Kst
