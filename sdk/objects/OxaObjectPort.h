#pragma once

#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <utility>
#include <vector>

namespace Kst {

class OxaObjectStructureBase;
class OxaStream;
class StructureMember;

// An input or output port of an object, with the SVs that belong to it.
class OxaObjectPort
{
public:
    // Signal kinds a port carries.
    static constexpr ULong TypeAudio = 1;
    static constexpr ULong TypeLogic = 2;
    static constexpr ULong TypeSignalName = 4;
    static constexpr ULong TypeResponse = 8;
    static constexpr ULong TypeAny = 0xFFFFFFFFu;

    typedef std::vector<std::pair<UWord, UWord>> SvList;

    OxaObjectPort(const OxaString& name, ULong type, StructureMember* definition);
    // An empty port to be filled by read.
    explicit OxaObjectPort(StructureMember* definition = nullptr);
    OxaObjectPort(const OxaObjectPort&) = default;
    OxaObjectPort& operator=(const OxaObjectPort&) = default;
    virtual ~OxaObjectPort() = default;

    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream, OxaObjectStructureBase& structure);
    virtual StructureMember* getDefinition() const { return m_definition; }
    StructureMember* getOwnerMember() const { return m_definition; }

    const OxaString& getName() const { return m_name; }
    const OxaString& getLabel() const { return m_label; }
    void setLabel(const OxaString& label) { m_label = label; }
    ULong getType() const { return m_type; }

    void setProperty(const OxaString& name, const OxaValue& value);
    void setProperties(const PropertyMap& properties);
    // The own value, else the definition's variable, else the fallback.
    OxaValue getProperty(const OxaString& name, const OxaValue& fallback) const;
    // The definition's variables with the own values for names they lack.
    void getProperties(PropertyMap& target) const;

    // One SV per control law; DuplicateSVException for a second.
    void addSv(UWord svId, UWord lawId);
    // BadSVException (the law id) when the port has no SV for the law.
    UWord getSvIdForLaw(UWord lawId) const;
    const SvList& getSvs() const { return m_svs; }

private:
    OxaString m_name;
    OxaString m_label;
    ULong m_type;
    StructureMember* m_definition;
    PropertyMap m_properties;
    SvList m_svs;
};

} // namespace Kst
