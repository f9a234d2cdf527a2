#pragma once

#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructureBase.h"
#include "definitions/StructureMember.h"
#include "objects/DALayout.h"

#include <memory>
#include <vector>

namespace Kst {

class AttributeDefinitionBase;
class AttributeValueDefinition;
class BindingDefinition;
class DAParameterIndex;
class DAParameterValueDefinitionBase;
class DeviceAbstractionDefinition;
class EnumDefinition;
class InputDefinition;
class LayoutDefinition;
class MemberInfo;
class OutputDefinition;
class OxaObjectDefinition;
class OxaValue;
class SVDefinitionBase;

// The class structure of a processing object or virtual device: the root of
// its definition tree. Populates an object by expanding the tree, each member
// calling back into the creation operations below.
class OxaObjectStructure : public StructureMember, public OxaObjectStructureBase
{
public:
    OxaObjectStructure();
    ~OxaObjectStructure() override;

    // Scripts see the object being built above the tree.
    ScriptVariableContext* getParentContext() override;
    bool getMemberInfo(UWord svId, MemberInfo& info) override;
    bool getIdFromName(const OxaString& name, int& id) override;
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    bool hasCompactNames() const { return m_compactNames; }
    std::unique_ptr<OxaObjectStructureBase> cloneBase() const override;
    std::unique_ptr<OxaObjectStructure> clone() const;
    void populate(OxaObject* owner, DeviceAbstractionFactory* factory, const LocalObjectAddress& address,
                  OxaObjectSettings* settings, DeviceDATable* deviceDAs) override;
    // Counts one member or one group repetition of the expansion under way,
    // nested objects included; past ReaderLimits::MaxExpandedMembers it
    // raises KstException.
    static void countExpandedMember();
    void getSvName(UWord svId, OxaString& name) override;
    UWord getSvId(const OxaString& name) override;
    bool hasSvName(const OxaString& name) override;
    void writeSv(OxaStream& stream, SVBase& sv) override;
    std::unique_ptr<SVBase> readSv(OxaStream& stream) override;
    void writeTo(OxaStream& stream) const override;
    void readAndAttach(OxaStream& stream, OxaObject* owner) override;

    // Creation operations: begin, the member's children, end.
    void createSv(bool begin, UWord svId, const OxaString& name, const OxaString& alias, SVDefinitionBase& definition,
                  MemberInfo& info);
    void referenceDA(int daId, const OxaString& name, const OxaString& referencedName, StructureMember& definition);
    void createChildObject(bool begin, const OxaString& name, OxaObjectDefinition& definition);
    void addEnumItem(const OxaString& text, EnumDefinition& definition);

    // Device abstractions, their parameter values, bindings and properties.
    void createDA(bool begin, int daId, const OxaString& name, DeviceAbstractionDefinition& definition);
    void setDAParameterValue(int daId, const DAParameterIndex& index, DAParameterValueDefinitionBase& definition);
    void createBinding(UWord svId, int daId, const DAParameterIndex& index, BindingDefinition& definition);
    void setProperty(const OxaString& name, const OxaValue& value, StructureMember& member);

    // Ports, layouts and attributes.
    void createInput(bool begin, const OxaString& name, InputDefinition& definition);
    void createOutput(bool begin, const OxaString& name, OutputDefinition& definition);
    void createLayout(bool begin, LayoutDefinition& definition);
    void addFromInput(const OxaString& name, StructureMember& member);
    void addToOutput(const OxaString& name, StructureMember& member);
    void addLayoutDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index);
    void addToDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index);
    void addFromDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index);
    void createAttribute(bool begin, UWord attributeId, const OxaString& name, AttributeDefinitionBase& definition);
    void setAttributeValueNumber(double value, AttributeValueDefinition& definition);
    void setAttributeValueText(const OxaString& text, AttributeValueDefinition& definition);

    OxaObjectSettings* getInstantiationContext() const { return m_settings; }
    bool isInSv() const { return m_inSv; }
    bool isInAttribute() const { return m_inAttribute; }
    bool isInObject() const { return m_inObject; }
    bool isInDA() const { return m_inDA; }
    bool isInInput() const { return m_inInput; }
    bool isInOutput() const { return m_inOutput; }
    DeviceAbstractionFactory* getDAFactory() const { return m_daFactory; }

    // An attribute of the owner: by definition index when it has a
    // definition, else in the standalone typed form.
    void writeAttribute(OxaStream& stream, const AttributeBase& attribute) const;
    std::unique_ptr<AttributeBase> readAttribute(OxaStream& stream);
    const std::vector<OxaString>& getPendingList() const { return m_pendingList; }

    // Members of a kind in the object's member-kind mask are left out.
    bool isMemberKindExcluded(int typeCode) const { return (m_excludedKinds & memberKindBit(typeCode)) != 0; }
    void setExcludedKinds(ULong mask) { m_excludedKinds = mask; }

private:
    OxaObject* owner() const { return m_ownerForScripts; }
    void attach(OxaObject* owner);
    DeviceAbstraction* findDAInAncestors(const OxaString& name) const;
    void addSvToOpenPort(SVBase& sv);

    OxaObject* m_ownerForScripts = nullptr;
    DALayout m_layout;
    int m_currentSvId = 0;
    int m_currentDAId = 0;
    OxaString m_currentPortName;
    std::vector<OxaString> m_pendingList;
    int m_currentAttributeId = 0;
    OxaObjectSettings* m_settings = nullptr;
    DeviceDATable* m_deviceDAs = nullptr;
    bool m_inSv = false;
    bool m_inAttribute = false;
    bool m_inObject = false;
    bool m_inDA = false;
    bool m_inInput = false;
    bool m_inOutput = false;
    DeviceAbstractionFactory* m_daFactory = nullptr;
    bool m_compactNames = false;
    ULong m_excludedKinds = 0;
};

} // namespace Kst
