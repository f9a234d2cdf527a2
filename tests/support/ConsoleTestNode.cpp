/*
 * Builds a complete little device in the constructor: control laws, users, the node's VD, a preset
 * with nested objects, the rights of two users, and last the activation. Each object is described
 * by a structure of SV definitions, handed to its parent and then initialized. The accessors give
 * out plain pointers into that tree, while sv() and raw() look SVs up by name with an internal
 * address instead of a user's.
 */
#include "support/ConsoleTestNode.h"

#include "addresses/InternalAddress.h"
#include "definitions/EnumDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"
#include "users/AccessTable.h"
#include "users/User.h"

#include <memory>

namespace KstTest {

using namespace Kst;

namespace {

const UWord LinearGain = 1606;
const UWord OnOff = 1600;
const UWord Frequency = 1601;
const UWord PlainLong = 1504;
const UWord PlainUByte = 1501;
const UWord PlainFloat = 1506;
const UWord Text = 1509;

const ULong InPreset = SVDefinitionBase::FlagInPreset;
const UWord AllInstanceFlags = SVBase::InstanceEnabled | SVBase::InstanceUseMinOut | SVBase::InstanceUseMaxOut;

// The defaults give an SV that is part of the preset, enabled and limited at both ends; callers
// pass flags only to differ from that.
template <typename T>
std::unique_ptr<SVDefinition<T>> definition(UWord id, UWord law, const char* name, T min, T max, T def,
                                            ULong flags = InPreset, UWord instanceFlags = AllInstanceFlags)
{
    return std::make_unique<SVDefinition<T>>(id, law, name, "", flags, instanceFlags, min, max, def);
}

std::unique_ptr<SVDefinition<OxaString>> textSv(UWord id, const char* name, const char* def)
{
    return definition<OxaString>(id, Text, name, OxaString(), OxaString(), OxaString(def));
}

// Values are indexes into the texts, so the range follows from their number: three texts give 0 to
// 2, and a default of 1 selects the second. The list must hold at least one text, as the maximum
// is its size minus one.
template <typename T>
std::unique_ptr<SVDefinition<T>> enumSv(UWord id, UWord law, const char* name, std::vector<OxaString> texts, T def)
{
    std::unique_ptr<SVDefinition<T>> made = definition<T>(id, law, name, T(0), T(texts.size() - 1), def);
    for (const OxaString& text : texts)
        made->addChild(std::make_unique<EnumDefinition>(text, false));
    return made;
}

// Creates the object's SVs from the structure, as a definition would.
OxaObject* build(std::unique_ptr<OxaObject> object, OxaObject& parent)
{
    // The plain pointer is taken before the move empties the unique_ptr. The object joins its
    // parent first and is initialized after that.
    OxaObject* built = object.get();
    parent.addChild(std::move(object));
    built->init(OxaObjectSettings());
    return built;
}

VD* addVD(Device& device, std::unique_ptr<VD> vd)
{
    VD* added = vd.get();
    device.getNode().addVD(std::move(vd));
    return added;
}

void grant(OxaObject& object, UWord user, ULong rights)
{
    object.getAccessTable().setObjectRights(user, rights);
}

} // namespace

ConsoleTestNode::ConsoleTestNode()
    : device(Number, 0, 1110, "Box")
{
    // The law registry is shared by the whole process, so a second node finds the laws already
    // there and does not register them again.
    if (!hasControlLaw(LinearGain))
        registerBuiltInControlLaws();
    // The device gets only a pointer. The class declares users before device, so the table is
    // constructed first and destroyed last.
    device.setUserTable(&users);
    const UWord operatorId = users.addUser(User("operator", "op", User::NoLoginLimit));
    const UWord guestId = users.addUser(User("guest", "gu", User::NoLoginLimit));
    // The id is dropped because this user is granted nothing below.
    users.addUser(User("nobody", "no", User::NoLoginLimit));

    OxaObjectStructure nodeStructure;
    nodeStructure.addChild(textSv(1, "Password", "initial"));
    nodeStructure.addChild(textSv(3, "DeviceName", "Box"));
    nodeStructure.addChild(enumSv<UByte>(4, PlainUByte, "HardwareVersion", {"Standard", "Dante", "WexLink"}, 0));
    m_node = addVD(device, std::make_unique<VD>(0, 1110, "Node", &nodeStructure));
    m_node->init(OxaObjectSettings());
    device.getNode().startup();
    // Has to follow init(), which creates the SV that is marked here.
    m_node->getSv(1, InternalAddress())->setWriteOnly(true);

    OxaObjectStructure presetStructure;
    m_preset = addVD(device, std::make_unique<VD>(1, 1111, "Preset", &presetStructure));

    OxaObjectStructure gainStructure;
    gainStructure.addChild(definition<float>(1, LinearGain, "Level", -60.0f, 12.0f, 0.0f));
    gainStructure.addChild(definition<signed char>(2, OnOff, "Mute", 0, 1, 0));
    gainStructure.addChild(definition<float>(3, Frequency, "Frequency", 20.0f, 20000.0f, 1000.0f));
    gainStructure.addChild(definition<int>(4, PlainLong, "Count", 0, 100, 10));
    gainStructure.addChild(textSv(5, "Label", "main"));
    // The sensor flag is added to the preset flag, and the default equals the minimum, so the
    // meter starts at the bottom of its range.
    gainStructure.addChild(
        definition<float>(6, LinearGain, "Meter", -120.0f, 20.0f, -120.0f, InPreset | SVDefinitionBase::FlagSensor));
    // Leaves out InstanceEnabled but keeps both limit flags, so this SV starts disabled and tests
    // can try writes to a disabled one.
    gainStructure.addChild(definition<float>(7, LinearGain, "Trim", -12.0f, 12.0f, 0.0f, InPreset,
                                             SVBase::InstanceUseMinOut | SVBase::InstanceUseMaxOut));
    gainStructure.addChild(enumSv<UByte>(8, PlainUByte, "Mode", {"Flat", "Manual", "Auto"}, 1));
    m_gain = build(std::make_unique<OxaObject>(1, 1700, "Gain1", &gainStructure), *m_preset);

    OxaObjectStructure bandStructure;
    bandStructure.addChild(definition<float>(1, PlainFloat, "Q", 0.1f, 10.0f, 1.0f));
    // The parent is Gain1 and not the preset, so m_gain must have been built before this line.
    m_band = build(std::make_unique<OxaObject>(2, 1701, "Band1", &bandStructure), *m_gain);

    OxaObjectStructure hiddenStructure;
    hiddenStructure.addChild(definition<float>(1, PlainFloat, "Secret", 0.0f, 1.0f, 0.5f));
    m_hidden = build(std::make_unique<OxaObject>(3, 1702, "Hidden", &hiddenStructure), *m_preset);

    const ULong everything =
        AccessTable::SeeObject | AccessTable::ChangeAttributes | AccessTable::ReadSv | AccessTable::WriteSv;
    const ULong reading = AccessTable::SeeObject | AccessTable::ReadSv;
    // The casts give the list a single element type; VD and OxaObject pointers mixed would not
    // deduce one.
    for (OxaObject* object :
         {static_cast<OxaObject*>(m_node), static_cast<OxaObject*>(m_preset), m_gain, m_band, m_hidden}) {
        grant(*object, operatorId, everything);
        // The hidden object gets no entry for the guest, while its operator entry is made like the
        // others.
        if (object != m_hidden)
            grant(*object, guestId, reading);
    }
    // Comes last, so the preset becomes active with its objects and rights already in place.
    m_preset->setActive(true);
}

// The object pointers are not deleted here, since their objects were handed over to the device's
// tree.
ConsoleTestNode::~ConsoleTestNode() = default;

OxaInterface& ConsoleTestNode::access()
{
    return device.getInterface();
}

// Resolves the name to an id and the id to the SV. The name must exist in the object, because the
// result is dereferenced directly.
SVBase& ConsoleTestNode::sv(OxaObject& object, const std::string& name) const
{
    const InternalAddress internal;
    return *object.getSv(object.getSvId(name, internal, true), internal);
}

std::string ConsoleTestNode::raw(OxaObject& object, const std::string& name) const
{
    return sv(object, name).getOxaValue(InternalAddress(), false).toString();
}

} // namespace KstTest
