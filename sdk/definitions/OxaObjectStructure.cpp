/*
 * Turns a tree of definition members into the contents of a live object, and streams that tree
 * along with SVs and attributes. populate() attaches the object, numbers the tree and starts the
 * expansion, during which members call back into the creation operations, often as a begin call,
 * the children and an end call. Between the two, flags and current ids record which SV, DA, port
 * or attribute is open, and that state decides where properties, enum texts and attribute values
 * go. Streamed SVs and attributes refer to their definitions by tree index, so the tree must be
 * numbered before they are read.
 */
#include "definitions/OxaObjectStructure.h"

#include "abstractions/DAParameterIndex.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionFactory.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "base/NestingGuard.h"
#include "base/ReaderLimits.h"
#include "definitions/AttributeDefinitionBase.h"
#include "definitions/AttributeValueDefinition.h"
#include "definitions/BindingDefinition.h"
#include "definitions/DAParameterValueDefinitionBase.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberInfo.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/SVDefinition.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "statevars/Attribute.h"
#include "statevars/IAttributeDefinition.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaMemoryStream.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace Kst {

namespace {

// A design setting of a DA that borrows a DA of that name instead.
const char* const ReferenceProperty = "ref";

// The design's settings for a DA: by its composed name, else by its id.
const PropertyMap& daSettingsOf(const OxaObjectSettings* settings, int daId, const OxaString& name)
{
    // Allocated once and never freed, so the returned reference stays valid for the life of the
    // program.
    static const PropertyMap* const none = new PropertyMap();
    if (!settings)
        return *none;
    const PropertyMap& byName = settings->getDASettings(name);
    // A name entry without properties counts as no entry, and the id is tried instead.
    return byName.empty() ? settings->getDASettings(static_cast<ULong>(daId)) : byName;
}

} // namespace

OxaObjectStructure::OxaObjectStructure() = default;

OxaObjectStructure::~OxaObjectStructure() = default;

ScriptVariableContext* OxaObjectStructure::getParentContext()
{
    return owner();
}

// Searches the children in turn, and the first one that knows the id fills in info. An id for
// which the owner holds no SV is refused before the search, as is every id while no owner is
// attached.
bool OxaObjectStructure::getMemberInfo(UWord svId, MemberInfo& info)
{
    if (!owner() || !owner()->hasSv(svId, InternalAddress()))
        return false;
    for (StructureMember* child : getChildren()) {
        if (child->getMemberInfo(svId, info))
            return true;
    }
    return false;
}

// Works on the definitions alone and does not ask the owner, so the id found may belong to an SV
// that was not created. getSvId() adds that check.
bool OxaObjectStructure::getIdFromName(const OxaString& name, int& id)
{
    for (StructureMember* child : getChildren()) {
        if (child->getIdFromName(name, id))
            return true;
    }
    return false;
}

// The evaluate flag is ignored: the root always expands its children.
void OxaObjectStructure::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool)
{
    instantiateChildren(structure, ids, info);
}

int OxaObjectStructure::getType() const
{
    return MemberType::Structure;
}

void OxaObjectStructure::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeUByte(m_compactNames ? 1 : 0);
}

void OxaObjectStructure::read(OxaStream& stream)
{
    readBase(stream);
    // Any non-zero byte turns compact names on. Nothing else changes the flag from its default of
    // false.
    m_compactNames = stream.readUByte() != 0;
}

std::unique_ptr<OxaObjectStructureBase> OxaObjectStructure::cloneBase() const
{
    return clone();
}

// Copies go through the stream form, so every member carries all its fields.
std::unique_ptr<OxaObjectStructure> OxaObjectStructure::clone() const
{
    // Owner, factory, settings and the open-member state are not written by this class, so the
    // copy starts with its own defaults for them.
    OxaMemoryStream stream(100);
    write(stream);
    auto copy = std::make_unique<OxaObjectStructure>();
    copy->read(stream);
    return copy;
}

// Both records of the owner must change together: the creation operations go through getOwner(),
// while the name lookups and the script context go through owner().
void OxaObjectStructure::attach(OxaObject* object)
{
    setOwner(object);
    m_ownerForScripts = object;
}

