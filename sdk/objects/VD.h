#pragma once

#include "objects/OxaObject.h"

#include <map>

namespace Kst {

class Node;

// The virtual device: root of one object tree inside a node. It is object 0,
// its own parent and its own child, indexes every object below it by object
// id, and ends every upward chain of events by handing them to its node.
class VD : public OxaObject
{
public:
    VD(UByte vdId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure);
    // For reading from a stream: no self entry until the record is read.
    explicit VD(UWord classId);
    ~VD() override;

    UByte getVDId() const { return m_vdId; }
    // ParentNodeNotSetException when no node has entered the VD.
    Node* getNode() const;
    void setNode(Node* node);

    // Removes every object below the VD, each raised as a removal; the VD
    // keeps its self entry.
    void deleteAllObjects();

    ScriptVariableContext* getParentContext() override;
    void writePath(std::ostream& stream) override;
    Device* getDevice() override;
    void fillAddress(NetObjectAddress& address) override;
    // The VD id as UByte in front of the object record; after reading, the
    // VD is its own child again.
    void write(OxaStream& stream) override;
    void readWithDevice(OxaStream& stream, Device* device) override;
    // VD 0 gets its node attributes back with the values they held.
    void rebuild() override;
    bool isChildSvLocked(OxaObject* object, SVBase* sv, const GlobalAddress& requester) override;
    void onChildIdChanged(ULong oldId, ULong newId) override;
    void onChildRenamed(const OxaString& oldName, const OxaString& newName) override;
    // Refuses, with BadObjectException, an object (or an object below it)
    // whose id the index already holds.
    bool keepsObjectIndex() const override { return true; }
    void onChildAdded(OxaObject* child) override;
    void onChildRemoved(OxaObject* child) override;
    OxaObject* getObject(ULong objectId, const GlobalAddress& requester) override;
    bool hasObject(ULong objectId, const GlobalAddress& requester) override;
    void parameterChanged(OxaObject* object, ULong daId, ULong parameterId, const DAParameterIndex& index,
                          DAParameterBase* parameter) override;
    void onChildSvChange(OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source) override;
    void validateChildSvChange(OxaObject* object, SVBase* sv, OxaValue& value, const GlobalAddress& requester) override;
    void onChildAttributeChange(OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                const GlobalAddress& requester) override;
    void onChildSvAttributeChange(OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester) override;
    void onChildObjectEvent(OxaObject* object, ULong first, ULong second) override;
    void onChildCallbackEnabled(OxaObject* object, ObjectCallback* callback, bool enabled) override;

private:
    typedef std::map<ULong, OxaObject*> ObjectIndex;

    // The entry of that id, through the one-entry cache.
    ObjectIndex::iterator find(ULong objectId);
    void resetCache() { m_cacheValid = false; }
    void collectSubtree(OxaObject* object, std::vector<OxaObject*>& target);

    UByte m_vdId;
    Node* m_node = nullptr;
    ObjectIndex m_index;
    ObjectIndex::iterator m_cache;
    bool m_cacheValid = false;
};

} // namespace Kst
