#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// Names a member of an object either by its numeric id or by its name, as
// the elements of a design do. A key by name never equals a key by id.
class StateVariableValue
{
public:
    explicit StateVariableValue(UWord id);
    explicit StateVariableValue(const OxaString& name);
    StateVariableValue(const StateVariableValue& other);
    StateVariableValue& operator=(const StateVariableValue& other);
    ~StateVariableValue();

    // Device abstractions have 32-bit ids.
    static StateVariableValue forId(ULong id);

    ULong getId() const { return m_id; }
    OxaString getName() const { return m_name; }
    bool isByName() const { return m_byName; }
    bool isById() const { return !m_byName; }

    // Keys by name first, in byte order of the names; then keys by id.
    bool operator<(const StateVariableValue& other) const;
    bool operator==(const StateVariableValue& other) const { return !(*this < other) && !(other < *this); }

    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

private:
    ULong m_id;
    OxaString m_name;
    bool m_byName;
};

OxaStream& operator<<(OxaStream& stream, const StateVariableValue& key);
OxaStream& operator>>(OxaStream& stream, StateVariableValue& key);

} // namespace Kst
