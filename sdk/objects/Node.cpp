/*
 * Owns the virtual devices of one node and routes lookups, events, scenes, ticks and streaming to
 * them. m_vdsById owns the VDs, while m_vdTable and m_vdsByName hold plain pointers to the same
 * objects, so the three must change together. Lookups go from VD to object to state variable and
 * carry the requester's address; the node's own work uses m_internal. Changes reported from below
 * go on to the device if there is one. startup() must have created VD 0 before the node's
 * attributes or the checked setters can work.
 */
#include "objects/Node.h"

#include "base/Exceptions.h"
#include "objects/Device.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "objects/Scene.h"
#include "objects/VD.h"
#include "objects/VDFactory.h"
#include "statevars/Attribute.h"
#include "statevars/SVBase.h"
#include "statevars/SecretAttribute.h"
#include "values/OxaStream.h"

#include <exception>
#include <memory>
#include <set>

namespace Kst {

namespace {

// Serves both as the upper bound and as the initial value of the user permission attributes, so
// every bit starts set.
const unsigned int allPermissions = 0xFFFFFFFFu;

// The password attributes of the node VD.
const UWord secretAttributeIds[] = {12, 13, 14, 15, 17};

// Switches the object's own state variables first, then those of its children at every depth if
// recursive is set.
void enableSvs(OxaObject* object, bool enabled, bool recursive, const GlobalAddress& internal)
{
    OxaObject::SvList svs;
    object->listSvs(svs, internal);
    for (const OxaObject::SvList::value_type& sv : svs)
        sv.second->setEnabled(enabled, internal);
    if (!recursive)
        return;
    OxaObject::ObjectList children;
    object->listObjects(children, internal);
    for (const OxaObject::ObjectList::value_type& child : children) {
        // An object that appears in its own list would otherwise recurse without end.
        if (child.second != object)
            enableSvs(child.second, enabled, true, internal);
    }
}

} // namespace

Node::Node(UWord nodeAddress, UWord nodeVDClassId)
    : m_nodeAddress(nodeAddress)
    , m_nodeVDClassId(nodeVDClassId)
    , m_moraeTable(OxaType::UWord)
{
    for (VD*& entry : m_vdTable)
        entry = nullptr;
    // Events the table raises before a device is attached end in onDeviceEvent(), which does
    // nothing without one.
    m_moraeTable.setNode(this);
}

Node::~Node()
{
    // The table must not call back into a node being destroyed.
    m_moraeTable.setNode(nullptr);
    // Destroys the VDs while the node's other members still exist; the name index holds plain
    // pointers and is only emptied.
    m_vdsById.clear();
    m_vdsByName.clear();
}

OxaString Node::getTypeName() const
{
    return "Node";
}

// Throws when no device is set, unlike the event methods below, which quietly do nothing in that
// case.
Device* Node::getDevice()
{
    if (!m_device)
        throw ParentDeviceNotSetException();
    return m_device;
}

void Node::fillAddress(NetObjectAddress& address)
{
    // The node stands for itself under the object address (0, 0).
    address.setNodeAddress(m_nodeAddress);
    address.setObjectAddress(LocalObjectAddress(0, 0));
}

void Node::startup()
{
    startup(OxaObjectSettings());
}

void Node::createAttributes()
{
    createAttributes(OxaObjectSettings());
}

void Node::startup(const OxaObjectSettings& settings)
{
    // VD 0 may already be there, for example after read(); a second one would make addVD() throw.
    if (!hasVD(0, m_internal)) {
        addVD(VDFactory::createVD(0, m_nodeVDClassId, "Node"));
    }
    // Must follow the creation of VD 0, because getNodeVD() throws BadVDException without it.
    createAttributes(settings);
}

// Gives the node VD its attributes under the fixed ids 3 to 23. The ids created as SecretAttribute
// (12 to 15 and 17) are the ones in secretAttributeIds, so a change to one list needs the same
// change in the other.
void Node::createAttributes(const OxaObjectSettings& settings)
{
    VD* vd = getNodeVD();
    // Passes ownership of each attribute to the node VD. The captured references are used only
    // within this call.
    auto add = [vd, &settings](std::unique_ptr<AttributeBase> attribute) {
        vd->addAttribute(std::move(attribute), settings);
    };
    typedef unsigned char U8;
    typedef unsigned short U16;
    typedef unsigned int U32;
    const OxaString empty;
    add(std::make_unique<Attribute<OxaBlock>>(3, "Serial_Number", OxaBlock(), OxaBlock(),
                                              OxaBlock("UNKNOWN_SERIAL_NUMBER"), nullptr));
    add(std::make_unique<Attribute<OxaString>>(4, "Software_Version", empty, empty, OxaString("UNKNOWN"), nullptr));
    add(std::make_unique<Attribute<U16>>(5, "Access_Rights", 0, 65535, 0, nullptr));
    add(std::make_unique<Attribute<U8>>(6, "Hop_Count", 0, 255, 8, nullptr));
    add(std::make_unique<Attribute<U16>>(7, "Morae_Table_Size", 0, 65535, 64, nullptr));
    add(std::make_unique<Attribute<OxaString>>(8, "User_Name_A", empty, empty, OxaString("A"), nullptr));
    add(std::make_unique<Attribute<OxaString>>(9, "User_Name_B", empty, empty, OxaString("B"), nullptr));
    add(std::make_unique<Attribute<OxaString>>(10, "User_Name_C", empty, empty, OxaString("C"), nullptr));
    add(std::make_unique<Attribute<OxaString>>(11, "User_Name_D", empty, empty, OxaString("D"), nullptr));
    add(std::make_unique<SecretAttribute>(12, "User_Password_A"));
    add(std::make_unique<SecretAttribute>(13, "User_Password_B"));
    add(std::make_unique<SecretAttribute>(14, "User_Password_C"));
    add(std::make_unique<SecretAttribute>(15, "User_Password_D"));
    add(std::make_unique<Attribute<U8>>(16, "Address_Mode", 0, 255, 1, nullptr));
    add(std::make_unique<SecretAttribute>(17, "Administrator_Password"));
    add(std::make_unique<Attribute<U32>>(18, "User_Function_Permissions A", 0, allPermissions, allPermissions,
                                         nullptr));
    add(std::make_unique<Attribute<U32>>(19, "User_Function_Permissions B", 0, allPermissions, allPermissions,
                                         nullptr));
    add(std::make_unique<Attribute<U32>>(20, "User_Function_Permissions C", 0, allPermissions, allPermissions,
                                         nullptr));
    add(std::make_unique<Attribute<U32>>(21, "User_Function_Permissions D", 0, allPermissions, allPermissions,
                                         nullptr));
    add(std::make_unique<Attribute<OxaBlock>>(22, "Configuration_State", OxaBlock(), OxaBlock(), OxaBlock(), nullptr));
    add(std::make_unique<Attribute<U32>>(23, "Node_State", 0, allPermissions, 0, nullptr));
}

void Node::rebuildAll()
{
    // The map is sorted by id, so VD 0 comes first here and in the other loops over m_vdsById.
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->rebuild();
}

void Node::refreshAll()
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->refreshDeviceAbstractions(true);
}