namespace {

// The expansion under way on this thread: objects nested in it (a member
// object expands while its parent does) and members counted over all of them.
thread_local int expansionDepth = 0;
thread_local std::uint32_t expandedMembers = 0;

} // namespace

// Counts first and compares afterwards, so the member that reaches the limit still passes. With a
// limit of 1000, call 1000 would succeed and call 1001 would raise.
void OxaObjectStructure::countExpandedMember()
{
    if (++expandedMembers > ReaderLimits::MaxExpandedMembers)
        throw KstException("Class structure expands to more than " + std::to_string(ReaderLimits::MaxExpandedMembers)
                           + " members");
}

void OxaObjectStructure::populate(OxaObject* object, DeviceAbstractionFactory* factory, const LocalObjectAddress&,
                                  OxaObjectSettings* settings, DeviceDATable* deviceDAs)
{
    const NestingGuard nesting(expansionDepth, ReaderLimits::MaxNesting, "Objects");
    // Only the outermost object restarts the count. An object populated while its parent still
    // expands has a depth of 2 or more and adds to the same total, so the limit covers the whole
    // nest and not each object separately.
    if (expansionDepth == 1)
        expandedMembers = 0;
    attach(object);
    m_daFactory = factory;
    m_settings = settings;
    m_deviceDAs = deviceDAs;
    // Bit n of the settings' mask leaves out the members of type code n + 3.
    m_excludedKinds = settings ? static_cast<ULong>(settings->getPropertyMask().to_ulong()) : 0;
    // Counting starts at 1; writeSv() uses 0 for an SV that has no definition.
    int counter = 1;
    assignIndex(object, counter);
    MemberInfo info;
    MemberIds ids;
    try {
        instantiate(*this, ids, info, true);
    } catch (KstException& failure) {
        // The settings belong to the caller and may be gone once it unwinds.
        m_settings = nullptr;
        // The bare throw passes on the same exception object, so its type and the context gathered
        // by nested expansions are kept on the way out.
        failure.addContext(getLocation());
        throw;
    }
    // The settings are borrowed for the expansion only, and getInstantiationContext() returns null
    // from here on.
    m_settings = nullptr;
}

// With compact names createSv() adds SVs without a name, so the name is rebuilt here from the
// naming levels in the tree. Otherwise the caller's string is left as it was.
void OxaObjectStructure::getSvName(UWord svId, OxaString& name)
{
    if (!m_compactNames)
        return;
    MemberInfo info;
    getMemberInfo(svId, info);
    info.composeName(name);
}

UWord OxaObjectStructure::getSvId(const OxaString& name)
{
    int id = 0;
    // A name can match a definition whose SV was not created, for instance because a condition was
    // false, so the owner must confirm the id. Without compact names every call ends in
    // BadSVException.
    if (m_compactNames && getIdFromName(name, id) && owner()
        && owner()->hasSv(static_cast<UWord>(id), InternalAddress()))
        return static_cast<UWord>(id);
    throw BadSVException(name);
}

// A true result means that a definition matches the name. It does not promise that getSvId()
// succeeds, since the owner is not asked here.
bool OxaObjectStructure::hasSvName(const OxaString& name)
{
    int id = 0;
    return m_compactNames && getIdFromName(name, id);
}

// The stream form is definition index, SV id, then the SV's own data; readSv() depends on this
// order.
void OxaObjectStructure::writeSv(OxaStream& stream, SVBase& sv)
{
    ISVDefinitionBase* definition = definitionOf(sv);
    stream.writeULong(static_cast<ULong>(definition ? definition->getIndex() : 0));
    stream.writeUWord(sv.getId());
    sv.write(stream);
}

std::unique_ptr<SVBase> OxaObjectStructure::readSv(OxaStream& stream)
{
    const int index = static_cast<int>(stream.readULong());
    const UWord svId = stream.readUWord();
    // The cast yields null both for an index that matches no member and for one that belongs to
    // another kind of member, so either case ends in the exception below.
    SVDefinitionBase* definition = dynamic_cast<SVDefinitionBase*>(findByIndex(index));
    if (!definition)
        throw KstException("Serialization error : SV definition not found.");
    // The definition makes the SV object first, because the SV's own read() has to take the rest
    // of the stream.
    std::unique_ptr<SVBase> sv = definition->createSV(svId);
    sv->read(stream);
    return sv;
}

