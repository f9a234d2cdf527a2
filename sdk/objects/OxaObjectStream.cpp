/*
 * Writes an object with everything below it to a stream and rebuilds it from one. Both directions
 * pass through the same sections in the same order, and children are nested as whole records, so
 * both recurse. The order matters when reading: the structure must exist before the attributes,
 * SVs, definitions and ports that are read with its help, and the device abstractions must be in
 * place before the bindings that name them. Children are held aside and enter the indexes in the
 * last step, either all of them or none.
 */
#include "objects/OxaObject.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/BindingCallback.h"
#include "objects/Device.h"
#include "objects/OxaObjectFactory.h"
#include "objects/SVBindingInfo.h"
#include "values/OxaStream.h"

#include <memory>
#include <vector>

namespace Kst {

void OxaObject::write(OxaStream& stream)
{
    stream.writeUWord(m_classId);
    stream.writeULong(m_id);
    stream.writeString(m_name);
    // An object made without a structure is written with an empty one.
    OxaObjectStructure empty;
    auto* structure = dynamic_cast<OxaObjectStructure*>(m_structure.get());
    if (!structure)
        structure = &empty;
    structure->writeTo(stream);

    stream.writeULong(static_cast<ULong>(m_attributes.size()));
    for (auto& entry : m_attributes)
        structure->writeAttribute(stream, *entry.second);

    stream.writeULong(static_cast<ULong>(m_svs.size()));
    for (auto& entry : m_svs)
        structure->writeSv(stream, *entry.second);

    stream.writeULong(static_cast<ULong>(m_svNames.size()));
    for (auto& entry : m_svNames) {
        stream.writeString(entry.first);
        stream.writeUWord(entry.second);
    }
    stream.writeULong(static_cast<ULong>(m_daNames.size()));
    for (auto& entry : m_daNames) {
        stream.writeString(entry.first);
        stream.writeULong(entry.second);
    }
    // All device abstractions are listed by id, name and address, and the owned ones are counted
    // on the way, since their number must precede the second list. With 5 entries of which 2 are
    // owned, 5 short entries are followed by 2 full ones.
    stream.writeULong(static_cast<ULong>(m_das.size()));
    ULong owned = 0;
    for (auto& entry : m_das) {
        stream.writeULong(entry.first);
        stream.writeString(entry.second->getName());
        stream << entry.second->getAddress();
        if (entry.second->isOwnedBy(this))
            ++owned;
    }
    stream.writeULong(owned);
    for (auto& entry : m_das) {
        DeviceAbstraction* da = entry.second;
        if (!da->isOwnedBy(this))
            continue;
        stream.writeULong(entry.first);
        // The definition is stored as its index in the structure, after a byte that tells whether
        // there is one.
        DeviceAbstractionDefinition* definition = da->getDefinition();
        stream.writeByte(definition ? 1 : 0);
        if (definition)
            stream.writeULong(static_cast<ULong>(definition->getIndex()));
        da->write(stream);
    }

    stream.writeULong(static_cast<ULong>(m_bindings.size()));
    for (const std::unique_ptr<BindingCallback>& binding : m_bindings)
        binding->getBinding().getInfo().write(stream);

    // The count must leave out the same entry as the loop below, or the reader would expect one
    // child too many. Writing the object's own entry would also recurse without end.
    ULong children = 0;
    for (auto& entry : m_childrenById)
        children += isSelf(entry.second) ? 0 : 1;
    stream.writeULong(children);
    for (auto& entry : m_childrenById) {
        if (isSelf(entry.second))
            continue;
        // The child's record starts with the class id too, but the reader needs it beforehand to
        // create an object of the right class.
        stream.writeUWord(entry.second->getClassId());
        entry.second->write(stream);
    }

    stream.writeULong(static_cast<ULong>(m_inputPorts.size()));
    for (const OxaObjectPort& port : m_inputPorts)
        port.write(stream);
    stream.writeULong(static_cast<ULong>(m_outputPorts.size()));
    for (const OxaObjectPort& port : m_outputPorts)
        port.write(stream);
    writePropertyMap(stream, m_properties);
    stream.writeULong(static_cast<ULong>(m_wires.size()));
    for (const Wire& wire : m_wires)
        wire.write(stream);
    m_accessTable.write(stream);
    stream << m_address;
}

void OxaObject::read(OxaStream& stream)
{
    readWithDevice(stream, getDevice());
}

// The device may be null: listed device abstractions are then skipped and children come from the
// factory instead of the device.
void OxaObject::readWithDevice(OxaStream& stream, Device* device)
{
    // Objects of a record open around the one being read, on this thread.
    static thread_local int depth = 0;
    const NestingGuard nesting(depth, ReaderLimits::MaxNesting, "Objects");
    const ULong version = stream.getProperty(OxaStream::PropertyFormatVersion);
    m_classId = stream.readUWord();
    m_id = stream.readULong();
    stream.readString(m_name);

    // The class id read above selects the structure, which then reads its own part of the record.
    m_structure = OxaObjectFactory::createStructure(m_classId);
    m_structure->readAndAttach(stream, this);
    auto* structure = dynamic_cast<OxaObjectStructure*>(m_structure.get());

    ULong count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        addAttributeObject(structure->readAttribute(stream));
    }

    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        std::unique_ptr<SVBase> sv = m_structure->readSv(stream);
        const UWord svId = sv->getId();
        m_svs[svId] = std::move(sv);
    }
    // The SV map has changed, so anything cached from it is out of date.
    m_svCacheValid = false;

    m_svNames.clear();
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        OxaString name;
        stream.readString(name);
        m_svNames[name] = stream.readUWord();
    }
    m_daNames.clear();
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        OxaString name;
        stream.readString(name);
        m_daNames[name] = stream.readULong();
    }

    // Links device abstractions that the device already holds, found by address. The entry is read
    // in full before the device is checked, so the stream stays in step when there is none. An
    // address the device does not know is passed over, and the name used is the device's, not the
    // one in the stream.
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        const ULong daId = stream.readULong();
        OxaString name;
        stream.readString(name);
        LocalDAAddress address;
        stream >> address;
        if (!device)
            continue;
        auto found = device->getDeviceAbstractions().find(address);
        if (found != device->getDeviceAbstractions().end())
            addDA(daId, found->second->getName(), found->second.get());
    }

    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        const ULong daId = stream.readULong();
        DeviceAbstractionDefinition* definition = nullptr;
        if (stream.readByte() != 0) {
            const int index = static_cast<int>(stream.readULong());
            // An index that leads to no DA definition, or an object whose structure is of another
            // type, ends the read with an exception.
            definition =
                structure ? dynamic_cast<DeviceAbstractionDefinition*>(structure->findByIndex(index)) : nullptr;
            if (!definition)
                throw KstException("Serialization error : DA definition not found.");
        }
        auto da = std::make_unique<DeviceAbstraction>(daId, definition);
        da->read(stream);
        // The plain pointer is taken first, because da is empty once ownership has moved into
        // addDA.
        DeviceAbstraction* entered = da.get();
        addDA(daId, entered->getName(), std::move(da));
        entered->setParentPO(this);
    }

    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        SVBindingInfo info;
        info.read(stream);
        // A binding is dropped when its device abstraction was not entered above, for example
        // because no device was given.
        if (m_das.count(info.getDAId()))
            bindSv(info.getSvId(), info.getDAId(), info.getParameterId(), info.getScript(), info.isRawCopy(),
                   info.isOnChange(), info.getIndex());
    }

    // The children are read aside: nothing enters an index above this object
    // before the whole record has been read.
    std::vector<std::unique_ptr<OxaObject>> children;
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        const UWord classId = stream.readUWord();
        std::unique_ptr<OxaObject> child =
            device ? device->createObject(classId) : OxaObjectFactory::createEmptyObject(classId);
        // The child knows its parent while being read but is not yet in the parent's index.
        // isInTree() on the child therefore returns false, and its own children are not announced
        // yet.
        child->setParent(this);
        child->readWithDevice(stream, device);
        children.push_back(std::move(child));
    }

    refreshDeviceAbstractions(false);

    m_inputPorts.clear();
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        OxaObjectPort port;
        port.read(stream, *m_structure);
        m_inputPorts.push_back(port);
    }
    m_outputPorts.clear();
    count = stream.readULong();
    for (ULong i = 0; i < count; ++i) {
        OxaObjectPort port;
        port.read(stream, *m_structure);
        m_outputPorts.push_back(port);
    }
    // Later sections depend on the format version: up to 3 the record ends with the ports, 4 and 5
    // add the properties, 6 and 7 also the wires, and 8 onwards the access table and the address.
    // A member whose section is absent keeps its value.
    if (version > 3)
        readPropertyMap(stream, m_properties);
    if (version > 5) {
        count = stream.readULong();
        for (ULong i = 0; i < count; ++i) {
            Wire wire;
            wire.read(stream);
            m_wires.push_back(wire);
        }
    }
    if (version >= 8) {
        m_accessTable.read(stream);
        stream >> m_address;
    }
    // Comes last, so that a failure while reading any earlier section leaves no child in the
    // indexes.
    enterReadChildren(children);
}

