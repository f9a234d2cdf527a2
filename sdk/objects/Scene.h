#pragma once

#include "addresses/LocalSVAddress.h"
#include "statevars/SVBase.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <map>

namespace Kst {

class OxaStream;
class SVBase;

// A named, numbered set of SV values keyed by the SVs' local addresses. A
// filter on the SVs' class flags decides which SVs it takes; the node
// stores current values into it and recalls them from it.
class Scene : public std::map<LocalSVAddress, OxaValue>
{
public:
    static constexpr ULong DefaultRequiredFlags = SVBase::FlagInPreset;
    static constexpr ULong DefaultExcludedFlags = SVBase::FlagSensor;

    Scene(const OxaString& name, UWord number);
    virtual ~Scene();

    // Takes the SV's current value when its class flags pass the filter;
    // an existing entry is overwritten.
    virtual void addSv(SVBase* sv);
    virtual void write(OxaStream& stream) const;
    // Empties the scene first; the flag masks are not part of the record.
    virtual void read(OxaStream& stream);

    void setFlagMasks(ULong required, ULong excluded);
    const OxaString& getName() const { return m_name; }
    UWord getNumber() const { return m_number; }

protected:
    bool passes(SVBase* sv) const;

private:
    OxaString m_name;
    UWord m_number;
    ULong m_requiredFlags = DefaultRequiredFlags;
    ULong m_excludedFlags = DefaultExcludedFlags;
};

} // namespace Kst
