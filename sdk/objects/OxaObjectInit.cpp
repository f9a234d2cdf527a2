/*
 * Builds an object's attributes, SVs, DAs and bindings from its structure and settings, and tears
 * them down and builds them again on rebuild. init creates three fixed attributes, lets the
 * structure populate the rest and applies user permissions last. rebuild carries SV and attribute
 * values across in an OxaObjectSettings that it feeds back to init, then rebuilds the children. A
 * binding refers to both an SV and a DA, so bindings have to go before either side is destroyed.
 * The other methods read, change and refresh what init has set up.
 */
#include "objects/OxaObject.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/BindingCallback.h"
#include "objects/Device.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "statevars/Attribute.h"
#include "statevars/SecretAttribute.h"
#include "users/UserTable.h"

#include <memory>

namespace Kst {

namespace {

// Objects below may have bound their SVs to DAs of this object; their own
// rebuild would drop those bindings only after the DAs are gone.
void dropBindingsBelow(OxaObject& object)
{
    OxaObject::ObjectList children;
    object.listObjects(children, InternalAddress());
    for (const OxaObject::ObjectList::value_type& child : children) {
        // The list can hold the object itself; following that entry would recurse without end.
        if (child.second == &object)
            continue;
        child.second->deleteBindings();
        dropBindingsBelow(*child.second);
    }
}

} // namespace

// ---- initialisation ----

OxaString OxaObject::getClassName()
{
    const OxaString name = OxaObjectFactory::classNameFromId(m_classId);
    return name.empty() ? OxaString("Unknown") : name;
}

void OxaObject::init(const OxaObjectSettings& settings)
{
    // populate is given the address further down, so it has to be current by then.
    updateAddress();
    Device* device = getDevice();
    addAttribute(
        std::make_unique<Attribute<OxaString>>(0, "Class_Name", OxaString(), OxaString(), getClassName(), nullptr),
        settings);
    addAttribute(std::make_unique<Attribute<OxaString>>(1, "Instance_Name", OxaString(), OxaString(), m_name, nullptr),
                 settings);
    addAttribute(std::make_unique<Attribute<unsigned short>>(2, "Flags", 0, 65535, 0, nullptr), settings);
    // Own values win over those of the settings.
    for (const auto& entry : settings.getProperties())
        m_properties.insert(entry);
    if (m_structure) {
        // populate takes a modifiable settings pointer, so it gets a copy and the caller's
        // settings stay as they were.
        OxaObjectSettings working(settings);
        m_structure->populate(this, &device->getDAFactory(), getAddress(), &working, &device->getDeviceAbstractions());
    }
    // Has to follow populate: SV rights given by name are looked up among the object's SVs, and a
    // name that is not found is skipped.
    applyUserPermissions(settings);
}

void OxaObject::addAttribute(std::unique_ptr<AttributeBase> owned, const OxaObjectSettings& settings)
{
    AttributeBase* attribute = owned.get();
    addAttributeObject(std::move(owned));
    OxaValue value;
    // An entry under the id wins over one under the name, and with neither the attribute keeps the
    // value it was constructed with. The value is set directly, without the rights check and the
    // onAttributeChange call of the public setters.
    if (settings.getAttributeValue(attribute->getId(), value)
        || settings.getAttributeValue(attribute->getName(), value))
        attribute->setOxaValue(value);
}

// Passes ownership to the caller and throws BadAttributeException for an unknown id, before
// anything has changed.
std::unique_ptr<AttributeBase> OxaObject::detachAttribute(UWord attributeId)
{
    const auto found = m_attributes.find(attributeId);
    if (found == m_attributes.end())
        throw BadAttributeException(attributeId);
    std::unique_ptr<AttributeBase> attribute = std::move(found->second);
    m_attributes.erase(found);
    const auto byName = m_attributeNames.find(attribute->getName());
    // The name may meanwhile belong to another attribute. If 5 and 9 share a name and the name map
    // points to 9, detaching 5 must leave that entry in place.
    if (byName != m_attributeNames.end() && byName->second == attributeId)
        m_attributeNames.erase(byName);
    return attribute;
}

void OxaObject::initChildren()
{
    for (auto& entry : m_childrenById) {
        if (isSelf(entry.second))
            continue;
        // The child comes before its own children, and empty settings mean that it starts from the
        // values its attributes and structure give it.
        entry.second->init(OxaObjectSettings());
        entry.second->initChildren();
    }
}

void OxaObject::rebuild()
{
    updateAddress();
    // deleteBindings looks up the SVs to detach their sensor bindings, so it must run while m_svs
    // is still filled.
    deleteBindings();
    m_inputPorts.clear();
    m_outputPorts.clear();
    m_layouts.clear();
    m_wires.clear();

    OxaObjectSettings collected;
    // The values are read before the SVs are destroyed and are keyed by id, so they find their way
    // back even if an SV's name changes.
    for (auto& entry : m_svs)
        collected.setSvValue(entry.first, entry.second->getOxaValue(InternalAddress(), true));
    m_svs.clear();
    m_svNames.clear();
    m_svCacheValid = false;

    for (auto& entry : m_attributes) {
        collected.setAttributeValue(entry.first, entry.second->getOxaValue());
        m_output << "Deleting attribute" << std::endl;
        entry.second.reset();
    }
    m_attributes.clear();
    m_attributeNames.clear();
    m_das.clear();
    m_daNames.clear();
    // Only DAs owned by this object are destroyed here, so without any of them the bindings
    // further down can stay until each child's own rebuild.
    if (!m_ownedDas.empty())
        dropBindingsBelow(*this);
    for (std::unique_ptr<DeviceAbstraction>& da : m_ownedDas) {
        da.reset();
        m_output << "Deleting da" << std::endl;
    }
    m_ownedDas.clear();

    // m_properties is not cleared above, so own property values survive the rebuild and again win
    // inside init.
    init(collected);
    refreshDeviceAbstractions(false);
    // The children follow last, when this object's SVs and DAs exist again and can be bound to.
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->rebuild();
    }
}

