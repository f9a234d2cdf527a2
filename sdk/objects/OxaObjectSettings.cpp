/*
 * Stores an object's settings in maps and copies, queries and streams them. SV values, attribute
 * values and device-abstraction settings share one key type, which is built from an id or from a
 * name; each setter and its getter build the key the same way. Setters overwrite what is stored
 * under a key, while merging properties does not. Reading has to take the sections in exactly the
 * order in which writing puts them, since the stream carries counts but no section marks.
 */
#include "objects/OxaObjectSettings.h"

#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

namespace Kst {

namespace {

bool findValue(const OxaObjectSettings::ValueMap& values, const StateVariableValue& key, OxaValue& target)
{
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    target = it->second;
    return true;
}

// The count goes first because the reader has no other sign of where the entries end.
void writeValueMap(OxaStream& stream, const OxaObjectSettings::ValueMap& values)
{
    stream.writeULong(static_cast<ULong>(values.size()));
    for (const auto& entry : values) {
        entry.first.write(stream);
        entry.second.write(stream);
    }
}

// Replaces the content of the map. If a key occurs twice the later value wins, so the map may end
// up smaller than the count.
void readValueMap(OxaStream& stream, OxaObjectSettings::ValueMap& values)
{
    values.clear();
    const ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        // The id 0 is only a starting value for the key; the real one comes from the stream.
        StateVariableValue key(UWord(0));
        OxaValue value;
        key.read(stream);
        value.read(stream);
        values[key] = value;
    }
}

} // namespace

OxaObjectSettings::OxaObjectSettings() = default;

// A unique_ptr cannot be copied, so the structure is cloned; settings without a structure give a
// copy without one.
OxaObjectSettings::OxaObjectSettings(const OxaObjectSettings& other)
    : m_svValues(other.m_svValues)
    , m_attributeValues(other.m_attributeValues)
    , m_daSettings(other.m_daSettings)
    , m_properties(other.m_properties)
    , m_permissions(other.m_permissions)
    , m_mask(other.m_mask)
    , m_structure(other.m_structure ? other.m_structure->clone() : nullptr)
{
}

OxaObjectSettings& OxaObjectSettings::operator=(const OxaObjectSettings& other)
{
    if (this == &other)
        return *this;
    // Cloned before any member is assigned, so that a clone that throws leaves this object as it
    // was.
    std::unique_ptr<OxaObjectStructure> structure(other.m_structure ? other.m_structure->clone() : nullptr);
    m_svValues = other.m_svValues;
    m_attributeValues = other.m_attributeValues;
    m_daSettings = other.m_daSettings;
    m_properties = other.m_properties;
    m_permissions = other.m_permissions;
    m_mask = other.m_mask;
    m_structure = std::move(structure);
    return *this;
}

// Defined here, where OxaObjectStructure is a complete type. The header only declares that class,
// and a unique_ptr cannot delete an incomplete type.
OxaObjectSettings::~OxaObjectSettings()
{
    m_structure.reset();
}

void OxaObjectSettings::setSvValue(UWord svId, const OxaValue& value)
{
    m_svValues[StateVariableValue(svId)] = value;
}

void OxaObjectSettings::setSvValue(const OxaString& svName, const OxaValue& value)
{
    m_svValues[StateVariableValue(svName)] = value;
}

bool OxaObjectSettings::getSvValue(UWord svId, OxaValue& target) const
{
    return findValue(m_svValues, StateVariableValue(svId), target);
}

bool OxaObjectSettings::getSvValue(const OxaString& svName, OxaValue& target) const
{
    return findValue(m_svValues, StateVariableValue(svName), target);
}

void OxaObjectSettings::setAttributeValue(UWord attributeId, const OxaValue& value)
{
    m_attributeValues[StateVariableValue(attributeId)] = value;
}

void OxaObjectSettings::setAttributeValue(const OxaString& attributeName, const OxaValue& value)
{
    m_attributeValues[StateVariableValue(attributeName)] = value;
}

bool OxaObjectSettings::getAttributeValue(UWord attributeId, OxaValue& target) const
{
    return findValue(m_attributeValues, StateVariableValue(attributeId), target);
}

bool OxaObjectSettings::getAttributeValue(const OxaString& attributeName, OxaValue& target) const
{
    return findValue(m_attributeValues, StateVariableValue(attributeName), target);
}

void OxaObjectSettings::setDASettings(const OxaString& daName, const PropertyMap& settings)
{
    m_daSettings[StateVariableValue(daName)] = settings;
}

// DA ids are ULong, so their keys come from forId rather than from the constructor that takes a
// UWord.
void OxaObjectSettings::setDASettings(ULong daId, const PropertyMap& settings)
{
    m_daSettings[StateVariableValue::forId(daId)] = settings;
}