void OxaObjectStructure::writeAttribute(OxaStream& stream, const AttributeBase& attribute) const
{
    const IAttributeDefinition* definition = attribute.getDefinition();
    if (!definition) {
        // The leading byte selects the form. After 0 come the type byte and the attribute's data;
        // after 1 come the definition index, the attribute id and the data.
        stream.writeUByte(0);
        stream.writeUByte(static_cast<UByte>(attribute.getType()));
        attribute.write(stream);
        return;
    }
    stream.writeUByte(1);
    stream.writeULong(static_cast<ULong>(definition->getIndex()));
    stream.writeUWord(attribute.getId());
    attribute.write(stream);
}

std::unique_ptr<AttributeBase> OxaObjectStructure::readAttribute(OxaStream& stream)
{
    // The free function continues at the type byte. Without the Kst:: qualifier the name would
    // find this member function and call it again.
    if (stream.readUByte() == 0)
        return Kst::readAttribute(stream);
    const int index = static_cast<int>(stream.readULong());
    // Older streams carry no id: the attribute then has its definition's.
    const bool hasId = stream.getProperty(OxaStream::PropertyFormatVersion) >= 9;
    // Reading an id from a format 8 stream would consume the start of the attribute's own data, so
    // there the stream position stays right after the index.
    const UWord storedId = hasId ? stream.readUWord() : 0;
    AttributeDefinitionBase* definition = dynamic_cast<AttributeDefinitionBase*>(findByIndex(index));
    if (!definition)
        throw KstException("Serialization error : Attribute definition not found.");
    std::unique_ptr<AttributeBase> attribute = definition->createAttribute(hasId ? storedId : definition->getId(), "");
    attribute->read(stream);
    return attribute;
}

void OxaObjectStructure::writeTo(OxaStream& stream) const
{
    write(stream);
}

// Restores the tree without expanding it, so no members are created in the object here. The tree
// is numbered again as in populate(), which lets the indices stored with SVs and attributes find
// their definitions as long as the member order is unchanged.
void OxaObjectStructure::readAndAttach(OxaStream& stream, OxaObject* object)
{
    read(stream);
    attach(object);
    int counter = 1;
    assignIndex(object, counter);
    m_settings = nullptr;
}

void OxaObjectStructure::createSv(bool begin, UWord svId, const OxaString& name, const OxaString& alias,
                                  SVDefinitionBase& definition, MemberInfo& info)
{
    OxaObject* object = getOwner();
    if (begin) {
        m_inSv = true;
        // Enum texts left from an earlier member must not end up in this SV's list.
        m_pendingList.clear();
        std::unique_ptr<SVBase> sv =
            m_compactNames ? definition.createSV(svId) : definition.createSV(svId, name, alias);
        // The pointer is taken before the move, since sv is empty once the object owns it.
        SVBase* added = sv.get();
        if (m_compactNames) {
            object->addSv(std::move(sv));
        } else {
            object->addSv(std::move(sv), name);
            if (!alias.empty())
                object->addSvAlias(added, alias);
        }
        addSvToOpenPort(*added);
        added->setChannelIndex(static_cast<ULong>(info.getChannelIndex()));
        added->setBandIndex(static_cast<ULong>(info.getBandIndex()));
        added->setSlotIndex(static_cast<ULong>(info.getSlotIndex()));
        added->setNumberIndex(static_cast<ULong>(info.getNumberIndex()));
        // Remembered so that attribute values expanded inside the SV can find it again by id.
        m_currentSvId = svId;
        return;
    }

    m_inSv = false;
    SVBase* sv = object->getSv(svId, InternalAddress());
    // The children have delivered their enum texts by now. If they added "Off" and "On" and the
    // definition has no list yet, the definition takes these two entries and then applies its list
    // to the SV. A definition that already has a list keeps it, and the pending texts are only
    // passed along.
    if (!m_pendingList.empty() || definition.hasEnumList()) {
        if (!definition.hasEnumList())
            definition.setEnumList(m_pendingList);
        definition.applyEnumList(*sv, m_pendingList);
        m_pendingList.clear();
    }
    if (m_settings) {
        OxaValue stored;
        // Runs after the children and the enum list, so a stored value replaces what they set. The
        // id is tried first, and the name counts only if nothing is stored under the id.
        if (m_settings->getSvValue(svId, stored) || m_settings->getSvValue(name, stored))
            sv->setOxaValue(stored, InternalAddress(), true);
    }
}

