/*
 * Keeps a path as a vector of raw pointers to elements that the stack itself owns and reuses. A
 * push method first gives the element its new data and parent, then appends the pointer, so a path
 * has to be built from the root upwards. Apart from objects there is one element per kind, and
 * pushing a kind again overwrites what earlier references to it show. Shortening the path drops
 * pointers only; the elements stay alive for the next one.
 */
#include "console/ConsolePathStack.h"

#include "console/AllSvsPathElement.h"
#include "console/AtPathElement.h"
#include "console/AtsPathElement.h"
#include "console/DaPathElement.h"
#include "console/DasPathElement.h"
#include "console/DevicesPathElement.h"
#include "console/ObjectPathElement.h"
#include "console/ParamPathElement.h"
#include "console/SvAttribValuePathElement.h"
#include "console/SvAttribsPathElement.h"
#include "console/SvEnumsPathElement.h"
#include "console/SvPathElement.h"
#include "console/SvValuePathElement.h"
#include "console/SvsPathElement.h"
#include "console/VDPathElement.h"
#include "console/VdsPathElement.h"

namespace Kst {

const char* const ConsolePathStack::RootText = "\\\\";
const char* const ConsolePathStack::SeparatorText = "\\";
const char* const ConsolePathStack::RootName = "OB";

namespace {

// Room for the usual depths, so that the first paths do not grow the stack.
const std::size_t UsualDepth = 16;

} // namespace

// Creates the fixed elements once, up front. Object elements are missing here because their number
// depends on nesting depth; pushObject adds them on demand.
ConsolePathStack::ConsolePathStack()
    : m_devices(std::make_unique<DevicesPathElement>())
    , m_vds(std::make_unique<VdsPathElement>())
    , m_vd(std::make_unique<VDPathElement>())
    , m_svs(std::make_unique<SvsPathElement>())
    , m_allSvs(std::make_unique<AllSvsPathElement>())
    , m_sv(std::make_unique<SvPathElement>())
    , m_svValue(std::make_unique<SvValuePathElement>())
    , m_ats(std::make_unique<AtsPathElement>())
    , m_at(std::make_unique<AtPathElement>())
    , m_svAttribs(std::make_unique<SvAttribsPathElement>())
    , m_svAttribValue(std::make_unique<SvAttribValuePathElement>())
    , m_svEnums(std::make_unique<SvEnumsPathElement>())
    , m_das(std::make_unique<DasPathElement>())
    , m_da(std::make_unique<DaPathElement>())
    , m_param(std::make_unique<ParamPathElement>())
{
    m_stack.reserve(UsualDepth);
}

// Defined here and not in the header, because destroying the unique_ptr members needs the complete
// element types, which the header only forward declares.
ConsolePathStack::~ConsolePathStack() = default;

void ConsolePathStack::truncate(std::size_t length)
{
    // Without this check a length above the current size would make resize grow the vector with
    // null pointers, which at() and top() would then dereference.
    if (length < m_stack.size())
        m_stack.resize(length);
}

// Returns the concrete type, so that callers can go on working with the element without a cast.
// The element must already have its data and parent when it comes here.
template <class Element>
Element& ConsolePathStack::push(Element& element)
{
    m_stack.push_back(&element);
    return element;
}

DevicesPathElement& ConsolePathStack::pushDevices()
{
    // Device number 0 fills the slot here, as this root lists devices and belongs to none in
    // particular.
    m_devices->setContext(nullptr, m_console, 0);
    return push(*m_devices);
}

// This form makes the VD list itself the root, for paths within one device. No name is passed;
// getPathText starts at index 1 and never asks a root for one.
VdsPathElement& ConsolePathStack::pushVds(ULong deviceNumber)
{
    m_vds->setContext(nullptr, m_console, deviceNumber);
    return push(*m_vds);
}

VdsPathElement& ConsolePathStack::pushVdsOf(ULong deviceNumber, const OxaString& name)
{
    // The parent is the stack's own devices element, not the current top, so pushDevices has to
    // have run for that parent to carry a valid console.
    m_vds->assign(name, m_devices.get(), m_console, deviceNumber);
    return push(*m_vds);
}

VDPathElement& ConsolePathStack::pushVd(ULong deviceNumber, const LocalObjectAddress& address, const OxaString& name)
{
    // parent() has to be read before push: afterwards the top would be this very element, and it
    // would become its own parent. The other push methods that use parent() keep the same order.
    m_vd->assign(address, name, parent(), m_console, deviceNumber);
    return push(*m_vd);
}

ObjectPathElement& ConsolePathStack::pushObject(ULong deviceNumber, const LocalObjectAddress& address,
                                                const OxaString& name)
{
    // One object element per depth: nested objects never share one.
    while (m_objects.size() < m_stack.size())
        m_objects.push_back(std::make_unique<ObjectPathElement>());
    // The slot follows from the depth. With a root and a VD on the stack the size is 2, so the
    // pool grows to 2 and the object takes slot 1; an object nested in it finds size 3 and takes
    // slot 2. At least a root must be present, since size 0 gives no valid index. Growing the pool
    // moves the unique_ptrs but not the elements, so pointers already in m_stack stay good.
    ObjectPathElement& element = *m_objects[m_stack.size() - 1];
    element.assign(address, name, parent(), m_console, deviceNumber);
    return push(element);
}

SvsPathElement& ConsolePathStack::pushSvs(ULong deviceNumber, const LocalObjectAddress& address)
{
    m_svs->assign(address, parent(), m_console, deviceNumber);
    return push(*m_svs);
}

AllSvsPathElement& ConsolePathStack::pushAllSvs(ULong deviceNumber, const LocalObjectAddress& address)
{
    m_allSvs->assign(address, parent(), m_console, deviceNumber);
    return push(*m_allSvs);
}

AtsPathElement& ConsolePathStack::pushAts(ULong deviceNumber, const LocalObjectAddress& address)
{
    m_ats->assign(address, parent(), m_console, deviceNumber);
    return push(*m_ats);
}

DasPathElement& ConsolePathStack::pushDas(ULong deviceNumber, const LocalObjectAddress& address)
{
    m_das->assign(address, parent(), m_console, deviceNumber);
    return push(*m_das);
}

DaPathElement& ConsolePathStack::pushDa(ULong deviceNumber, const LocalDAAddress& address, const OxaString& name)
{
    m_da->assign(address, name, parent(), m_console, deviceNumber);
    return push(*m_da);
}

ParamPathElement& ConsolePathStack::pushParam(ULong deviceNumber, const LocalDAAddress& address, ULong parameterId,
                                              const OxaString& name)
{
    m_param->assign(address, parameterId, name, parent(), m_console, deviceNumber);
    return push(*m_param);
}

AtPathElement& ConsolePathStack::pushAt(ULong deviceNumber, const LocalAttributeAddress& address)
{
    m_at->assign(address, parent(), m_console, deviceNumber);
    return push(*m_at);
}

SvPathElement& ConsolePathStack::pushSv(ULong deviceNumber, const LocalSVAddress& address, const OxaString& name)
{
    m_sv->assign(address, name, parent(), m_console, deviceNumber);
    return push(*m_sv);
}

SvValuePathElement& ConsolePathStack::pushSvValue(ULong deviceNumber, const LocalSVAddress& address, SvValueForm form)
{
    m_svValue->assign(address, form, parent(), m_console, deviceNumber);
    return push(*m_svValue);
}

SvAttribsPathElement& ConsolePathStack::pushSvAttribs(ULong deviceNumber, const LocalSVAddress& address)
{
    m_svAttribs->assign(address, parent(), m_console, deviceNumber);
    return push(*m_svAttribs);
}

SvEnumsPathElement& ConsolePathStack::pushEnumList(ULong deviceNumber, const LocalSVAddress& address)
{
    m_svEnums->assign(address, parent(), m_console, deviceNumber);
    return push(*m_svEnums);
}

SvAttribValuePathElement& ConsolePathStack::pushSvAttribValue(ULong deviceNumber, const LocalSVAddress& address,
                                                              const OxaString& attributeName)
{
    m_svAttribValue->assign(address, attributeName, parent(), m_console, deviceNumber);
    return push(*m_svAttribValue);
}

// The other stack's root is not copied, so this stack needs its own root before the call.
void ConsolePathStack::copyFrom(const ConsolePathStack& other)
{
    truncate(1);
    // Each pushCopy calls the matching push method on this stack, so the copies use this stack's
    // elements and take their parents from here. Going from the bottom up matters, because a push
    // takes the current top as the parent.
    for (std::size_t i = 1; i < other.m_stack.size(); ++i)
        other.m_stack[i]->pushCopy(*this);
}

// Names "A" and "B" above the root give \\A\B; a stack holding just the root gives the bare prefix
// \\. Assigning first lets the string reuse its buffer.
void ConsolePathStack::getPathText(std::string& text) const
{
    text.assign(RootText);
    for (std::size_t i = 1; i < m_stack.size(); ++i) {
        // The root prefix already stands before the first name, so separators begin with the
        // second.
        if (i > 1)
            text += SeparatorText;
        text += m_stack[i]->getName();
    }
}

} // namespace Kst