void Node::refreshAllSvs()
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->refreshSvs(true);
}

void Node::initAll()
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById) {
        // Each VD is initialised before its own children, and completely before the next VD
        // begins.
        entry.second->init(OxaObjectSettings());
        entry.second->initChildren();
    }
}

void Node::write(OxaStream& stream)
{
    stream.writeUWord(m_nodeAddress);
    stream.writeUWord(m_nodeVDClassId);
    m_moraeTable.write(stream);
    stream.writeULong(static_cast<ULong>(m_vdsById.size()));
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById) {
        // The class id goes ahead of the VD's own record, because read() needs it to create the
        // right empty VD.
        stream.writeUWord(entry.second->getClassId());
        entry.second->write(stream);
    }
}

void Node::read(OxaStream& stream)
{
    // Everything is read aside first, so a failure leaves the node intact.
    const UWord nodeAddress = stream.readUWord();
    const UWord nodeVDClassId = stream.readUWord();
    // This table has no node, so reading into it raises no device event.
    MoraeTable table;
    table.read(stream);
    const ULong count = stream.readULong();
    std::vector<std::unique_ptr<VD>> vds;
    std::set<UByte> ids;
    for (ULong i = 0; i < count; ++i) {
        std::unique_ptr<VD> vd = VDFactory::createEmptyVD(stream.readUWord());
        // The VD gets its node before its contents are read, so that objects entered during the
        // read can already find it.
        vd->setNode(this);
        vd->readWithDevice(stream, m_device);
        // Two VDs under one id would leave one of them outside every index.
        if (!ids.insert(vd->getVDId()).second)
            throw BadVDException(vd->getVDId());
        vds.push_back(std::move(vd));
    }

    // The whole record has been read, so the old VDs can go. The other two indexes point at them
    // and must be emptied as well.
    m_vdsById.clear();
    m_vdsByName.clear();
    for (VD*& entry : m_vdTable)
        entry = nullptr;
    m_nodeAddress = nodeAddress;
    m_nodeVDClassId = nodeVDClassId;
    for (std::unique_ptr<VD>& vd : vds) {
        // The plain pointer is taken first, because the unique_ptr is empty once it has been moved
        // into m_vdsById.
        VD* entered = vd.get();
        // If two VDs share a name, the later one holds the name entry; the earlier one is still
        // found by id.
        m_vdsByName[entered->getName()] = entered;
        m_vdTable[entered->getVDId()] = entered;
        m_vdsById[entered->getVDId()] = std::move(vd);
    }
    // Objects entered while reading took the address the node had then.
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->updateAddress();
    // Comes last so that the device event it raises finds the node with its new address and VDs.
    m_moraeTable.takeContents(table);
}

