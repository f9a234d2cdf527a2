#pragma once

#include "abstractions/DAParameterRef.h"
#include "addresses/LocalObjectAddress.h"
#include "values/OxaType.h"

namespace Kst {

// One end of a resolved connection: a port of an object or an element of a
// DA parameter. Used as a map key.
class WireEnd
{
public:
    static constexpr int InputPort = 0;
    static constexpr int OutputPort = 1;
    static constexpr int DAParameter = 2;

    WireEnd();
    WireEnd(const LocalObjectAddress& object, ULong portIndex, ULong connectionType, bool isInput);
    WireEnd(const LocalObjectAddress& object, const DAParameterRef& parameter, ULong connectionType);
    WireEnd(const WireEnd&) = default;
    WireEnd& operator=(const WireEnd&) = default;
    virtual ~WireEnd() = default;

    virtual int getType() const { return m_type; }
    const LocalObjectAddress& getObject() const { return m_object; }
    const DAParameterRef& getParameter() const { return m_parameter; }
    ULong getPortIndex() const { return m_portIndex; }
    ULong getConnectionType() const { return m_connectionType; }

    // Kind, connection type, port index, object, then parameter.
    bool operator<(const WireEnd& other) const;
    bool operator==(const WireEnd& other) const { return !(*this < other) && !(other < *this); }

private:
    int m_type;
    LocalObjectAddress m_object;
    DAParameterRef m_parameter;
    ULong m_portIndex;
    ULong m_connectionType;
};

} // namespace Kst
