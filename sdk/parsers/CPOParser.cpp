/*
 * Turns class definitions into registered structures. readFile and readBuffer load a document for
 * readRoot, which checks version and class id before readClass builds the structure; a design
 * parser enters at readClass directly. Members are read by recursion: readMember picks a reader by
 * element name, and readers of nesting elements receive a callback that leads back to it. Failures
 * travel up as KstException and gain the element's location on the way.
 */
#include "parsers/CPOParser.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"
#include "parsers/StructureElementReaders.h"
#include "scripting/ScriptedProcessingObjectFactory.h"

#include <memory>
#include <stdexcept>

namespace Kst {

namespace {

const ULong definitionFileVersion = 1;

// The match is exact and case-sensitive; a name outside the table is left for the later branches
// of readMember.
bool isStateVariableWord(const std::string& word)
{
    static const char* const words[] = {
        "StateVariable",        "ByteStateVariable",    "UByteStateVariable",   "WordStateVariable",
        "UWordStateVariable",   "LongStateVariable",    "ULongStateVariable",   "Long64StateVariable",
        "ULong64StateVariable", "Float32StateVariable", "Float64StateVariable", "StringStateVariable",
        "BlockStateVariable",
    };
    for (const char* candidate : words) {
        if (word == candidate)
            return true;
    }
    return false;
}

// Builds a new exception from the message alone, so the original type is lost and callers further
// up see a KstException.
[[noreturn]] void rethrowWithContext(const std::exception& error, const std::string& context)
{
    KstException failure(error.what());
    failure.addContext(context);
    throw failure;
}

} // namespace

CPOParser::CPOParser() = default;

CPOParser::~CPOParser() = default;

void CPOParser::readFile(CPOClassInfo& info, const std::string& path)
{
    try {
        const XmlDocument document = XmlDocument::load(path);
        readRoot(info, document);
    } catch (const KstException& error) {
        // Failures inside the class element arrive here as KstException, because readRoot has
        // converted them, and so they gain the path. Other exception types are passed on below
        // with their text alone.
        rethrowWithContext(error, "IN FILE : " + path);
    } catch (const std::exception& error) {
        throw KstException(error.what());
    }
}

void CPOParser::readBuffer(CPOClassInfo& info, const std::string& text)
{
    try {
        const XmlDocument document = XmlDocument::parse(text);
        readRoot(info, document);
    } catch (const KstException&) {
        throw;
    } catch (const std::exception& error) {
        throw KstException(error.what());
    }
}

void CPOParser::readRoot(CPOClassInfo& info, const XmlDocument& document)
{
    XmlElement element = document.findChild("ProcessingObject");
    // VirtualDevice is looked for only when no ProcessingObject exists, so in a document with both
    // the ProcessingObject is read, whatever their order.
    if (element.isNull())
        element = document.firstChild("VirtualDevice");
    try {
        const ULong version = element.attribute<ULong>("Version");
        if (version != definitionFileVersion)
            throw KstException("PO xml version mismatch, provided: " + std::to_string(version)
                               + " expected: " + std::to_string(definitionFileVersion) + "\n");
        const ULong classId = element.attribute<ULong>("ClassID");
        if (info.isClassIdUsed(classId))
            throw std::runtime_error("PO xml class ID already used: " + element.attribute<std::string>("ClassName"));
        // The id is recorded before the class is read, so it stays used for the rest of the run
        // even if readClass then throws.
        info.addUsedClassId(classId);
        readClass(info, element, document);
    } catch (const std::exception& error) {
        rethrowWithContext(error, getXmlLocation(element));
    }
}

// Members go into a structure that is not yet registered, so an error among them registers
// nothing. Registration has to stay after readMembers.
void CPOParser::readClass(CPOClassInfo& info, const XmlElement& element, const XmlDocument& document)
{
    try {
        const std::string kind = element.name();
        if (kind == "VirtualDevice")
            info.setVirtualDevice(true);
        else if (kind == "ProcessingObject")
            info.setVirtualDevice(false);
        else
            throw KstException("Unknown object type: " + kind);
        info.setClassId(element.attribute<UWord>("ClassID"));
        info.setClassName(element.attribute<std::string>("ClassName"));
        // The record may still hold the script of the class read before; without this reset a
        // class with no script element would inherit it.
        info.setOnChangeScript(std::string());
        const XmlElement script = element.findChild("OnSvChangeScript");
        if (!script.isNull())
            info.setOnChangeScript(script.text<std::string>());

        // The unique_ptr owns the structure until this block ends, also when reading throws; the
        // factories below receive it by reference.
        std::unique_ptr<OxaObjectStructure> structure(OxaObjectFactory::createStructure(info.getClassId()));
        structure->setLocation("IN FILE : " + document.source());
        readMembers(element, *structure);
        if (info.isVirtualDevice())
            VDFactory::registerStructure(info.getClassId(), info.getClassName(), *structure);
        else
            OxaObjectFactory::registerStructure(info.getClassId(), info.getClassName(), *structure);
        // Runs for both kinds of class and also without a script, in which case the script text is
        // empty.
        ScriptedProcessingObjectFactory::getInstance().addClass(info.getClassId(), OxaString(),
                                                                info.getOnChangeScript());
    } catch (const std::exception& error) {
        rethrowWithContext(error, getXmlLocation(element));
    }
}

void CPOParser::readMembers(const XmlElement& element, StructureMember& parent)
{
    for (const XmlElement child : element.children())
        readMember(child, parent);
}

// The order of the tests matters at the end: readProperty reports whether it took the element, and
// only a refused one goes on to readStructureElement, which gets the callback for nested members.
void CPOParser::readMember(const XmlElement& element, StructureMember& parent)
{
    const std::string word = element.name();
    if (isStateVariableWord(word))
        readStateVariable(element, parent);
    else if (word == "Binding")
        readBinding(element, parent, OxaString());
    else if (word == "Input" || word == "Output")
        readPort(element, parent, word == "Input");
    else if (!readProperty(element, parent))
        readStructureElement(element, parent, memberReader());
}

// The callback holds a plain pointer to this parser, so it must not be kept beyond the parser's
// lifetime.
MemberReader CPOParser::memberReader()
{
    return [this](const XmlElement& element, StructureMember& member) { readMembers(element, member); };
}

void CPOParser::readContainer(const XmlElement& element, StructureMember& parent)
{
    Kst::readContainer(element, parent, memberReader());
}

void CPOParser::readLayoutSection(const XmlElement& element, StructureMember& parent)
{
    // The namespace qualifier is needed here and in the readers below: inside the class the plain
    // name finds this member itself, and this call would recurse without end.
    Kst::readLayoutSection(element, parent);
}

void CPOParser::readPort(const XmlElement& element, StructureMember& parent, bool input)
{
    // The port reader takes the port's properties itself; the dispatcher
    // reads only the other children, so a scripted property is not doubled.
    Kst::readPort(element, parent, input, [this](const XmlElement& port, StructureMember& member) {
        for (const XmlElement child : port.children()) {
            if (!isPropertyWord(child.name()))
                readMember(child, member);
        }
    });
}

void CPOParser::readDeviceAbstraction(const XmlElement& element, StructureMember& parent)
{
    Kst::readDeviceAbstraction(element, parent);
}

void CPOParser::readObject(const XmlElement& element, StructureMember& parent)
{
    Kst::readObject(element, parent);
}

} // namespace Kst