// Turns plain block attributes under the password ids into SecretAttribute objects with the same
// id, name and value. Absent ids are skipped, and so are attributes of other types.
void Node::protectSecretAttributes(OxaObject& nodeVD)
{
    for (UWord id : secretAttributeIds) {
        if (!nodeVD.hasAttribute(id))
            continue;
        AttributeBase* attribute = nodeVD.getAttribute(id);
        const Attribute<OxaBlock>* plain = dynamic_cast<const Attribute<OxaBlock>*>(attribute);
        // An attribute that is already secret is left alone, so a second call changes nothing.
        if (!plain || dynamic_cast<const SecretAttribute*>(attribute))
            continue;
        auto secret = std::make_unique<SecretAttribute>(id, attribute->getName());
        secret->setValue(plain->getValue());
        // The old attribute must leave before the new one enters under the same id. Holding it in
        // a local keeps it alive until the exchange is done.
        std::unique_ptr<AttributeBase> old = nodeVD.detachAttribute(id);
        nodeVD.addAttributeObject(std::move(secret));
    }
}

// The events go on to the device; a node without one ends the chain.
void Node::onSvChange(VD* vd, OxaObject* object, SVBase* sv, bool changed, const GlobalAddress& source)
{
    if (m_device)
        m_device->onSvChange(vd, object, sv, changed, source);
}

void Node::onAttributeChange(VD* vd, OxaObject* object, UWord attributeId, AttributeBase* attribute,
                             const GlobalAddress& requester)
{
    if (m_device)
        m_device->onAttributeChange(vd, object, attributeId, attribute, requester);
}

