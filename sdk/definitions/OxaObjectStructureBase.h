#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class OxaObject;

// The side of a class structure that objects and factories use.
class OxaObjectStructureBase
{
public:
    virtual ~OxaObjectStructureBase();

    // A new deep copy owned by the caller.
    virtual OxaObjectStructureBase* cloneBase() const = 0;
    // Writes the name the structure derives for an SV id, when it derives names.
    virtual void getSvName(UWord svId, OxaString& name) = 0;
    // The id the structure derives for an SV name; BadSVException otherwise.
    virtual UWord getSvId(const OxaString& name) = 0;
    virtual bool hasSvName(const OxaString& name) = 0;

    // The object being populated or read; ParentPoNotSetException when none.
    OxaObject* getOwner() const;
    void setOwner(OxaObject* owner) { m_owner = owner; }

private:
    OxaObject* m_owner = nullptr;
};

} // namespace Kst
