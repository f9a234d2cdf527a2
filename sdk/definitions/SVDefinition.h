/*
 * Gives a state-variable definition its native type: limits, default and control law are handled
 * as T, while ids, names and flags live in the untyped base. A definition is filled either by the
 * full constructor or by read, and both finish by resolving the control law, since that needs the
 * law id and T together. During expansion the base composes the instance names and the structure
 * receives this definition, whose createSV makes variables that point back to it. Limits, texts
 * and law are then served from here through the typed interface.
 */
#pragma once

#include "base/Exceptions.h"
#include "definitions/MemberInfo.h"
#include "definitions/SVDefinitionBase.h"
#include "laws/ControlLaw.h"
#include "statevars/Attribute.h"
#include "statevars/DefaultControlLaw.h"
#include "statevars/ISVDefinition.h"
#include "statevars/SV.h"
#include "values/OxaStream.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

// Finds the structure at the root of a member's tree; null when the tree has
// no structure at its root.
OxaObjectStructure* rootStructureOf(StructureMember& member);
// The instance name the structure derives for an SV id, empty when it
// derives none.
OxaString derivedSvName(StructureMember& member, UWord svId);

// The typed state-variable definition: limits and default in the native
// type; every SV made from it reads them back through ISVDefinition<T>.
template <typename T>
class SVDefinition : public SVDefinitionBase, public ISVDefinition<T>
{
public:
    SVDefinition() = default;
    SVDefinition(UWord svId, UWord controlLawId, const OxaString& name, const OxaString& alias, ULong flags,
                 UWord instanceFlags, const T& minimum, const T& maximum, const T& defaultValue)
        : SVDefinitionBase(svId, controlLawId, name, alias, flags, instanceFlags)
        , m_min(minimum)
        , m_max(maximum)
        , m_default(defaultValue)
    {
        // The base constructor stores the law id but does not know T, so the lookup has to wait
        // until here.
        resolveControlLaw(static_cast<int>(typeOf(T())));
    }
    ~SVDefinition() override = default;

    // Scripts in the definition and its children see its relative SV id.
    OxaValue getVariable(const OxaString& name) override
    {
        if (name == "id")
            return OxaValue(m_svId);
        return SVDefinitionBase::getVariable(name);
    }
    // Covers only the name this definition answers itself; getVariable still hands other names to
    // the base class.
    bool hasVariable(const OxaString& name) override { return name == "id"; }

    // Compares with the relative id, not the instance id. With m_svId 5, a request for 5 fills the
    // leaf prefix and index, while 6 returns false and leaves info untouched.
    bool getMemberInfo(UWord svId, MemberInfo& info) override
    {
        if (svId != m_svId)
            return false;
        info.setPrefix(MemberInfo::Leaf, m_name);
        info.setIndex(MemberInfo::Leaf, svId, 1);
        return true;
    }
    bool getIdFromName(const OxaString& name, int& id) override
    {
        // The given name only has to contain m_name, so a composed name such as "Ch1Gain" matches
        // a definition named "Gain". On a mismatch id is left as it was.
        if (name.find(m_name) == OxaString::npos)
            return false;
        id = m_svId;
        return true;
    }
    int getType() const override { return SVDefinitionBase::getType(); }
    bool isInGroupOfKind(int kind) const override { return SVDefinitionBase::isInGroupOfKind(kind); }
    int getIndex() const override { return SVDefinitionBase::getIndex(); }

    std::unique_ptr<SVBase> createSV(UWord svId, const OxaString& name, const OxaString& alias) override
    {
        // The SV gets a pointer to this definition and reads its limits through it, so the
        // definition must outlive the SV. The svId is the caller's and may differ from m_svId, as
        // instantiate adds a base to the relative id.
        auto sv = std::make_unique<SV<T>>(this, svId);
        sv->initNamesAndValue(m_default, name, alias);
        return sv;
    }
    std::unique_ptr<SVBase> createSV(UWord svId) override
    {
        auto sv = std::make_unique<SV<T>>(this, svId);
        sv->initValue(m_default);
        return sv;
    }
    UByte getValueType() const override { return static_cast<UByte>(typeOf(T())); }
    // The cast is unchecked: sv must be an SV of the same T, as those made by createSV are.
    void applyEnumList(SVBase& sv, const EnumList& texts) override { static_cast<SV<T>&>(sv).setEnumList(texts); }

