/*
 * Builds connection ends of three kinds and gives them the strict order a map key needs. A
 * constructor leaves the fields its kind does not use at fixed defaults, so these never tell two
 * ends of one kind apart.
 */
#include "objects/WireEnd.h"

namespace Kst {

WireEnd::WireEnd()
    : m_type(DAParameter)
    , m_portIndex(0)
    , m_connectionType(0)
{
}

WireEnd::WireEnd(const LocalObjectAddress& object, ULong portIndex, ULong connectionType, bool isInput)
    : m_type(isInput ? InputPort : OutputPort)
    , m_object(object)
    , m_portIndex(portIndex)
    , m_connectionType(connectionType)
{
}

WireEnd::WireEnd(const LocalObjectAddress& object, const DAParameterRef& parameter, ULong connectionType)
    : m_type(DAParameter)
    , m_object(object)
    , m_parameter(parameter)
    , m_portIndex(0)
    , m_connectionType(connectionType)
{
}

// A field counts only when those before it are equal: input port 9 (kind 0) sorts before output
// port 2 (kind 1). Equality is built on this too, so a field left out here would merge ends that
// differ only there.
bool WireEnd::operator<(const WireEnd& other) const
{
    if (m_type != other.m_type)
        return m_type < other.m_type;
    if (m_connectionType != other.m_connectionType)
        return m_connectionType < other.m_connectionType;
    if (m_portIndex != other.m_portIndex)
        return m_portIndex < other.m_portIndex;
    if (m_object != other.m_object)
        return m_object < other.m_object;
    return m_parameter < other.m_parameter;
}

} // namespace Kst