// Climbs from parent to parent until it meets an object that keeps an object index. A missing
// parent on the way means the object is not in the tree; an object that is its own parent counts
// as in it.
bool OxaObject::isInTree() const
{
    const OxaObject* object = this;
    while (!object->keepsObjectIndex()) {
        const OxaObject* parent = object->m_parent;
        if (!parent)
            return false;
        if (parent == object)
            return true;
        // Having a parent is not enough: the parent must hold this very object under its id, which
        // is not yet so for one being read aside.
        const auto held = parent->m_childrenById.find(object->m_id);
        if (held == parent->m_childrenById.end() || held->second != object)
            return false;
        object = parent;
    }
    return true;
}

// Works in two phases: the children are first indexed by plain pointer while the vector still owns
// them, and ownership moves only after all were accepted. If the third of three repeats an id, the
// first two are taken out again and the exception goes on to the caller.
void OxaObject::enterReadChildren(std::vector<std::unique_ptr<OxaObject>>& children)
{
    // An object read aside is indexed with all that is below it when it is
    // added to the tree.
    const bool inTree = isInTree();
    std::size_t entered = 0;
    try {
        for (; entered < children.size(); ++entered) {
            OxaObject* child = children[entered].get();
            // An id or a name given twice would leave an object without an owner.
            if (m_childrenById.count(child->getId()))
                throw BadObjectException(static_cast<Long>(child->getId()));
            if (m_childrenByName.count(child->getName()))
                throw BadObjectException(child->getName());
            m_childrenById[child->getId()] = child;
            m_childrenByName[child->getName()] = child;
            try {
                if (inTree)
                    onChildAdded(child);
            } catch (...) {
                // This child is undone here because entered has not been advanced yet, so the
                // outer handler covers only those before it.
                m_childrenById.erase(child->getId());
                m_childrenByName.erase(child->getName());
                throw;
            }
        }
    } catch (...) {
        // A refused child: the ones entered before it leave every index again,
        // and all of them are destroyed with the vector.
        while (entered > 0) {
            // Runs backwards: with entered at 2, positions 1 and 0 are undone.
            OxaObject* child = children[--entered].get();
            m_childrenById.erase(child->getId());
            m_childrenByName.erase(child->getName());
            if (inTree)
                onChildRemoved(child);
        }
        throw;
    }
    for (std::unique_ptr<OxaObject>& child : children) {
        // The key is taken before the move, which leaves child empty.
        const OxaObject* key = child.get();
        m_children[key] = std::move(child);
    }
}

// The new id and name are set after reading, since the read fills both from the record. The object
// address is a local copy, so it has to be put back into m_address to keep the id there in step.
// Children keep the ids they were written with.
void OxaObject::readAsCopy(OxaStream& stream, ULong newId, const OxaString& newName, Device* device)
{
    readWithDevice(stream, device);
    m_id = newId;
    LocalObjectAddress object = m_address.getObjectAddress();
    object.setObjectId(newId);
    m_address.setObjectAddress(object);
    m_name = newName;
}

} // namespace Kst