// Looks for the DA in the owner first and then climbs parent by parent, so the nearest object with
// that name wins. Returns null when the chain ends without a match.
DeviceAbstraction* OxaObjectStructure::findDAInAncestors(const OxaString& name) const
{
    for (OxaObject* object = owner(); object;) {
        if (object->hasDAName(name))
            return object->getDAByName(name);
        OxaObject* parent = nullptr;
        // An object whose parent cannot be obtained raises here; it is treated as the top of the
        // chain, leaving parent null.
        try {
            parent = object->getParent();
        } catch (const KstException&) {
        }
        // A virtual device is its own parent: the walk ends there.
        object = parent == object ? nullptr : parent;
    }
    return nullptr;
}

// Enters a DA found by name under a second id and name, as a plain pointer without handing over
// ownership. A name that is not found adds nothing and raises nothing.
void OxaObjectStructure::referenceDA(int daId, const OxaString& name, const OxaString& referencedName, StructureMember&)
{
    if (DeviceAbstraction* da = findDAInAncestors(referencedName))
        getOwner()->addDA(static_cast<ULong>(daId), name, da);
}

// The nested object takes the first id after its owner's that its virtual
// device does not hold yet.
void OxaObjectStructure::createChildObject(bool begin, const OxaString& name, OxaObjectDefinition& definition)
{
    // The begin call only sets the flag, and the object itself is made in the end call.
    m_inObject = begin;
    if (begin)
        return;
    OxaObject* object = getOwner();
    VD* vd = nullptr;
    // The search starts at the owner itself, which may already be the virtual device, and stops at
    // the first one met on the way up.
    for (OxaObject* level = object; level && !vd;) {
        vd = dynamic_cast<VD*>(level);
        OxaObject* parent = level->getParent();
        level = parent == level ? nullptr : parent;
    }
    if (!vd)
        throw BadObjectException(static_cast<Long>(object->getId()));
    // If the owner has id 16 and the virtual device already holds 17 and 18, the child gets 19.
    ULong childId = object->getId() + 1;
    while (vd->hasObject(childId, InternalAddress()))
        ++childId;
    std::unique_ptr<OxaObject> child = OxaObjectFactory::createObject(childId, definition.getClassId(), name, true);
    OxaObject* added = child.get();
    // The child joins its parent before init(), because DA names looked up while it expands are
    // searched through getParent().
    object->addChild(std::move(child));
    // The child's own structure populates it with its defaults.
    added->init(OxaObjectSettings());
}

void OxaObjectStructure::addEnumItem(const OxaString& text, EnumDefinition&)
{
    // The list serves SVs and attributes alike. Their begin call empties it and their end call
    // uses it up.
    m_pendingList.push_back(text);
}

// ---- Device abstractions, parameter values, bindings, properties ----