void Node::onSvAttributeChange(VD* vd, OxaObject* object, SVBase* sv, UWord code, const GlobalAddress& requester)
{
    if (m_device)
        m_device->onSvAttributeChange(vd, object, sv, code, requester);
}

void Node::onParameterChange(VD* vd, OxaObject* object, ULong daId, ULong parameterId, const DAParameterIndex& index,
                             DAParameterBase* parameter)
{
    if (m_device)
        m_device->onParameterChange(vd, object, daId, parameterId, index, parameter);
}

void Node::onObjectEvent(VD* vd, OxaObject* object, ULong first, ULong second)
{
    if (m_device)
        m_device->onObjectEvent(vd, object, first, second);
}

void Node::onCallbackEnabled(VD* vd, OxaObject* object, ObjectCallback* callback, bool enabled)
{
    if (m_device)
        m_device->onCallbackEnabled(vd, object, callback, enabled, countEnabledCallbacks(object, callback));
}

void Node::onDeviceEvent()
{
    if (m_device)
        m_device->onDeviceEvent();
}

ULong Node::countEnabledCallbacks(OxaObject* object, ObjectCallback* callback)
{
    return object->countEnabledCallbacks(*callback);
}

void Node::visitSvs(SVVisitor& visitor)
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->visitSvs(visitor);
}

// Writes the scene's values while the VDs are inactive, using the requester's rights for each
// lookup and write. A failure stops at that entry; values already written stay, and the exception
// goes on to the caller.
void Node::recallScene(Scene& scene, const GlobalAddress& requester)
{
    setActive(false);
    try {
        for (Scene::value_type& entry : scene) {
            const LocalSVAddress& address = entry.first;
            SVBase* sv = getVD(address.getVdNumber(), requester)
                             ->getObject(address.getObjectId(), requester)
                             ->getSv(address.getSvId(), requester);
            sv->setOxaValue(entry.second, requester, true);
        }
    } catch (...) {
        // The VDs must not stay inactive after a failure, so they are switched on before the
        // exception continues.
        setActive(true);
        throw;
    }
    setActive(true);
}

// The scene's keys choose what is stored and only the values are overwritten. An address that
// cannot be found throws, with the entries before it already updated.
void Node::storeScene(Scene& scene)
{
    for (Scene::value_type& entry : scene) {
        SVBase* sv = getSv(entry.first, m_internal);
        entry.second = sv->getOxaValue(m_internal, true);
    }
}

void Node::setActive(bool active)
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->setActive(active);
}

void Node::tick(ULong elapsedMs)
{
    // VDs get the elapsed time before the request processor does.
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->tick(elapsedMs);
    if (m_processor)
        m_processor->tick(elapsedMs);
}

// The result tells only whether a processor took the request: false means there is none, and true
// says nothing about the outcome of the request.
bool Node::processJsonRPC(Console& console, const OxaString& request)
{
    if (!m_processor)
        return false;
    m_processor->process(console, request);
    return true;
}

void Node::setNodeAddress(UWord nodeAddress)
{
    // Set before the VDs update, because fillAddress() hands out this member.
    m_nodeAddress = nodeAddress;
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->updateAddress();
}

// Gate for the setters that take a requester: it needs the write right on VD 0. A requester who
// cannot see VD 0 gets BadVDException from getVD(); one who sees it but may not write gets
// SecurityException.
void Node::checkNodeWrite(const GlobalAddress& requester) const
{
    if (!getVD(0, requester)->hasAccessRights(requester, OxaObject::RightWriteSv))
        throw SecurityException("user cannot change node");
}

void Node::setNodeAddress(UWord nodeAddress, const GlobalAddress& requester)
{
    // The check comes first, so a refused call changes nothing. The overload without a requester
    // makes no check.
    checkNodeWrite(requester);
    setNodeAddress(nodeAddress);
}

void Node::setActive(bool active, const GlobalAddress& requester)
{
    checkNodeWrite(requester);
    setActive(active);
}