void OxaObject::saveSettings(OxaObjectSettings& settings)
{
    for (auto& entry : m_svs)
        settings.setSvValue(entry.first, entry.second->getOxaValue(InternalAddress(), true));
    for (auto& entry : m_attributes) {
        // Secrets stay out of saved settings: an empty entry there would wipe
        // the secret when the settings are applied again.
        if (dynamic_cast<const SecretAttribute*>(entry.second.get()))
            continue;
        settings.setAttributeValue(entry.first, entry.second->getOxaValue());
    }
}

// ---- bulk refresh ----

void OxaObject::refreshSvs(bool recursive)
{
    for (auto& entry : m_svs) {
        SVBase* sv = entry.second.get();
        // Reports the present value as if it had just changed, with the internal address as the
        // requester. Sensor SVs are left out, since their values come from a binding that reads
        // the DA.
        if (!sv->isSensor() && !sv->hasFlag20000())
            onSvChange(sv, true, InternalAddress());
    }
    if (!recursive)
        return;
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->refreshSvs(true);
    }
}

void OxaObject::setSvsEnabled(bool enabled, bool recursive)
{
    for (auto& entry : m_svs)
        entry.second->setEnabled(enabled, InternalAddress());
    if (!recursive)
        return;
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->setSvsEnabled(enabled, true);
    }
}

void OxaObject::refreshDeviceAbstractions(bool recursive)
{
    for (auto& entry : m_das) {
        // m_das can also list DAs that belong to another object; those are left for their owner to
        // initialise.
        if (entry.second->isOwnedBy(this))
            entry.second->init();
    }
    if (!recursive)
        return;
    for (auto& entry : m_childrenById) {
        if (!isSelf(entry.second))
            entry.second->refreshDeviceAbstractions(true);
    }
}

void OxaObject::applyUserPermissions(const OxaObjectSettings& settings)
{
    UserTable& users = getDevice()->getUserTable();
    for (const auto& permission : settings.getUserPermissions()) {
        UWord userId = 0;
        try {
            userId = users.getUserId(permission.first);
        } catch (const UserNotFoundException&) {
            // A permission for a user missing from the table is dropped, and the remaining users
            // are still processed.
            continue;
        }
        m_accessTable.setObjectRights(userId, permission.second.objectRights);
        for (const auto& svRights : permission.second.svRights) {
            // This id counts only for entries given by id. For an entry by name it is overwritten
            // below, or the entry is skipped when the object has no such SV.
            UWord svId = static_cast<UWord>(svRights.first.getId());
            if (svRights.first.isByName()) {
                try {
                    svId = getSvId(svRights.first.getName(), InternalAddress(), true);
                } catch (const BadSVException&) {
                    continue;
                }
            }
            m_accessTable.setSvRights(userId, svId, svRights.second);
        }
    }
}

// ---- bindings ----

void OxaObject::bindSv(UWord svId, ULong daId, ULong parameterId, const OxaString& script, bool rawCopy, bool onChange,
                       const DAParameterIndex& index)
{
    SVBase* sv = getSv(svId, InternalAddress());
    // The parameter id determines the interface the DA has to offer. Both lookups come before the
    // push_back, so an exception from either leaves m_bindings unchanged.
    DeviceAbstraction* da = getDAOfType(daId, DeviceAbstraction::getInterfaceOfParameter(parameterId));
    m_bindings.push_back(std::make_unique<BindingCallback>(
        this, sv, da, SVBindingInfo(svId, daId, parameterId, script, rawCopy, onChange, index)));
    BindingCallback* callback = m_bindings.back().get();
    // A sensor SV keeps a pointer to its binding, which readSensor follows; other SVs are served
    // through the callback list. In both cases m_bindings remains the owner.
    if (sv->isSensor())
        sv->setSensorBinding(&callback->getBinding());
    else
        addCallback(callback);
}

void OxaObject::bindSvByParameterName(UWord svId, ULong daId, const OxaString& parameterName, const OxaString& script,
                                      bool rawCopy, bool onChange, const DAParameterIndex& index)
{
    const ULong parameterId = getDA(daId)->getParameterId(parameterName);
    bindSv(svId, daId, parameterId, script, rawCopy, onChange, index);
}

