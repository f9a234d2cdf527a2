#pragma once

#include "abstractions/DAParameterIndex.h"
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/StructureMember.h"
#include "parsers/CParser.h"
#include "parsers/XmlElement.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <functional>
#include <memory>
#include <string>

namespace Kst {

// The member dispatcher of the class reader: reads the member children of an
// element into a parent member. Containers and ports hand their children to it.
typedef std::function<void(const XmlElement& element, StructureMember& parent)> MemberReader;

// Port type mask of a port type word; KstException "Unknown port type: <word>"
// for a word that is none of them.
void parsePortType(const std::string& word, ULong& mask);

// Layout, PerChannel, PerBand, PerSlot, Loop or If, with its member children.
void readContainer(const XmlElement& element, StructureMember& parent, const MemberReader& readMembers);
// FromInput, ToOutput, FromDA, LayoutDA or ToDA.
void readLayoutSection(const XmlElement& element, StructureMember& parent);
// Input or Output with its properties and member children.
void readPort(const XmlElement& element, StructureMember& parent, bool input, const MemberReader& readMembers);
// A DeviceAbstraction element; its parameter values follow it in parent.
void readDeviceAbstraction(const XmlElement& element, StructureMember& parent);
// A nested ProcessingObject element.
void readObject(const XmlElement& element, StructureMember& parent);

// A parameter-value element of type T; an empty daName reads the element's
// own DeviceAbstraction attribute.
template <typename T>
void readParameterValue(const XmlElement& element, StructureMember& parent, const OxaString& daName)
{
    OxaString name = daName;
    if (name.empty())
        name = element.attribute<std::string>("DeviceAbstraction");
    const OxaString parameter(element.attribute<std::string>("Parameter"));
    const ULong indexX = element.attributeOr<ULong>("IndexX", 0);
    const ULong indexY = element.attributeOr<ULong>("IndexY", 0);
    const OxaString condition(element.attributeOr<std::string>("Condition", std::string()));
    const DAParameterIndex index(indexX, indexY);
    std::unique_ptr<StructureMember> member;
    std::string script;
    if (element.getAttribute("Script", script, false))
        member = std::make_unique<DAParameterValueDefinition<T>>(name, parameter, index, T(), OxaString(script));
    else
        member = std::make_unique<DAParameterValueDefinition<T>>(name, parameter, index, element.text<T>());
    member->setCondition(condition);
    // A value that cannot be applied is reported with its line.
    member->setLocation(getXmlLocation(element));
    parent.addChild(std::move(member));
}

// Reads the element when it is a container, layout section, port, device
// abstraction, nested object, parameter value or attribute definition;
// answers whether it was one. The class reader's dispatcher calls it for
// every child it does not read itself.
bool readStructureElement(const XmlElement& element, StructureMember& parent, const MemberReader& readMembers);

// Reads the element when it is one of the parameter-value words; answers
// whether it was.
bool readParameterValueElement(const XmlElement& element, StructureMember& parent, const OxaString& daName);

} // namespace Kst