const PropertyMap& OxaObjectSettings::getDASettings(const OxaString& daName) const
{
    return findDASettings(StateVariableValue(daName));
}

const PropertyMap& OxaObjectSettings::getDASettings(ULong daId) const
{
    return findDASettings(StateVariableValue::forId(daId));
}

// The empty map is made on first use and never deleted, so a reference to it stays valid even
// while other static objects are being destroyed at exit.
const PropertyMap& OxaObjectSettings::findDASettings(const StateVariableValue& key) const
{
    static const PropertyMap* const empty = new PropertyMap();
    const auto it = m_daSettings.find(key);
    return it == m_daSettings.end() ? *empty : it->second;
}

void OxaObjectSettings::setProperty(const OxaString& name, const OxaValue& value)
{
    m_properties[name] = value;
}

// The insert skips names that already exist: merging colour=2 into colour=1 leaves 1, whereas
// setProperty would store 2.
void OxaObjectSettings::mergeProperties(const PropertyMap& properties)
{
    m_properties.insert(properties.begin(), properties.end());
}

// Creates the user's record if there is none; SV rights already in it are kept.
void OxaObjectSettings::setUserRights(const OxaString& userName, ULong rights)
{
    m_permissions[userName].objectRights = rights;
}

void OxaObjectSettings::setUserSvRights(const OxaString& userName, UWord svId, ULong rights)
{
    setRightsFor(userName, StateVariableValue(svId), rights);
}

void OxaObjectSettings::setUserSvRights(const OxaString& userName, const OxaString& svName, ULong rights)
{
    setRightsFor(userName, StateVariableValue(svName), rights);
}

// Also creates a missing user record, so a user may have SV rights without setUserRights ever
// having been called.
void OxaObjectSettings::setRightsFor(const OxaString& userName, const StateVariableValue& key, ULong rights)
{
    m_permissions[userName].svRights[key] = rights;
}

// Type code 3 tests bit 0 and code 34 tests bit 31. Codes outside 3 to 34 have no bit and are
// never left out; the range check also keeps test() from throwing.
bool OxaObjectSettings::excludesMemberType(ULong typeCode) const
{
    if (typeCode < 3 || typeCode - 3 >= m_mask.size())
        return false;
    return m_mask.test(typeCode - 3);
}

// Gives write access even through const settings, because the constness of a unique_ptr does not
// extend to what it points to.
OxaObjectStructure& OxaObjectSettings::getStructure() const
{
    if (!m_structure)
        throw KstException("Structure does not exist");
    return *m_structure;
}

// From the first call on hasDefinition() is true, even if nothing is put into the new structure.
// Later calls return the same one.
OxaObjectStructure& OxaObjectSettings::getOrCreateStructure()
{
    if (!m_structure)
        m_structure = std::make_unique<OxaObjectStructure>();
    return *m_structure;
}

// Each map is preceded by its size. A change to the order or content here needs the same change in
// read().
void OxaObjectSettings::write(OxaStream& stream) const
{
    writeValueMap(stream, m_svValues);
    writeValueMap(stream, m_attributeValues);

    stream.writeULong(static_cast<ULong>(m_daSettings.size()));
    for (const auto& entry : m_daSettings) {
        entry.first.write(stream);
        writePropertyMap(stream, entry.second);
    }

    writePropertyMap(stream, m_properties);

    stream.writeULong(static_cast<ULong>(m_permissions.size()));
    for (const auto& entry : m_permissions) {
        stream.writeString(entry.first);
        entry.second.write(stream);
    }
}

// Replaces the streamed sections; the mask and the structure keep their present values.
void OxaObjectSettings::read(OxaStream& stream)
{
    readValueMap(stream, m_svValues);
    readValueMap(stream, m_attributeValues);

    m_daSettings.clear();
    ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        StateVariableValue key(UWord(0));
        key.read(stream);
        PropertyMap settings;
        readPropertyMap(stream, settings);
        m_daSettings[key] = settings;
    }

    readPropertyMap(stream, m_properties);

    m_permissions.clear();
    count = stream.readULong();
    // A user name that occurs twice keeps the rights read last.
    for (ULong i = 0; i < count; ++i) {
        OxaString userName;
        stream.readString(userName);
        UserRights rights;
        rights.read(stream);
        m_permissions[userName] = rights;
    }
}

OxaStream& operator<<(OxaStream& stream, const OxaObjectSettings& settings)
{
    settings.write(stream);
    return stream;
}

OxaStream& operator>>(OxaStream& stream, OxaObjectSettings& settings)
{
    settings.read(stream);
    return stream;
}

} // namespace Kst
