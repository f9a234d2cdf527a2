#pragma once

#include "values/OxaStream.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// The fields and stream form shared by members naming an object port: the
// port definitions and the layout elements that start or end at a port.
template <class Base>
class NamedPortMember : public Base
{
public:
    const OxaString& getName() const { return m_name; }
    ULong getPortType() const { return m_portType; }

    void write(OxaStream& stream) const override
    {
        this->writeBase(stream);
        stream.writeString(m_name);
        stream.writeULong(m_portType);
    }

    void read(OxaStream& stream) override
    {
        this->readBase(stream);
        stream.readString(m_name);
        m_portType = stream.readULong();
    }

protected:
    NamedPortMember() = default;
    NamedPortMember(const OxaString& name, ULong portType)
        : m_name(name)
        , m_portType(portType)
    {
    }

private:
    OxaString m_name;
    ULong m_portType = 0;
};

} // namespace Kst
