#pragma once

#include "definitions/DefinitionBase.h"
#include "statevars/SVBase.h"

#include <memory>
#include <vector>

namespace Kst {

class ControlLawBase;
class SVBase;

// The untyped part of a state-variable definition: ids, names, law, flags
// and enum texts shared by every SV created from it.
class SVDefinitionBase : public DefinitionBase
{
public:
    typedef std::vector<OxaString> EnumList;

    // The state variables' own flags, named here for the definitions that set them.
    static constexpr ULong FlagDeveloper = SVBase::FlagDeveloper;
    static constexpr ULong FlagSensor = SVBase::FlagSensor;
    static constexpr ULong FlagEvent = SVBase::FlagEvent;
    static constexpr ULong FlagModified = SVBase::FlagModified;
    static constexpr ULong FlagInPreset = SVBase::FlagInPreset;
    static constexpr ULong Flag20000 = SVBase::Flag20000;
    static constexpr ULong FlagInCurrent = SVBase::FlagInCurrent;
    // Instance flags.
    static constexpr UWord InstanceEnabled = SVBase::InstanceEnabled;
    static constexpr UWord InstanceUseMinOut = SVBase::InstanceUseMinOut;
    static constexpr UWord InstanceUseMaxOut = SVBase::InstanceUseMaxOut;

    // Empty definition to be read from a stream: in preset, instance flags 7.
    SVDefinitionBase();
    SVDefinitionBase(UWord svId, UWord controlLawId, const OxaString& name, const OxaString& alias, ULong flags,
                     UWord instanceFlags);
    ~SVDefinitionBase() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;

    // New SVs holding the definition's default.
    virtual std::unique_ptr<SVBase> createSV(UWord svId, const OxaString& name, const OxaString& alias) = 0;
    virtual std::unique_ptr<SVBase> createSV(UWord svId) = 0;
    virtual UByte getValueType() const = 0;
    virtual ControlLawBase* getControlLawBase() const = 0;
    // Gives an SV made by this definition the enum texts of its own population.
    virtual void applyEnumList(SVBase& sv, const EnumList& texts) = 0;

    void setEnumList(const EnumList& texts);
    bool hasEnumList() const { return m_hasEnumList; }

protected:
    // Looks the law id up in the registry. A missing law leaves it null; a law
    // of another value type is refused (reported) so that the built-in law
    // of the definition's type stands in.
    void resolveControlLaw(int valueType);
    ControlLawBase* resolvedControlLaw() const { return m_controlLaw; }

    UWord m_svId = 0;
    UWord m_controlLawId = 0;
    OxaString m_name;
    OxaString m_alias;
    ULong m_flags = FlagInPreset;
    UWord m_instanceFlags = InstanceEnabled | InstanceUseMinOut | InstanceUseMaxOut;
    bool m_hasEnumList = false;
    EnumList m_enumList;

private:
    ControlLawBase* m_controlLaw = nullptr;
};

} // namespace Kst