    // Never null: without a registered law of T the built-in law of T.
    ControlLaw<T>* getControlLaw() const override
    {
        ControlLawBase* law = resolvedControlLaw();
        // The downcast holds because resolveControlLaw keeps a law only when its value type equals
        // the type code of T.
        return law ? static_cast<ControlLaw<T>*>(law) : defaultControlLaw<T>();
    }
    ControlLawBase* getControlLawBase() const override { return getControlLaw(); }
    const EnumList& getEnumList() const override
    {
        // The flag decides, not the size of the list: an empty list that was set explicitly still
        // takes precedence over the texts of the law.
        return m_hasEnumList ? m_enumList : getControlLaw()->getEnumStrings();
    }
    OxaValue findVariable(const OxaString& name, const OxaValue& defaultValue) const override
    {
        return StructureMember::findVariable(name, defaultValue);
    }
    PropertyMap getVariables() const override { return StructureMember::getVariables(); }
    UWord getId() const override { return m_svId; }
    UWord getControlLawId() const override { return m_controlLawId; }
    OxaString getName() const override { return m_name; }
    OxaString getNameForId(UWord svId) const override
    {
        // Called for its exception alone, so that asking for a name without an owner fails instead
        // of returning an empty name.
        getOwner();
        // The walk to the root takes a non-const member, hence the cast.
        return derivedSvName(const_cast<SVDefinition&>(*this), svId);
    }
    OxaString getAlias() const override { return m_alias; }
    T getMin() const override { return m_min.getValue(); }
    T getMax() const override { return m_max.getValue(); }
    void setMin(const T& value) { m_min = Attribute<T>(value); }
    void setMax(const T& value) { m_max = Attribute<T>(value); }
    T getDefault() const override { return m_default; }
    ULong getFlags() const override { return m_flags; }
    UWord getInstanceFlags() const override { return m_instanceFlags; }
    bool isSensor() const { return (m_flags & FlagSensor) != 0; }
    bool isInPreset() const { return (m_flags & FlagInPreset) != 0; }
    OxaObject* getOwner() const override
    {
        if (!owner())
            throw OwnerNotSetException();
        return owner();
    }

    // The stream has no field tags, so read depends on this exact order; a field added here needs
    // its counterpart at the same place there.
    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        writeIndex(stream);
        stream.writeUWord(m_svId);
        stream.writeUWord(m_controlLawId);
        stream.writeString(m_name);
        stream.writeString(m_alias);
        stream.writeULong(m_flags);
        stream.writeUWord(m_instanceFlags);
        stream.writeUByte(m_hasEnumList ? 1 : 0);
        // Written even when the flag is 0, so the reader can take a list without testing the flag.
        stream << m_enumList;
        m_min.write(stream);
        m_max.write(stream);
        stream << m_default;
    }
    void read(OxaStream& stream) override
    {
        readBase(stream);
        readIndex(stream);
        m_svId = stream.readUWord();
        m_controlLawId = stream.readUWord();
        stream.readString(m_name);
        stream.readString(m_alias);
        m_flags = stream.readULong();
        // Streams below version 5 do not hold this field, and reading it anyway would shift all
        // the fields after it. The member then keeps its present value, which is 7 in a newly
        // created definition.
        if (stream.getProperty(OxaStream::PropertyFormatVersion) >= 5)
            m_instanceFlags = stream.readUWord();
        m_hasEnumList = stream.readUByte() != 0;
        stream >> m_enumList;
        m_min.read(stream);
        m_max.read(stream);
        stream >> m_default;
        // Has to follow the reading of the id and name: the id selects the law, and both appear in
        // the message about a law of the wrong type. A law resolved earlier is replaced.
        resolveControlLaw(static_cast<int>(typeOf(T())));
    }

private:
    // The limits are attributes with their own stream form, written through their write method,
    // whereas the default is a plain T that goes through the stream operators.
    Attribute<T> m_min;
    Attribute<T> m_max;
    T m_default = T();
};

// The definition an SV of any value type was made from.
ISVDefinitionBase* definitionOf(SVBase& sv);

// The value type (UByte), then the definition.
void writeSVDefinition(OxaStream& stream, const SVDefinitionBase& definition);
// A new definition; OxaStreamReadException for a value
// type that names no type.
std::unique_ptr<SVDefinitionBase> readSVDefinition(OxaStream& stream);

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(SVDefinition)

} // namespace Kst
