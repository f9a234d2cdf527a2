#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A property whose value a script computes when an object is built; it goes
// to the device abstraction, port or attribute being built, else the object.
class PropertyInstanceDefinitionBase : public StructureMember
{
public:
    PropertyInstanceDefinitionBase();
    PropertyInstanceDefinitionBase(const OxaString& name, bool hasScript, const OxaString& script);
    ~PropertyInstanceDefinitionBase() override;

    int getType() const override;
    // The type code of the property's value.
    virtual OxaType getValueType() const = 0;

    const OxaString& getName() const { return m_name; }
    bool hasScript() const { return m_hasScript; }
    const OxaString& getScript() const { return m_script; }

protected:
    void writeFields(OxaStream& stream) const;
    void readFields(OxaStream& stream);

private:
    OxaString m_name;
    bool m_hasScript = false;
    OxaString m_script;
};

} // namespace Kst
