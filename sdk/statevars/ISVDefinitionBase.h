#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <map>
#include <vector>

namespace Kst {

class ControlLawBase;
class OxaObject;

// What a state variable reads back from the class-level definition it was
// made from. The definitions themselves live with the object structures.
class ISVDefinitionBase
{
public:
    typedef std::vector<OxaString> EnumList;
    typedef std::map<OxaString, OxaValue> VariableMap;

    ISVDefinitionBase() = default;
    ISVDefinitionBase(const ISVDefinitionBase&) = delete;
    ISVDefinitionBase& operator=(const ISVDefinitionBase&) = delete;
    virtual ~ISVDefinitionBase();

    // Running number from the structure's last numbering of its members.
    virtual int getIndex() const = 0;
    virtual UWord getId() const = 0;
    virtual bool isInGroupOfKind(int kind) const = 0;
    virtual UWord getControlLawId() const = 0;
    // Never null: a definition without a registered law has its type's default law.
    virtual ControlLawBase* getControlLawBase() const = 0;
    virtual OxaString getName() const = 0;
    // The name the owner's structure gives the SV of that id.
    virtual OxaString getNameForId(UWord svId) const = 0;
    virtual OxaString getAlias() const = 0;
    virtual ULong getFlags() const = 0;
    virtual UWord getInstanceFlags() const = 0;
    // The definition's own enum texts when it has some, else its law's.
    virtual const EnumList& getEnumList() const = 0;
    // OwnerNotSetException when none is set.
    virtual OxaObject* getOwner() const = 0;
    virtual OxaValue findVariable(const OxaString& name, const OxaValue& defaultValue) const = 0;
    virtual VariableMap getVariables() const = 0;
};

} // namespace Kst
