/*
 * Turns a layout's elements into wires, entered in the caller's map with the destination end as
 * key and the source end as value. The layout type selects the method, and both methods resolve
 * elements through the same helpers, which look up ports and DA parameters by name and throw
 * KstException when they do not fit. Single path mode enters wires as it walks, so those made
 * before a throw remain; auto mode collects all ends first.
 */
#include "objects/DALayout.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/MemberType.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"
#include "objects/OxaObject.h"

namespace Kst {

namespace {

// A member of another class, or null, gives 0, which shares no bit with a port type and so fails
// the port checks below.
ULong portTypeOf(const StructureMember* member)
{
    if (const auto* from = dynamic_cast<const FromInputDefinition*>(member))
        return from->getPortType();
    if (const auto* to = dynamic_cast<const ToOutputDefinition*>(member))
        return to->getPortType();
    return 0;
}

// The named parameter, or the only one carrying the default flag.
DAParameterBase* findLayoutParameter(DeviceAbstraction& da, const OxaString& name, ULong defaultFlag)
{
    // A given name decides alone; the flag is not tested here.
    if (!name.empty())
        return da.findParameter(da.getParameterId(name));
    DeviceAbstraction::ParameterList candidates;
    da.getParametersByFlags(defaultFlag, candidates);
    // No candidate is as much an error as several, since without a name the flag must single out
    // one parameter.
    if (candidates.size() != 1)
        throw KstException("Ambiguous DA param");
    return candidates.front();
}

// The address comes from the DA's parent, which need not be the object being wired; without a
// parent it is a default address.
LocalObjectAddress ownerAddress(DeviceAbstraction& da)
{
    OxaObject* owner = da.getParentPO();
    return owner ? owner->getAddress() : LocalObjectAddress();
}

DeviceAbstraction& layoutDA(OxaObject& object, const DALayoutElement& element)
{
    return *object.getDA(object.getDAId(element.getName()));
}

WireEnd daEnd(DeviceAbstraction& da, DAParameterBase* parameter, const DAParameterIndex& index, ULong connectionType)
{
    return WireEnd(ownerAddress(da), DAParameterRef(da.getId(), parameter->getId(), index), connectionType);
}

} // namespace

// The element copies the member, so the caller's may be destroyed afterwards.
void DALayout::addElement(const OxaString& name, const StructureMember& member, const DAParameterIndex& index)
{
    m_elements.emplace_back(name, member, index);
}

// A type other than these two enters no wires and raises no error.
void DALayout::wire(OxaObject& object, WireMap& wires) const
{
    if (m_type == SinglePath)
        wireSinglePath(object, wires);
    else if (m_type == Auto)
        wireAuto(object, wires);
}

WireEnd DALayout::makeInputPortEnd(OxaObject& object, const DALayoutElement& element)
{
    const ULong index = object.indexOfInputPort(element.getName());
    const ULong mask = portTypeOf(element.getMember());
    // One shared bit is enough: mask 6 on a port of type 4 gives 4 and passes, mask 2 gives 0 and
    // throws.
    if ((mask & object.getInputPort(element.getName()).getType()) == 0)
        throw KstException("Port does not match layout type");
    // The end carries the layout's mask, not the port's full type.
    return WireEnd(object.getAddress(), index, mask, true);
}

WireEnd DALayout::makeOutputPortEnd(OxaObject& object, const DALayoutElement& element)
{
    const ULong index = object.indexOfOutputPort(element.getName());
    const ULong mask = portTypeOf(element.getMember());
    if ((mask & object.getOutputPort(element.getName()).getType()) == 0)
        throw KstException("Port does not match layout type");
    return WireEnd(object.getAddress(), index, mask, false);
}

WireEnd DALayout::makeToDAEnd(OxaObject& object, const DALayoutElement& element)
{
    DeviceAbstraction& da = layoutDA(object, element);
    const auto* member = dynamic_cast<const ToDADefinition*>(element.getMember());
    // A member that is no ToDADefinition yields an empty name, which selects the DA's only InPort
    // parameter.
    DAParameterBase* parameter =
        findLayoutParameter(da, member ? member->getInPort() : OxaString(), DAParameterBase::InPort);
    return daEnd(da, parameter, element.getIndex(), parameter->getConnectionType());
}

WireEnd DALayout::makeFromDAEnd(OxaObject& object, const DALayoutElement& element)
{
    DeviceAbstraction& da = layoutDA(object, element);
    const auto* member = dynamic_cast<const FromDADefinition*>(element.getMember());
    // The same fallback as for a ToDA element, but among the OutPort parameters.
    DAParameterBase* parameter =
        findLayoutParameter(da, member ? member->getOutPort() : OxaString(), DAParameterBase::OutPort);
    return daEnd(da, parameter, element.getIndex(), parameter->getConnectionType());
}

std::pair<WireEnd, WireEnd> DALayout::makeLayoutDAEnds(OxaObject& object, const DALayoutElement& element)
{
    DeviceAbstraction& da = layoutDA(object, element);
    const auto* member = dynamic_cast<const LayoutDADefinition*>(element.getMember());
    // Each side falls back on its own: a member may name the input and leave the output to the
    // flag.
    DAParameterBase* in = findLayoutParameter(da, member ? member->getInPort() : OxaString(), DAParameterBase::InPort);
    DAParameterBase* out =
        findLayoutParameter(da, member ? member->getOutPort() : OxaString(), DAParameterBase::OutPort);
    // Each end carries the connection type of the other side of the DA.
    return std::make_pair(daEnd(da, in, element.getIndex(), out->getConnectionType()),
                          daEnd(da, out, element.getIndex(), in->getConnectionType()));
}

// Follows one signal at a time, with open telling whether source still waits for a destination.
// FromInput, LayoutDA, ToOutput gives two wires: the DA's input from the input port, then the
// output port from the DA's output. After that a new path may start.
void DALayout::wireSinglePath(OxaObject& object, WireMap& wires) const
{
    // A single element has no partner to connect to, so it is passed over without an error.
    if (m_elements.size() < 2)
        return;
    WireEnd source;
    bool open = false;
    for (const DALayoutElement& element : m_elements) {
        const int type = element.getType();
        const bool needsOpen = type == MemberType::LayoutDA || type == MemberType::ToOutput || type == MemberType::ToDA;
        const bool known = needsOpen || type == MemberType::FromInput || type == MemberType::FromDA;
        // A path must not start while another is open, nor continue or end when none is: FromInput
        // followed by FromDA throws, as does a leading ToOutput.
        if (!known || needsOpen != open)
            throw KstException("Error in Single Path");
        switch (type) {
        case MemberType::FromInput:
            source = makeInputPortEnd(object, element);
            open = true;
            break;
        case MemberType::FromDA:
            source = makeFromDAEnd(object, element);
            open = true;
            break;
        case MemberType::LayoutDA: {
            const auto ends = makeLayoutDAEnds(object, element);
            wires[ends.first] = source;
            // The DA's output now feeds the next element, and the path stays open.
            source = ends.second;
            break;
        }
        case MemberType::ToOutput:
            wires[makeOutputPortEnd(object, element)] = source;
            open = false;
            break;
        case MemberType::ToDA:
            wires[makeToDAEnd(object, element)] = source;
            open = false;
            break;
        }
    }
}

// Pairs the nth source with the nth destination, however the two kinds are interleaved. Inputs A
// and B followed by outputs X and Y give X from A and Y from B.
void DALayout::wireAuto(OxaObject& object, WireMap& wires) const
{
    std::vector<WireEnd> sources;
    std::vector<WireEnd> destinations;
    for (const DALayoutElement& element : m_elements) {
        switch (element.getType()) {
        case MemberType::FromInput:
            sources.push_back(makeInputPortEnd(object, element));
            break;
        case MemberType::FromDA:
            sources.push_back(makeFromDAEnd(object, element));
            break;
        case MemberType::ToOutput:
            destinations.push_back(makeOutputPortEnd(object, element));
            break;
        case MemberType::ToDA:
            destinations.push_back(makeToDAEnd(object, element));
            break;
        // A DA adds one end to each list, so it never upsets the balance, but its position
        // matters: as the first element it would be paired with its own output.
        case MemberType::LayoutDA: {
            const auto ends = makeLayoutDAEnds(object, element);
            destinations.push_back(ends.first);
            sources.push_back(ends.second);
            break;
        }
        // Other member types are skipped here, while a single path rejects them.
        default:
            break;
        }
    }
    // Tested before the first entry, so a mismatch leaves the map untouched; the loop below also
    // relies on equal lengths because one index serves both lists.
    if (sources.size() != destinations.size())
        throw KstException("Error in auto layout");
    for (std::size_t i = 0; i < sources.size(); ++i)
        wires[destinations[i]] = sources[i];
}

} // namespace Kst