bool Node::addMoraeEntry(UWord recallId, const MoraeTable::Entry& entry, const GlobalAddress& requester)
{
    checkNodeWrite(requester);
    return m_moraeTable.addEntry(recallId, entry);
}

bool Node::removeMoraeEntry(UWord recallId, const MoraeTable::Entry& entry, const GlobalAddress& requester)
{
    checkNodeWrite(requester);
    return m_moraeTable.removeEntry(recallId, entry);
}

void Node::clearMoraeTable(const GlobalAddress& requester)
{
    checkNodeWrite(requester);
    m_moraeTable.clear();
}

void Node::setMoraeKeyType(OxaType keyType, const GlobalAddress& requester)
{
    checkNodeWrite(requester);
    // Entries are not converted: after a switch from UWord to String, write() sends each entry's
    // localRecallString and no longer its number.
    m_moraeTable.setKeyType(keyType);
}

// Takes ownership. If the id is taken, BadVDException is thrown and the new VD is destroyed with
// the parameter, leaving the node unchanged.
void Node::addVD(std::unique_ptr<VD> owned)
{
    VD* vd = owned.get();
    const UByte vdId = vd->getVDId();
    if (m_vdTable[vdId])
        throw BadVDException(vdId);
    m_vdsById[vdId] = std::move(owned);
    // A VD with a name already in use takes over the name entry; the earlier VD is still reachable
    // by id.
    m_vdsByName[vd->getName()] = vd;
    m_vdTable[vdId] = vd;
    vd->setNode(this);
}

void Node::destroyVD(VD* vd)
{
    const UByte vdId = vd->getVDId();
    // Moving the VD into a local keeps it alive to the end of the method, as its name is still
    // needed after its id entry is gone.
    std::unique_ptr<VD> owned = std::move(m_vdsById[vdId]);
    m_vdsById.erase(vdId);
    m_vdTable[vdId] = nullptr;
    const std::map<OxaString, VD*>::iterator byName = m_vdsByName.find(vd->getName());
    // The name may belong to another VD by now: if VDs 3 and 4 share a name and 4 was added later,
    // removing 3 must leave the entry for 4.
    if (byName != m_vdsByName.end() && byName->second == vd)
        m_vdsByName.erase(byName);
}

void Node::removeVD(UByte vdId)
{
    VD* vd = m_vdTable[vdId];
    if (!vd)
        throw BadVDException(vdId);
    // A failure while deleting the objects is held back, so the VD still leaves all indexes before
    // the caller hears of it.
    std::exception_ptr failure;
    try {
        vd->deleteAllObjects();
    } catch (...) {
        failure = std::current_exception();
    }
    destroyVD(vd);
    if (failure)
        std::rethrow_exception(failure);
}

// A VD the requester may not see counts as absent.
bool Node::hasVD(UByte vdId, const GlobalAddress& requester) const
{
    VD* vd = m_vdTable[vdId];
    return vd && vd->hasAccessRights(requester, OxaObject::RightSee);
}

VD* Node::getVD(UByte vdId, const GlobalAddress& requester) const
{
    // A missing VD and a hidden one give the same exception, so the caller cannot tell them apart.
    if (!hasVD(vdId, requester))
        throw BadVDException(vdId);
    return m_vdTable[vdId];
}

VD* Node::getNodeVD() const
{
    return getVD(0, m_internal);
}

// An exact search uses the name index; otherwise every name is compared in lower case and the
// first visible match in index order wins. Finding nothing visible throws BadVDException.
VD* Node::getVDByName(const OxaString& name, const GlobalAddress& requester, bool exact) const
{
    if (exact) {
        const std::map<OxaString, VD*>::const_iterator found = m_vdsByName.find(name);
        if (found != m_vdsByName.end() && found->second->hasAccessRights(requester, OxaObject::RightSee))
            return found->second;
        throw BadVDException(name);
    }
    OxaString wanted = name;
    wanted.toLower();
    for (const std::map<OxaString, VD*>::value_type& entry : m_vdsByName) {
        OxaString candidate = entry.first;
        candidate.toLower();
        // A hidden match does not end the search: with "Main" hidden and "MAIN" visible, looking
        // for "main" returns the second.
        if (candidate == wanted && entry.second->hasAccessRights(requester, OxaObject::RightSee))
            return entry.second;
    }
    throw BadVDException(name);
}

