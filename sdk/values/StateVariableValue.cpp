/*
 * Implements a key that holds either an id or a name, with m_byName telling which one counts. The
 * ordering also defines equality, which the header derives from it, so the field not in use never
 * affects a comparison. Both stream operators forward to write and read.
 */
#include "values/StateVariableValue.h"

#include "values/OxaStream.h"

namespace Kst {

StateVariableValue::StateVariableValue(UWord id)
    : m_id(id)
    , m_byName(false)
{
}

StateVariableValue::StateVariableValue(const OxaString& name)
    : m_id(0)
    , m_name(name)
    , m_byName(true)
{
}

StateVariableValue::StateVariableValue(const StateVariableValue& other) = default;
StateVariableValue& StateVariableValue::operator=(const StateVariableValue& other) = default;
StateVariableValue::~StateVariableValue() = default;

StateVariableValue StateVariableValue::forId(ULong id)
{
    // Starts from the 16-bit constructor, then stores the full id; 70000 would not survive a
    // UWord.
    StateVariableValue key(UWord(0));
    key.m_id = id;
    return key;
}

bool StateVariableValue::operator<(const StateVariableValue& other) const
{
    // When the kinds differ, this key is the smaller one exactly if it is the one by name.
    if (m_byName != other.m_byName)
        return m_byName;
    if (m_byName)
        return m_name.compare(other.m_name) < 0;
    return m_id < other.m_id;
}

void StateVariableValue::write(OxaStream& stream) const
{
    // Both fields are written for either kind of key; read must take them in this same order.
    stream.writeULong(m_id);
    stream.writeString(m_name);
    stream.writeUByte(m_byName ? 1 : 0);
}

void StateVariableValue::read(OxaStream& stream)
{
    m_id = stream.readULong();
    stream.readString(m_name);
    m_byName = stream.readUByte() != 0;
}

OxaStream& operator<<(OxaStream& stream, const StateVariableValue& key)
{
    key.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, StateVariableValue& key)
{
    key.read(stream);
    return stream;
}

} // namespace Kst
