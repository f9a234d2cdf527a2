#pragma once

#include "users/UserRights.h"
#include "values/ContainerSerializers.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"
#include "values/StateVariableValue.h"

#include <bitset>
#include <map>
#include <memory>

namespace Kst {

class OxaObjectStructure;
class OxaStream;

// The per-instance record an object takes its values from when it is
// initialised: SV and attribute values, device-abstraction settings,
// properties, per-user rights, an optional structure of its own and a mask
// of member kinds to leave out.
class OxaObjectSettings
{
public:
    typedef std::map<StateVariableValue, OxaValue> ValueMap;
    typedef std::map<StateVariableValue, PropertyMap> DASettingsMap;
    typedef UserRights Permission;
    typedef std::map<OxaString, Permission> PermissionMap;
    // Bit n leaves out the structure members of type code n + 3.
    typedef std::bitset<32> MemberKindMask;

    OxaObjectSettings();
    // The copy owns its own copy of the structure.
    OxaObjectSettings(const OxaObjectSettings& other);
    OxaObjectSettings& operator=(const OxaObjectSettings& other);
    virtual ~OxaObjectSettings();

    void setSvValue(UWord svId, const OxaValue& value);
    void setSvValue(const OxaString& svName, const OxaValue& value);
    // False, target untouched, when nothing is stored under the key.
    bool getSvValue(UWord svId, OxaValue& target) const;
    bool getSvValue(const OxaString& svName, OxaValue& target) const;
    const ValueMap& getSvValues() const { return m_svValues; }

    void setAttributeValue(UWord attributeId, const OxaValue& value);
    void setAttributeValue(const OxaString& attributeName, const OxaValue& value);
    bool getAttributeValue(UWord attributeId, OxaValue& target) const;
    bool getAttributeValue(const OxaString& attributeName, OxaValue& target) const;
    const ValueMap& getAttributeValues() const { return m_attributeValues; }

    // Device-abstraction settings are found by DA name or by DA id.
    void setDASettings(const OxaString& daName, const PropertyMap& settings);
    void setDASettings(ULong daId, const PropertyMap& settings);
    // A shared empty map when none is stored.
    const PropertyMap& getDASettings(const OxaString& daName) const;
    const PropertyMap& getDASettings(ULong daId) const;
    const DASettingsMap& getDASettingsMap() const { return m_daSettings; }

    void setProperty(const OxaString& name, const OxaValue& value);
    // Adds only names not yet present.
    void mergeProperties(const PropertyMap& properties);
    const PropertyMap& getProperties() const { return m_properties; }

    void setUserRights(const OxaString& userName, ULong rights);
    void setUserSvRights(const OxaString& userName, UWord svId, ULong rights);
    void setUserSvRights(const OxaString& userName, const OxaString& svName, ULong rights);
    const PermissionMap& getUserPermissions() const { return m_permissions; }

    MemberKindMask& getPropertyMask() { return m_mask; }
    const MemberKindMask& getPropertyMask() const { return m_mask; }
    void setPropertyMask(const MemberKindMask& mask) { m_mask = mask; }
    // Whether the mask leaves out structure members of this type code.
    bool excludesMemberType(ULong typeCode) const;

    bool hasDefinition() const { return m_structure != nullptr; }
    // KstException "Structure does not exist" when none.
    OxaObjectStructure& getStructure() const;
    OxaObjectStructure& getOrCreateStructure();

    // Neither the mask nor the structure is streamed.
    void write(OxaStream& stream) const;
    void read(OxaStream& stream);

private:
    void setRightsFor(const OxaString& userName, const StateVariableValue& key, ULong rights);
    const PropertyMap& findDASettings(const StateVariableValue& key) const;

    ValueMap m_svValues;
    ValueMap m_attributeValues;
    DASettingsMap m_daSettings;
    PropertyMap m_properties;
    PermissionMap m_permissions;
    MemberKindMask m_mask;
    std::unique_ptr<OxaObjectStructure> m_structure;
};

OxaStream& operator<<(OxaStream& stream, const OxaObjectSettings& settings);
OxaStream& operator>>(OxaStream& stream, OxaObjectSettings& settings);

} // namespace Kst
