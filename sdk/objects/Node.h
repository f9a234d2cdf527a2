#pragma once

#include "addresses/GlobalAddress.h"
#include "addresses/InternalAddress.h"
#include "addresses/LocalAttributeAddress.h"
#include "addresses/LocalDAAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "addresses/LocalSVAddress.h"
#include "addresses/NetObjectAddress.h"
#include "objects/MoraeTable.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>
#include <vector>

namespace Kst {

class AttributeBase;
class Console;
class DAParameterBase;
class DAParameterIndex;
class Device;
class DeviceAbstraction;
class ObjectCallback;
class OxaObject;
class OxaObjectSettings;
class OxaStream;
class SVBase;
class SVVisitor;
class Scene;
class VD;

// The network node of a device: owns the virtual devices, resolves local
// addresses for a requester, carries the node attributes on its VD 0
// ("Node"), keeps the Morae table, recalls and stores scenes, ticks the
// tree and hands JSON-RPC requests to an installed processor.
class Node
{
public:
    // The handler of JSON-RPC request lines; installed, never owned.
    class JsonRPCProcessor
    {
    public:
        virtual void process(Console& console, const OxaString& request) = 0;
        virtual void tick(ULong elapsedMs) = 0;

    protected:
        ~JsonRPCProcessor() = default;
    };

    // Ids of the node attributes on VD 0.
    enum AttributeId : UWord
    {
        SerialNumber = 3,
        SoftwareVersion = 4,
        AccessRights = 5,
        HopCount = 6,
        MoraeTableSize = 7,
        UserNameA = 8,
        UserPasswordA = 12,
        UserPasswordD = 15,
        AddressMode = 16,
        AdministratorPassword = 17,
        UserFunctionPermissionsA = 18,
        ConfigurationState = 22,
        NodeState = 23
    };

    Node(UWord nodeAddress, UWord nodeVDClassId);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    virtual OxaString getTypeName() const;
    // ParentDeviceNotSetException when none.
    virtual Device* getDevice();
    void setDevice(Device* device) { m_device = device; }
    virtual void fillAddress(NetObjectAddress& address);
    // Creates VD 0 "Node" when missing, then the node attributes with the
    // values the settings hold for them.
    virtual void startup(const OxaObjectSettings& settings);
    void startup();
    // The node attributes on VD 0, each taking its value from the settings
    // (by id, else by name); BadVDException (0) without VD 0.
    virtual void createAttributes(const OxaObjectSettings& settings);
    void createAttributes();
    // Walks over every VD in id order.
    virtual void rebuildAll();
    virtual void refreshAll();
    void refreshAllSvs();
    void initAll();

    // Upward events of the VDs, handed on to the device.
    virtual void onSvChange(VD* vd, OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source);
    virtual void onAttributeChange(VD* vd, OxaObject* object, UWord attributeId, AttributeBase* attribute,
                                   const GlobalAddress& requester);
    virtual void onSvAttributeChange(VD* vd, OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester);
    virtual void onParameterChange(VD* vd, OxaObject* object, ULong daId, ULong parameterId,
                                   const DAParameterIndex& index, DAParameterBase* parameter);
    virtual void onObjectEvent(VD* vd, OxaObject* object, ULong first, ULong second);
    virtual void onCallbackEnabled(VD* vd, OxaObject* object, ObjectCallback* callback, bool enabled);
    virtual void onDeviceEvent();

    // The node record with every VD. Reading replaces the VDs, the address,
    // the node-VD class id and the Morae table only when the whole record
    // was read; a failed read leaves the node as it was.
    virtual void write(OxaStream& stream);
    virtual void read(OxaStream& stream);
    // Password attributes of a node VD read from a stream are plain block
    // attributes: they become secrets again, keeping their value.
    static void protectSecretAttributes(OxaObject& nodeVD);

    virtual void visitSvs(SVVisitor& visitor);
    // Every write needs the requester's rights; the node is active again
    // before any failure leaves.
    virtual void recallScene(Scene& scene, const GlobalAddress& requester);
    virtual void storeScene(Scene& scene);
    virtual void setActive(bool active);
    virtual MoraeTable& getMoraeTable() { return m_moraeTable; }
    virtual void tick(ULong elapsedMs);
    // False when no processor is installed: the request is not handled.
    virtual bool processJsonRPC(Console& console, const OxaString& request);

    UWord getNodeAddress() const { return m_nodeAddress; }
    void setNodeAddress(UWord nodeAddress);
    UWord getNodeVDClassId() const { return m_nodeVDClassId; }
    void setJsonRPCProcessor(JsonRPCProcessor* processor) { m_processor = processor; }
    bool hasJsonRPCProcessor() const { return m_processor != nullptr; }

    // Node-level changes on behalf of a requester: each needs the write
    // right on VD 0 (SecurityException otherwise; a hidden VD 0 fails as a
    // missing one).
    void setNodeAddress(UWord nodeAddress, const GlobalAddress& requester);
    void setActive(bool active, const GlobalAddress& requester);
    bool addMoraeEntry(UWord recallId, const MoraeTable::Entry& entry, const GlobalAddress& requester);
    bool removeMoraeEntry(UWord recallId, const MoraeTable::Entry& entry, const GlobalAddress& requester);
    void clearMoraeTable(const GlobalAddress& requester);
    void setMoraeKeyType(OxaType keyType, const GlobalAddress& requester);

    // VDs. A hidden VD fails exactly like a missing one.
    // A VD refused (its id is taken) is destroyed.
    void addVD(std::unique_ptr<VD> vd);
    void removeVD(UByte vdId);
    bool hasVD(UByte vdId, const GlobalAddress& requester) const;
    VD* getVD(UByte vdId, const GlobalAddress& requester) const;
    VD* getNodeVD() const;
    VD* getVDByName(const OxaString& name, const GlobalAddress& requester, bool exact) const;
    bool hasVDNamed(const OxaString& name, const GlobalAddress& requester, bool exact) const;
    void listVDs(std::vector<UByte>& target, const GlobalAddress& requester) const;

    // Objects and members, resolved through the VD of the address.
    OxaObject* getObject(const LocalObjectAddress& address, const GlobalAddress& requester) const;
    bool hasObject(const LocalObjectAddress& address, const GlobalAddress& requester) const;
    SVBase* getSv(const LocalSVAddress& address, const GlobalAddress& requester) const;
    bool hasSv(const LocalSVAddress& address, const GlobalAddress& requester) const;
    AttributeBase* getAttribute(const LocalAttributeAddress& address, const GlobalAddress& requester) const;
    bool hasAttribute(const LocalAttributeAddress& address) const;
    bool hasDA(const LocalDAAddress& address) const;
    DeviceAbstraction* getDA(const LocalDAAddress& address) const;

    void setAllSvsEnabled(bool enabled, bool recursive);
    void deleteAllObjects();

    // The enabled callbacks of the object filed under the same key as the
    // given one (has-SV-id answer and SV id).
    static ULong countEnabledCallbacks(OxaObject* object, ObjectCallback* callback);

private:
    void checkNodeWrite(const GlobalAddress& requester) const;
    void destroyVD(VD* vd);

    Device* m_device = nullptr;
    std::map<UByte, std::unique_ptr<VD>> m_vdsById;
    std::map<OxaString, VD*> m_vdsByName;
    UWord m_nodeAddress;
    UWord m_nodeVDClassId;
    MoraeTable m_moraeTable;
    VD* m_vdTable[256];
    JsonRPCProcessor* m_processor = nullptr;
    InternalAddress m_internal;
};

} // namespace Kst