void OxaObject::bindSvByNames(const OxaString& svName, const OxaString& daName, const OxaString& parameterName,
                              const OxaString& script, bool rawCopy, bool onChange, const DAParameterIndex& index)
{
    const ULong daId = getDAId(daName);
    const ULong parameterId = getDA(daId)->getParameterId(parameterName);
    const UWord svId = getSvId(svName, InternalAddress(), true);
    bindSv(svId, daId, parameterId, script, rawCopy, onChange, index);
}

void OxaObject::deleteBindings()
{
    std::vector<std::unique_ptr<BindingCallback>> bindings;
    // With the swap m_bindings is already empty while the bindings are destroyed, so code called
    // from there cannot reach a binding that is half gone.
    bindings.swap(m_bindings);
    for (std::unique_ptr<BindingCallback>& binding : bindings) {
        SVBase* sv = findSv(binding->getSvId());
        // The SV may be gone, or may point to a later binding of the same SV; only a pointer to
        // this very binding is reset.
        if (sv && sv->getSensorBinding() == &binding->getBinding())
            sv->setSensorBinding(nullptr);
        binding.reset();
    }
}

// ---- sensor reads ----

void OxaObject::readSensor(SVBase* sv)
{
    // An SV that is no sensor, or a sensor not bound yet, is passed over without an error.
    if (sv->isSensor() && sv->getSensorBinding())
        sv->getSensorBinding()->readSensor();
}

void OxaObject::startSensorRead(ULong daId, ULong parameterId, const DAParameterIndex& index)
{
    getDA(daId)->requestSensorReadById(parameterId, index);
}

void OxaObject::startSensorReadByName(const OxaString& daName, const OxaString& parameterName,
                                      const DAParameterIndex& index)
{
    const ULong daId = getDAId(daName);
    startSensorRead(daId, getDA(daId)->getParameterId(parameterName), index);
}

// ---- attribute setters ----

namespace {

template <class Apply>
void changeAttribute(OxaObject& object, UWord attributeId, const GlobalAddress& requester, Apply apply)
{
    // The right is checked before the lookup, so a requester without it gets the SecurityException
    // even for an id that does not exist.
    if (!object.hasAccessRights(requester, OxaObject::RightChangeAttributes))
        throw SecurityException("User cannot change attribute");
    AttributeBase* attribute = object.getAttribute(attributeId);
    apply(*attribute);
    // Reached only when apply has succeeded; if it throws, no change is reported.
    object.onAttributeChange(attributeId, attribute, requester);
}

} // namespace

void OxaObject::setAttributeText(UWord attributeId, const OxaString& text, const GlobalAddress& requester)
{
    changeAttribute(*this, attributeId, requester, [&](AttributeBase& a) { a.setValueString(text); });
}

void OxaObject::setAttributeDouble(UWord attributeId, double value, const GlobalAddress& requester)
{
    changeAttribute(*this, attributeId, requester, [&](AttributeBase& a) { a.setValueFromDouble(value); });
}

void OxaObject::setAttributeValue(UWord attributeId, const OxaValue& value, const GlobalAddress& requester)
{
    changeAttribute(*this, attributeId, requester, [&](AttributeBase& a) { a.setOxaValue(value); });
}

// ---- properties ----

void OxaObject::setProperty(const OxaString& name, const OxaValue& value)
{
    m_properties[name] = value;
}

OxaValue OxaObject::getProperty(const OxaString& name, const OxaValue& fallback)
{
    auto found = m_properties.find(name);
    if (found != m_properties.end())
        return found->second;
    // The structure supplies variables only if it is also a StructureMember; otherwise the
    // fallback is returned.
    if (auto* structure = dynamic_cast<StructureMember*>(m_structure.get()))
        return structure->findVariable(name, fallback);
    return fallback;
}

void OxaObject::getProperties(PropertyMap& target)
{
    // Own values win, so that both forms agree.
    if (auto* structure = dynamic_cast<StructureMember*>(m_structure.get()))
        target = structure->getVariables();
    else
        target.clear();
    // Assignment overwrites the structure's value: a variable of 1 and an own value of 3 under the
    // same name give 3, as in getProperty.
    for (const auto& entry : m_properties)
        target[entry.first] = entry.second;
}

// ---- script variables ----

OxaValue OxaObject::getVariable(const OxaString& name)
{
    // Attributes are searched first, so an attribute hides an SV of the same name. Names that
    // match neither go to the base class.
    auto attribute = m_attributeNames.find(name);
    if (attribute != m_attributeNames.end())
        return getAttribute(attribute->second)->getOxaValue();
    if (hasSvNamed(name, InternalAddress(), true))
        return getSv(getSvId(name, InternalAddress(), true), InternalAddress())->getOxaValue(InternalAddress(), true);
    return ScriptVariableContext::getVariable(name);
}

bool OxaObject::hasVariable(const OxaString& name)
{
    return m_attributeNames.count(name) != 0 || hasSvNamed(name, InternalAddress(), true);
}

} // namespace Kst