bool Node::hasVDNamed(const OxaString& name, const GlobalAddress& requester, bool exact) const
{
    try {
        getVDByName(name, requester, exact);
        return true;
    } catch (const BadVDException&) {
        // Only a failed search becomes false; other exceptions pass through.
        return false;
    }
}

void Node::listVDs(std::vector<UByte>& target, const GlobalAddress& requester) const
{
    // Earlier contents of the target are dropped. The visible ids then follow in ascending order.
    target.clear();
    for (const std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById) {
        if (entry.second->hasAccessRights(requester, OxaObject::RightSee))
            target.push_back(entry.first);
    }
}

OxaObject* Node::getObject(const LocalObjectAddress& address, const GlobalAddress& requester) const
{
    return getVD(address.getVdNumber(), requester)->getObject(address.getObjectId(), requester);
}

bool Node::hasObject(const LocalObjectAddress& address, const GlobalAddress& requester) const
{
    // hasVD() must come first, because the table slot is null for an unused id.
    return hasVD(address.getVdNumber(), requester)
           && m_vdTable[address.getVdNumber()]->hasObject(address.getObjectId(), requester);
}

SVBase* Node::getSv(const LocalSVAddress& address, const GlobalAddress& requester) const
{
    return getObject(address.getObjectAddress(), requester)->getSv(address.getSvId(), requester);
}

bool Node::hasSv(const LocalSVAddress& address, const GlobalAddress& requester) const
{
    // Testing the object first turns a missing VD or object into false, where getObject() alone
    // would throw.
    return hasObject(address.getObjectAddress(), requester)
           && getObject(address.getObjectAddress(), requester)->hasSv(address.getSvId(), requester);
}

AttributeBase* Node::getAttribute(const LocalAttributeAddress& address, const GlobalAddress& requester) const
{
    // The requester is applied to the VD and object lookup; the attribute lookup itself is not
    // given one.
    return getObject(address.getObjectAddress(), requester)->getAttribute(address.getAttributeId());
}

// Asks with the internal address, so the answer does not depend on a requester: it can be true
// where getAttribute() throws for someone who may not see the VD.
bool Node::hasAttribute(const LocalAttributeAddress& address) const
{
    return hasObject(address.getObjectAddress(), m_internal)
           && getObject(address.getObjectAddress(), m_internal)->hasAttribute(address.getAttributeId());
}

bool Node::hasDA(const LocalDAAddress& address) const
{
    // The parameter id field of the address carries the id of the device abstraction here.
    return hasObject(address.getObjectAddress(), m_internal)
           && getObject(address.getObjectAddress(), m_internal)->hasDA(address.getParameterId());
}

DeviceAbstraction* Node::getDA(const LocalDAAddress& address) const
{
    // Makes no test of its own, so a VD that does not exist ends in BadVDException; hasDA()
    // answers false for it.
    return getObject(address.getObjectAddress(), m_internal)->getDA(address.getParameterId());
}

void Node::setAllSvsEnabled(bool enabled, bool recursive)
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        enableSvs(entry.second.get(), enabled, recursive, m_internal);
}

// Empties the VDs but keeps them in the node. An exception from one VD ends the loop, so the VDs
// after it keep their objects.
void Node::deleteAllObjects()
{
    for (std::map<UByte, std::unique_ptr<VD>>::value_type& entry : m_vdsById)
        entry.second->deleteAllObjects();
}

} // namespace Kst
