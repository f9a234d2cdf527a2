#pragma once

#include "addresses/LocalDAAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class AttributeBase;
class DeviceAbstraction;
class DeviceAbstractionFactory;
class OxaObject;
class OxaObjectSettings;
class OxaStream;
class SVBase;

// The device's device abstractions that objects may share, by object and DA id.
typedef std::map<LocalDAAddress, std::unique_ptr<DeviceAbstraction>> DeviceDATable;

// The side of a class structure that objects and factories use.
class OxaObjectStructureBase
{
public:
    OxaObjectStructureBase();
    OxaObjectStructureBase(const OxaObjectStructureBase&) = delete;
    OxaObjectStructureBase& operator=(const OxaObjectStructureBase&) = delete;
    virtual ~OxaObjectStructureBase();

    // A new deep copy.
    virtual std::unique_ptr<OxaObjectStructureBase> cloneBase() const = 0;
    // Creates the members of the object from the definition tree.
    virtual void populate(OxaObject* owner, DeviceAbstractionFactory* factory, const LocalObjectAddress& address,
                          OxaObjectSettings* settings, DeviceDATable* deviceDAs) = 0;
    // Writes the name the structure derives for an SV id, when it derives names.
    virtual void getSvName(UWord svId, OxaString& name) = 0;
    // The id the structure derives for an SV name; BadSVException otherwise.
    virtual UWord getSvId(const OxaString& name) = 0;
    virtual bool hasSvName(const OxaString& name) = 0;
    // An SV of the owner by its definition index.
    virtual void writeSv(OxaStream& stream, SVBase& sv) = 0;
    virtual std::unique_ptr<SVBase> readSv(OxaStream& stream) = 0;
    virtual void writeTo(OxaStream& stream) const = 0;
    virtual void readAndAttach(OxaStream& stream, OxaObject* owner) = 0;

    // The object being populated or read; ParentPoNotSetException when none.
    OxaObject* getOwner() const;
    void setOwner(OxaObject* owner) { m_owner = owner; }

private:
    OxaObject* m_owner = nullptr;
};

} // namespace Kst