void OxaObjectStructure::createDA(bool begin, int daId, const OxaString& name, DeviceAbstractionDefinition& definition)
{
    OxaObject* object = getOwner();
    const PropertyMap& properties = daSettingsOf(m_settings, daId, name);
    // Looked up in the begin and the end call alike, so that the end call can tell a borrowed DA
    // from one that was opened.
    const auto reference = properties.find(ReferenceProperty);
    const ULong id = static_cast<ULong>(daId);

    if (!begin) {
        // A borrowed DA was never opened and keeps its sizes.
        if (reference != properties.end())
            return;
        m_inDA = false;
        m_currentDAId = 0;
        // Sizes are applied only now because the children can still change the DA's properties
        // through setProperty() while it is open.
        object->getDA(id)->applyDimensionProperties();
        return;
    }

    if (reference != properties.end()) {
        const OxaString referencedName = reference->second.toString();
        if (DeviceAbstraction* da = findDAInAncestors(referencedName)) {
            object->addDA(id, name, da);
        } else {
            // Later members that use the name fail far from here: say where it came from.
            std::ostringstream text;
            text << "Device abstraction reference not resolved: " << name << " -> \"" << referencedName << "\"";
            if (!definition.getLocation().empty())
                text << ' ' << definition.getLocation();
            objectOutput(ObjectOutputHandler::XMLCategory, 0, text.str());
        }
        return;
    }

    // A DA already present in the device table for this object address and id is used before a new
    // one is made.
    DeviceAbstraction* existing = nullptr;
    if (m_deviceDAs) {
        const auto found = m_deviceDAs->find(LocalDAAddress(object->getAddress(), id));
        if (found != m_deviceDAs->end())
            existing = found->second.get();
    }
    // The table keeps ownership, so the object receives a plain pointer. Parent, name and
    // properties are set again to fit the object being populated.
    if (existing) {
        existing->setParentPO(object);
        existing->setName(name);
        existing->setProperties(properties);
        object->addDA(id, name, existing);
    } else if (m_daFactory) {
        // A non-zero interface number decides which DA is made; with 0 the type name is used.
        std::unique_ptr<DeviceAbstraction> da =
            definition.getInterfaceNumber() != 0
                ? m_daFactory->createDeviceAbstraction(definition.getInterfaceNumber(), id, name, &definition, object,
                                                       &properties)
                : m_daFactory->createDeviceAbstractionByTypeName(definition.getTypeName(), id, name, &definition,
                                                                 object, &properties);
        da->setParentPO(object);
        da->mergeProperties(properties);
        // Moving comes last, since da can no longer be used for the calls above once the object
        // owns it.
        object->addDA(id, name, std::move(da));
    }
    m_inDA = true;
    m_currentDAId = daId;
}

// The DA translates the parameter name into its own id. It must already be in the object, whether
// created there or borrowed.
void OxaObjectStructure::setDAParameterValue(int daId, const DAParameterIndex& index,
                                             DAParameterValueDefinitionBase& definition)
{
    DeviceAbstraction* da = getOwner()->getDA(static_cast<ULong>(daId));
    definition.apply(*da, da->getParameterId(definition.getParameterName()), index);
}

void OxaObjectStructure::createBinding(UWord svId, int daId, const DAParameterIndex& index,
                                       BindingDefinition& definition)
{
    getOwner()->bindSvByParameterName(svId, static_cast<ULong>(daId), definition.getParameterName(),
                                      definition.getScript(), definition.isRawCopy(), definition.isOnChange(), index);
}

// Sends the property to whatever is open, testing the DA first, then input, output and attribute,
// and last the object itself. A property set in a DA inside an input port therefore goes to the DA
// and not to the port.
void OxaObjectStructure::setProperty(const OxaString& name, const OxaValue& value, StructureMember&)
{
    OxaObject* object = getOwner();
    if (m_inDA)
        object->getDA(static_cast<ULong>(m_currentDAId))->setProperty(name, value);
    else if (m_inInput)
        object->getInputPort(m_currentPortName).setProperty(name, value);
    else if (m_inOutput)
        object->getOutputPort(m_currentPortName).setProperty(name, value);
    else if (m_inAttribute)
        object->getAttribute(static_cast<UWord>(m_currentAttributeId))->setAttributeValue(name, value);
    else
        object->setProperty(name, value);
}

// ---- Ports, layouts, attributes ----

void OxaObjectStructure::createInput(bool begin, const OxaString& name, InputDefinition& definition)
{
    // The port is added in the begin call, so it exists when SVs inside it are created; the end
    // call only clears the flag.
    m_inInput = begin;
    if (!begin)
        return;
    m_currentPortName = name;
    getOwner()->addInputPort(OxaObjectPort(name, definition.getPortType(), &definition));
}

void OxaObjectStructure::createOutput(bool begin, const OxaString& name, OutputDefinition& definition)
{
    m_inOutput = begin;
    if (!begin)
        return;
    // Inputs and outputs share this name, and the two flags tell which kind of port it refers to.
    m_currentPortName = name;
    getOwner()->addOutputPort(OxaObjectPort(name, definition.getPortType(), &definition));
}

// An SV created inside a port belongs to it, one SV per control law.
void OxaObjectStructure::addSvToOpenPort(SVBase& sv)
{
    if (m_inInput)
        getOwner()->getInputPort(m_currentPortName).addSv(sv.getId(), sv.getControlLawId());
    else if (m_inOutput)
        getOwner()->getOutputPort(m_currentPortName).addSv(sv.getId(), sv.getControlLawId());
}

// The layout collects its elements and goes to the object whole; the object
// wires it only when its wires are resolved.
void OxaObjectStructure::createLayout(bool begin, LayoutDefinition& definition)
{
    // Starting from a new layout drops the elements collected for the one before.
    if (begin)
        m_layout = DALayout(static_cast<int>(definition.getLayoutType()));
    else
        getOwner()->addLayout(m_layout);
}

void OxaObjectStructure::addFromInput(const OxaString& name, StructureMember& member)
{
    // A port element has no parameter index, so a default one fills the argument.
    m_layout.addElement(name, member, DAParameterIndex());
}

void OxaObjectStructure::addToOutput(const OxaString& name, StructureMember& member)
{
    m_layout.addElement(name, member, DAParameterIndex());
}

void OxaObjectStructure::addLayoutDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index)
{
    m_layout.addElement(name, member, index);
}

void OxaObjectStructure::addToDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index)
{
    m_layout.addElement(name, member, index);
}

void OxaObjectStructure::addFromDA(const OxaString& name, StructureMember& member, const DAParameterIndex& index)
{
    m_layout.addElement(name, member, index);
}

// The attribute is handed to the object in the begin call and gets its enum list in the end call,
// when the children have added their texts. In between, setProperty() can reach it through
// m_currentAttributeId.
void OxaObjectStructure::createAttribute(bool begin, UWord attributeId, const OxaString& name,
                                         AttributeDefinitionBase& definition)
{
    OxaObject* object = getOwner();
    if (begin) {
        m_pendingList.clear();
        m_inAttribute = true;
        std::unique_ptr<AttributeBase> attribute = definition.createAttribute(attributeId, name);
        m_currentAttributeId = attributeId;
        if (m_settings)
            object->addAttribute(std::move(attribute), *m_settings);
        else
            object->addAttributeObject(std::move(attribute));
        return;
    }
    m_inAttribute = false;
    // Set without a test, so an attribute whose children added no texts gets an empty list.
    object->getAttribute(attributeId)->setEnumList(m_pendingList);
    m_pendingList.clear();
}

namespace {

// Sets one attribute of the open SV by name from a number or a text; an SV or
// attribute that is not there is no error.
template <class Assign>
void setOpenSvAttribute(OxaObject& object, int svId, const OxaString& name, Assign assign)
{
    const InternalAddress source;
    try {
        SVBase* sv = object.getSv(static_cast<UWord>(svId), source);
        // The current value is fetched, changed in place by assign and written back. Only a
        // missing SV or attribute is ignored; other exceptions reach the caller.
        OxaValue value = sv->getAttributeByName(name);
        assign(value);
        sv->setAttributeByName(name, value, source);
    } catch (const BadSVException&) {
    } catch (const BadAttributeException&) {
    }
}

} // namespace

// Does nothing unless an SV is open, because the target is found through m_currentSvId.
void OxaObjectStructure::setAttributeValueNumber(double value, AttributeValueDefinition& definition)
{
    if (!m_inSv)
        return;
    setOpenSvAttribute(*getOwner(), m_currentSvId, definition.getName(),
                       [value](OxaValue& target) { target.fromDouble(value); });
}

void OxaObjectStructure::setAttributeValueText(const OxaString& text, AttributeValueDefinition& definition)
{
    if (!m_inSv)
        return;
    // Capturing the text by reference is enough, as the lambda runs before this call returns.
    setOpenSvAttribute(*getOwner(), m_currentSvId, definition.getName(),
                       [&text](OxaValue& target) { target.fromString(text); });
}

} // namespace Kst
