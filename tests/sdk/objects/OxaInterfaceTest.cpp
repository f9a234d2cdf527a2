/*
 * Runs a table of named operations against a small device tree and compares what different
 * requesters get back. A Shape says which elements the tree lacks and which rights its objects
 * grant; Model builds the tree from it and prints its state as text. An Op turns a call into text,
 * and outcome does the same for a failure, so two models can be compared by string alone. The
 * rights tests set a model with a hidden element beside one built without it; the later tests pin
 * single behaviours such as locks, list handling and table keys.
 */
#include "objects/OxaInterface.h"
#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/ConsoleAddress.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "sdk/statevars/SVTypedFixture.h"
#include "statevars/Attribute.h"
#include "statevars/SVLock.h"

#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Kst;
using SVTypedTest::TestDefinition;

namespace {

using KstTest::internal;
// The upper sixteen bits hold 107, the id daInterface is built with, and the lower ones hold 1:
// 107 * 65536 + 1 = 7012353. Keep the two in step when either changes.
const ULong GainParameter = (107u << 16) + 1;

// The numbers must match the ids that Model gives its objects. gainAddress has to stay above the
// SV, attribute and DA addresses, because constants in one source file are initialised in order of
// definition and those three are built from it.
const LocalObjectAddress gainAddress(1, 5);
const LocalObjectAddress bandAddress(1, 6);
const LocalSVAddress levelAddress(gainAddress, 3);
const LocalAttributeAddress labelAddress(gainAddress, 2);
const LocalDAAddress daAddress(gainAddress, 2);

// A plain user requester.
InternalAddress user(UWord id)
{
    return InternalAddress(id);
}

// What the tree leaves out, and the rights every object grants.
struct Shape
{
    // Leaving out an element also leaves out what hangs below it: without Preset there is no
    // Gain1, and without Gain1 there is neither Band1 nor an SV. withLevel drops SV 3 alone.
    bool withPreset = true;
    bool withGain = true;
    bool withLevel = true;
    // Model calls this once for each of "Node", "Preset", "Gain1" and "Band1" that it builds, with
    // that object's own table. When it is empty the tables stay as the objects created them, which
    // is enough for tests that act as internal.
    std::function<void(const std::string& object, AccessTable& table)> rights;
};

// Device DEV1: VD 0 "Node" with the node attributes; VD 1 "Preset" holding
// Gain1 (object 5: float SVs 3 "Level" and 4 "Meter" (a sensor), attribute
// 2 "Label", DA 2 "da_Gain") with its child Band1 (object 6).
struct Model
{
    // Builds from the root down and returns as soon as the shape leaves out an element. preset and
    // gain then stay null, so code that reads a model must check them first.
    explicit Model(const Shape& shape = Shape())
        : daInterface(107, "zelGainDA")
        , device(1, 0, 0x5678, "DEV1")
    {
        daInterface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(GainParameter, "p_Gain", 0, -120, 20, 0, 1, 1, "", ""));
        Node& node = device.getNode();
        node.startup();
        grant(shape, "Node", *node.getNodeVD());
        if (!shape.withPreset)
            return;
        // The lambda passes ownership to the node while handOver gives back a plain pointer, so
        // preset is a view that is valid only as long as the node keeps the VD.
        preset = KstTest::handOver(std::make_unique<VD>(1, 1110, "Preset", nullptr),
                                   [&](auto owned) { node.addVD(std::move(owned)); });
        grant(shape, "Preset", *preset);
        if (!shape.withGain)
            return;
        gain = KstTest::addChild(*preset, std::make_unique<OxaObject>(5, 1700, "Gain1", nullptr));
        grant(shape, "Gain1", *gain);
        // No member keeps Band1. The plain pointer is taken before the move, because ownedBand is
        // empty afterwards and the object is still needed for granting its rights.
        auto ownedBand = std::make_unique<OxaObject>(6, 1700, "Band1", nullptr);
        auto* band = ownedBand.get();
        gain->addChild(std::move(ownedBand));
        grant(shape, "Band1", *band);
        // Level starts at 0 in a range of -80 to 10. The operations set it to 5 or bump it by 1,
        // so a write that gets through shows as a difference from the start.
        if (shape.withLevel)
            addSv(3, "Level", -80.0f, 10.0f, 0.0f, 0x10000);
        // Meter is added whatever withLevel says, so a model without Level still has an SV to
        // list. Its flags differ from Level's, and the checks on listSensorSvs and getSvFlagB
        // count on that.
        addSv(4, "Meter", -120.0f, 20.0f, 0.0f, 0x10002);
        // The label starts as "Gain" and the operations write "New", so a write that gets through
        // is visible in gainState.
        gain->addAttributeObject(
            std::make_unique<Attribute<OxaString>>(2, "Label", OxaString(), OxaString(), OxaString("Gain"), nullptr));
        auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &daInterface, nullptr);
        auto* da = ownedDa.get();
        da->setParentPO(gain);
        gain->addDA(2, "da_Gain", std::move(ownedDa));
    }

    // The name lets one callback treat the objects differently. An unset callback has to be
    // skipped, since calling an empty std::function throws std::bad_function_call.
    void grant(const Shape& shape, const std::string& name, OxaObject& object)
    {
        if (shape.rights)
            shape.rights(name, object.getAccessTable());
    }

    // The SV is built on the address of its definition, so the definitions are held through
    // unique_ptr: the vector may move its pointers when it grows, but a definition stays where it
    // is. gain must be set before the first call.
    void addSv(UWord id, const char* name, float min, float max, float def, ULong flags)
    {
        definitions.emplace_back(std::make_unique<TestDefinition<float>>(min, max, def));
        TestDefinition<float>& definition = *definitions.back();
        // The definition is filled in before the SV is constructed on it, so nothing the SV reads
        // from it can be half set.
        definition.owner = gain;
        definition.id = id;
        definition.name = name;
        definition.flags = flags;
        auto ownedSv = std::make_unique<SV<float>>(&definition, id);
        auto* sv = ownedSv.get();
        sv->initValue(def);
        gain->addSv(std::move(ownedSv), name);
    }

    OxaInterface& oxa() { return device.getInterface(); }

    // Everything the operations could change, read as the model itself.
    std::string nodeState()
    {
        Node& node = device.getNode();
        std::ostringstream out;
        // Of the table only the key type and the number of recalls are printed. An entry replaced
        // by another under the same key type would therefore not show as a change.
        out << "address " << node.getNodeAddress() << " morae " << int(node.getMoraeTable().getKeyType()) << "/"
            << node.getMoraeTable().getRecalls().size();
        if (preset)
            out << " active " << preset->isActive();
        return out.str();
    }

    // Looks the SV up as internal, so one that is hidden from a user is still reported. "none"
    // stands both for a model without Gain1 and for one without the SV. Code 2 is what the
    // "setSvAttributeByCode Min" operation writes, and code 6 reads back the attribute named
    // "Default", so such writes show here.
    std::string svState(UWord id)
    {
        if (!gain || !gain->hasSv(id, internal))
            return "none";
        SVBase* sv = gain->getSv(id, internal);
        std::ostringstream out;
        out << sv->getName() << " " << sv->getOxaValue(internal, false).toString() << " flags "
            << sv->getInstanceFlags();
        for (UWord code : {2, 3, 6})
            out << " " << sv->getAttribute(code).toString();
        return out.str();
    }

    // The callback count makes a registration that was left behind visible. Band1 is not part of
    // the text, so a change to the child alone would go unseen.
    std::string gainState()
    {
        if (!gain)
            return "none";
        std::ostringstream out;
        out << svState(3) << " | " << svState(4) << " | " << gain->getAttribute(2)->getValueString() << " | "
            << gain->getCallbacks().size() << " active " << gain->isActive();
        return out.str();
    }

    std::string state() { return nodeState() + " || " + gainState(); }

    // Members are destroyed in reverse order: device goes first, while the definitions and the
    // interface that its SVs and abstraction were given by address still exist. Declaring device
    // above them would leave those addresses dangling during teardown.
    DeviceAbstractionInterface daInterface;
    std::vector<std::unique_ptr<TestDefinition<float>>> definitions;
    Device device;
    VD* preset = nullptr;
    OxaObject* gain = nullptr;
};

// The unary plus promotes UByte to int; without it a stream would print 77 as the letter M. A list
// holding 77 becomes "[ 77 ]" and an empty one "[ ]".
template <class T>
std::string text(const std::vector<T>& values)
{
    std::ostringstream out;
    out << "[";
    for (const T& value : values)
        out << " " << +value;
    out << " ]";
    return out.str();
}

// The type number goes in front so that a number and a text made of the same characters do not
// compare as equal.
std::string text(const OxaValue& value)
{
    return std::to_string(int(value.getType())) + ":" + value.toString();
}

// Writes the VD number and the object id, so bandAddress becomes "1/6".
std::string text(const LocalObjectAddress& address)
{
    return std::to_string(address.getVdNumber()) + "/" + std::to_string(address.getObjectId());
}

// Takes both the interface and the requester as arguments, so one operation can run for a user,
// for internal, or on a second OxaInterface over the same device.
typedef std::function<std::string(OxaInterface&, const GlobalAddress&)> Run;

struct Op
{
    const char* name;
    // True when a run by internal on a fresh model must alter Model::state().
    // WithoutWriteRightNothingChanges relies on it both ways, expecting a security failure where
    // it is true and a normal result where it is false, so a new table row needs the right value.
    bool changes;
    Run run;
    // Acts on the whole node, as the write right on VD 0 allows.
    bool nodeWide() const
    {
        // The copy into a std::string makes the comparison below go by characters; comparing the
        // const char pointer with a literal would compare addresses.
        const std::string text = name;
        return text == "setAllSvsEnabled" || text == "setActive";
    }
};

// The result of operations that return nothing. The control run compares against this exact text,
// so a changing operation has to end with it.
std::string ok()
{
    return "ok";
}

// Every operation of the device access object, aimed at Gain1 and its members.
const std::vector<Op>& operations()
{
    // Being static, it can be used by the lambdas without a capture and lives as long as the table
    // that refers to it.
    static const ControlLawStringFormat format(6, 0x30001);
    // Built on the first call and then shared, which works because the lambdas keep no state of
    // their own. The list operations start with 77 in the list, so their text shows whether the
    // call cleared it or appended to it. The values written have to differ from what a fresh model
    // holds, or the control run would see no change.
    static const std::vector<Op> ops = {
        // node and VDs
        {"getNodeAddress", false, [](OxaInterface& i, const GlobalAddress&) { return std::to_string(i.getNodeAddress()); }},
        {"setNodeAddress", true, [](OxaInterface& i, const GlobalAddress& r) { i.setNodeAddress(9, r); return ok(); }},
        {"listVDs", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<UByte> l{77}; i.listVDs(l, r); return text(l); }},
        {"getVDId", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getVDId("Preset", r)); }},
        {"getVDClassId", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getVDClassId(1, r)); }},
        {"hasVD", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasVD(1, r)); }},
        {"hasVDNamed", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasVDNamed("Preset", r)); }},
        {"setAllSvsEnabled", true, [](OxaInterface& i, const GlobalAddress& r) { i.setAllSvsEnabled(false, true, r); return ok(); }},
        {"setActive", true, [](OxaInterface& i, const GlobalAddress& r) { i.setActive(true, r); return ok(); }},
        // objects
        {"hasObject", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasObject(gainAddress, r)); }},
        {"hasObject child", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasObject(bandAddress, r)); }},
        {"hasChildNamed", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasChildNamed(gainAddress, "Band1", r)); }},
        {"hasChildNamed of VD", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasChildNamed(LocalObjectAddress(1, 0), "Gain1", r)); }},
        {"getChildAddress", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getChildAddress(gainAddress, "Band1", r)); }},
        {"getChildAddress of VD", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getChildAddress(LocalObjectAddress(1, 0), "Gain1", r)); }},
        {"listChildren", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<ULong> l{77}; i.listChildren(gainAddress, l, r); return text(l); }},
        {"listChildren of VD", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<ULong> l{77}; i.listChildren(LocalObjectAddress(1, 0), l, r); return text(l); }},
        {"getObjectClassId", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getObjectClassId(gainAddress.getPacked(), r)); }},
        {"getObjectName", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getObjectName(gainAddress, r)); }},
        {"addCallback", false, [](OxaInterface& i, const GlobalAddress& r) {
             ObjectCallback callback;
             i.addCallback(gainAddress, &callback, r);
             // The callback lives on this lambda's stack, so it has to be unregistered before the
             // return. This also restores the callback count, which is why the row is marked as
             // changing nothing, and it makes the row count as two calls in the hook test.
             i.removeCallback(gainAddress, &callback, r);
             return ok();
         }},
        // SVs of an object
        {"hasSv", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasSv(levelAddress, r)); }},
        {"hasSvNamed", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasSvNamed(gainAddress, "Level", r)); }},
        {"getSvAddress", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvAddress(gainAddress, "Level", r).getSvId()); }},
        {"listSvs", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<UWord> l{77}; i.listSvs(gainAddress, l, r); return text(l); }},
        {"listSensorSvs", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<UWord> l{77}; i.listSensorSvs(gainAddress, l, r); return text(l); }},
        {"isSvLocked", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.isSvLocked(levelAddress, r)); }},
        {"canSetSv", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.canSetSv(levelAddress, r)); }},
        // one SV
        {"getSvControlLawId", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvControlLawId(levelAddress, r)); }},
        {"getSvName", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getSvName(levelAddress, r)); }},
        {"getSvFlagA", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvFlagA(levelAddress, r)); }},
        {"getSvFlagB", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvFlagB(levelAddress, r)); }},
        {"setSvEnabled", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvEnabled(levelAddress, false, r); return ok(); }},
        {"readSvSensor", false, [](OxaInterface& i, const GlobalAddress& r) { i.readSvSensor(levelAddress, r); return ok(); }},
        {"getSvPercentValue", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvPercentValue(levelAddress, r)); }},
        {"getSvUnitsValue", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvUnitsValue(levelAddress, r)); }},
        {"formatSvNumber", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.formatSvNumber(levelAddress, r, format)); }},
        {"getSvValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getSvValue(levelAddress, r)); }},
        {"svValueToPercent", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.svValueToPercent(levelAddress, OxaValue(5.0f), r)); }},
        {"formatSvValue", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.formatSvValue(levelAddress, OxaValue(5.0f), r, format)); }},
        {"svValueToUnits", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.svValueToUnits(levelAddress, OxaValue(5.0f), r)); }},
        {"svPercentToValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.svPercentToValue(levelAddress, 0.5, r)); }},
        {"svUnitsToValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.svUnitsToValue(levelAddress, 5.0, r)); }},
        {"svTextToValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.svTextToValue(levelAddress, "5", r)); }},
        {"getSvLawValues", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getSvLawValues(levelAddress, r).size()); }},
        {"getEnumListForSv", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getEnumListForSv(levelAddress, r).size()); }},
        {"getSvAttributeByCode", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getSvAttributeByCode(levelAddress, 2, r)); }},
        {"getSvAttribute", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getSvAttribute(levelAddress, "Max", r)); }},
        {"setSvAttributeByCode Min", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvAttributeByCode(levelAddress, 2, OxaValue(-50.0f), r); return ok(); }},
        {"setSvAttributeByCode flags", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvAttributeByCode(levelAddress, 10, OxaValue(UWord(0)), r); return ok(); }},
        {"setSvAttributeByCode name", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvAttributeByCode(levelAddress, 1, OxaValue(OxaString("X")), r); return ok(); }},
        {"setSvAttribute Default", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvAttribute(levelAddress, "Default", OxaValue(5.0f), r); return ok(); }},
        {"setSvAttribute Max", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvAttribute(levelAddress, "Max", OxaValue(-5.0f), r); return ok(); }},
        {"setSvOxaValue", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvOxaValue(levelAddress, OxaValue(5.0f), r); return ok(); }},
        {"setSvText", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvText(levelAddress, "5", r); return ok(); }},
        {"setSvPercent", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvPercent(levelAddress, 0.5, r); return ok(); }},
        {"setSvUnits", true, [](OxaInterface& i, const GlobalAddress& r) { i.setSvUnits(levelAddress, 5.0, r); return ok(); }},
        {"bumpSv", true, [](OxaInterface& i, const GlobalAddress& r) { i.bumpSv(levelAddress, 1, r); return ok(); }},
        {"bumpSvText", true, [](OxaInterface& i, const GlobalAddress& r) { i.bumpSvText(levelAddress, "1", r); return ok(); }},
        {"bumpSvPercent", true, [](OxaInterface& i, const GlobalAddress& r) { i.bumpSvPercent(levelAddress, 0.1, r); return ok(); }},
        {"bumpSvUnits", true, [](OxaInterface& i, const GlobalAddress& r) { i.bumpSvUnits(levelAddress, 1.0, r); return ok(); }},
        // attributes
        {"hasAttribute", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasAttribute(labelAddress, r)); }},
        {"hasAttributeNamed", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.hasAttributeNamed(gainAddress, "Label", r)); }},
        {"getAttributeAddress", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getAttributeAddress(gainAddress, "Label", r).getAttributeId()); }},
        {"listAttributes", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<UWord> l{77}; i.listAttributes(gainAddress, l, r); return text(l); }},
        {"getAttributeName", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getAttributeName(labelAddress, r)); }},
        {"getAttributeText", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getAttributeText(labelAddress, r)); }},
        {"getAttributeValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getAttributeValue(labelAddress, r)); }},
        {"setAttributeText", true, [](OxaInterface& i, const GlobalAddress& r) { i.setAttributeText(labelAddress, "New", r); return ok(); }},
        {"setAttributeValue", true, [](OxaInterface& i, const GlobalAddress& r) { i.setAttributeValue(labelAddress, OxaValue(OxaString("New")), r); return ok(); }},
        // device abstractions
        {"listDAs", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<ULong> l{77}; i.listDAs(gainAddress, l, r); return text(l); }},
        {"getDAName", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getDAName(daAddress, r)); }},
        {"getDAAddress", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getDAAddress(gainAddress, "da_Gain", r).getParameterId()); }},
        {"listDAParameters", false, [](OxaInterface& i, const GlobalAddress& r) { std::vector<ULong> l{77}; i.listDAParameters(daAddress, l, r); return text(l); }},
        {"getDAParameterName", false, [](OxaInterface& i, const GlobalAddress& r) { return std::string(i.getDAParameterName(daAddress, GainParameter, r)); }},
        {"getDAParameterIndex", false, [](OxaInterface& i, const GlobalAddress& r) {
             // The index is printed as x and y with the letter x between them; the 1 and 1
             // expected for this parameter in a later test would read "1x1".
             const DAParameterIndex index = i.getDAParameterIndex(daAddress, GainParameter, r);
             return std::to_string(index.x) + "x" + std::to_string(index.y);
         }},
        {"getDAParameterValue", false, [](OxaInterface& i, const GlobalAddress& r) { return text(i.getDAParameterValue(daAddress, GainParameter, DAParameterIndex(0, 0), r)); }},
        // Morae table
        {"addMoraeEntry", true, [](OxaInterface& i, const GlobalAddress& r) { i.addMoraeEntry(1, 2, 1, MoraeTable::Preset, r); return ok(); }},
        {"addMoraeEntryByPath", true, [](OxaInterface& i, const GlobalAddress& r) { i.addMoraeEntryByPath(1, "\\\\Preset", 1, MoraeTable::Preset, r); return ok(); }},
        {"getMoraeTable", false, [](OxaInterface& i, const GlobalAddress& r) { return std::to_string(i.getMoraeTable(r).getRecalls().size()); }},
    };
    return ops;
}

// The outcome as a caller sees it: the result or the failure's class and text.
std::string outcome(const Op& op, Model& model, const GlobalAddress& requester)
{
    try {
        return op.run(model.oxa(), requester);
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic class yields the class actually thrown, so two
        // failures with the same text but different classes do not compare as equal. What does not
        // derive from std::exception passes through and fails the test.
        return std::string("throw ") + typeid(e).name() + " " + e.what();
    }
}

// Sets all 32 bits for the user ids 2 to 9, which covers the ids 2 to 6 used by the tests. Tests
// call it first and then lower single entries; called afterwards, it would overwrite them.
void grantAll(const std::string&, AccessTable& table)
{
    for (UWord id = 2; id < 10; ++id)
        table.setObjectRights(id, 0xFFFFFFFFu);
}

// For each operation: a requester from whom an element is hidden sees
// exactly what it would see were the element missing, and the hidden
// element is not changed.
void expectHiddenLikeMissing(const Shape& hiddenShape, Shape missingShape, UWord userId,
                             std::string (Model::*hiddenState)())
{
    // missingShape is taken by value so that it can be given the same rights here. The two models
    // then differ in the one element and in nothing else.
    missingShape.rights = hiddenShape.rights;
    for (const Op& op : operations()) {
        // Both models are new for each operation, since a row such as setNodeAddress or setSvText
        // would otherwise leave its change to the rows after it.
        Model hidden(hiddenShape);
        Model missing(missingShape);
        const std::string before = (hidden.*hiddenState)();
        EXPECT_EQ(outcome(op, hidden, user(userId)), outcome(op, missing, user(userId))) << op.name;
        // setAllSvsEnabled and setActive may reach elements the user cannot see, because the right
        // on VD 0 is what counts for them. For these two only the outcome is compared.
        if (!op.nodeWide()) {
            EXPECT_EQ((hidden.*hiddenState)(), before) << op.name;
        }
    }
}

// svState takes an id and so does not fit the member pointer without arguments that
// expectHiddenLikeMissing expects; the test for the unreadable SV has its own loop and calls this
// instead.
std::string levelState(Model& model)
{
    return model.svState(3);
}

} // namespace

// User 3 keeps all rights on the node and on Preset but has none on Gain1 and Band1. The other
// model lacks Gain1, and with it Band1, so both objects have to be hidden for the outcomes to
// match.
TEST(OxaInterfaceRights, HiddenObjectIsLikeAMissingOne)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        // Rights are per object: the child is hidden on its own.
        if (object == "Gain1" || object == "Band1")
            table.setObjectRights(3, 0);
    };
    Shape missing;
    missing.withGain = false;
    expectHiddenLikeMissing(shape, missing, 3, &Model::gainState);
}

// User 4 loses the rights on Preset alone, while Gain1 and Band1 still grant that user everything.
// The test thus demands that a hidden VD also hides what lies below it, whatever the lower tables
// say.
TEST(OxaInterfaceRights, HiddenVDIsLikeAMissingOne)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Preset")
            table.setObjectRights(4, 0);
    };
    Shape missing;
    missing.withPreset = false;
    expectHiddenLikeMissing(shape, missing, 4, &Model::gainState);
}

// User 5 may see Gain1 and may read and write Meter, but has no right on Level. Operations on
// levelAddress must therefore answer as in a model without SV 3, while Meter is present on both
// sides.
TEST(OxaInterfaceRights, UnreadableSvIsLikeAMissingOne)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Gain1") {
            // Replaces the full rights that grantAll just set. ReadSv must not be among the object
            // rights, because there it opens the object's SVs in general, as the next test uses
            // it; Meter gets its own entry instead.
            table.setObjectRights(5, AccessTable::SeeObject | AccessTable::ChangeAttributes);
            table.setSvRights(5, 4, AccessTable::ReadSv | AccessTable::WriteSv);
        }
    };
    Shape missing;
    missing.withLevel = false;
    for (const Op& op : operations()) {
        Shape missingShape = missing;
        missingShape.rights = shape.rights;
        Model hidden(shape);
        Model absent(missingShape);
        const std::string before = levelState(hidden);
        EXPECT_EQ(outcome(op, hidden, user(5)), outcome(op, absent, user(5))) << op.name;
        if (!op.nodeWide()) {
            EXPECT_EQ(levelState(hidden), before) << op.name;
        }
    }
}

// User 6 may see and read everything but write nothing. Changing operations must fail with a
// security text, the others must return normally, and in both cases the state must stay as it was.
TEST(OxaInterfaceRights, WithoutWriteRightNothingChanges)
{
    Shape shape;
    shape.rights = [](const std::string&, AccessTable& table) {
        table.setObjectRights(6, AccessTable::SeeObject | AccessTable::ReadSv);
    };
    for (const Op& op : operations()) {
        Model model(shape);
        const std::string before = model.state();
        const std::string result = outcome(op, model, user(6));
        EXPECT_EQ(model.state(), before) << op.name;
        if (op.changes) {
            EXPECT_NE(result.find("Security exception : "), std::string::npos) << op.name << ": " << result;
            // The same operation by the model itself does change something.
            Model control(shape);
            // Guards the table itself: a row that writes the value already there would pass the
            // checks above without proving anything. The earlier state serves for this model too,
            // since both are built from the same shape.
            EXPECT_EQ(outcome(op, control, internal), "ok") << op.name;
            EXPECT_NE(control.state(), before) << op.name;
        } else {
            EXPECT_EQ(result.find("throw"), std::string::npos) << op.name << ": " << result;
        }
    }
}

// VD 3 exists but is hidden and VD 4 does not exist. User 2 must get the same exception class and
// the same text for both, apart from the id.
TEST(OxaInterfaceTest, HiddenVDFailsLikeAMissingOne)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Preset")
            table.setObjectRights(2, 0);
    };
    Model model(shape);
    model.device.getNode().addVD(std::make_unique<VD>(3, 1110, "Three", nullptr));
    // This VD is added after Model's constructor has run, so the rights callback was not called
    // for it and its table is set by hand. The lookup goes through internal, which can reach the
    // VD.
    model.device.getNode().getVD(3, internal)->getAccessTable().setObjectRights(2, 0);
    for (UByte id : {UByte(3), UByte(4)}) {
        try {
            model.oxa().getVDClassId(id, user(2));
            // Reached only when the call returns normally; FAIL then leaves the test. The cast
            // keeps the id from being streamed as a character.
            FAIL() << int(id);
        } catch (const BadVDException& e) {
            EXPECT_EQ(std::string(e.what()), "VD not found. VD id = " + std::to_string(id));
        }
        EXPECT_FALSE(model.oxa().hasVD(id, user(2)));
    }
    std::vector<UByte> ids;
    model.oxa().listVDs(ids, user(2));
    EXPECT_EQ(ids, std::vector<UByte>{0});
    // ids still holds the 0 from the listing before. Getting 0, 1, 3 and not 0, 0, 1, 3 shows that
    // the call clears the list first.
    model.oxa().listVDs(ids, internal);
    EXPECT_EQ(ids, (std::vector<UByte>{0, 1, 3}));
}

// Names that differ only in case do not match. A lookup that has to return an id throws in that
// case, while the has queries answer false.
TEST(OxaInterfaceTest, NamesAreExact)
{
    Model model;
    EXPECT_EQ(model.oxa().getVDId("Preset", internal), 1);
    EXPECT_THROW(model.oxa().getVDId("preset", internal), BadVDException);
    EXPECT_FALSE(model.oxa().hasVDNamed("PRESET", internal));
    EXPECT_FALSE(model.oxa().hasChildNamed(gainAddress, "band1", internal));
    EXPECT_FALSE(model.oxa().hasSvNamed(gainAddress, "level", internal));
    EXPECT_EQ(model.oxa().getSvAddress(gainAddress, "Meter", internal), LocalSVAddress(gainAddress, 4));
}

// A lookup by name has no id to report, so the message carries 0 and does not mention the name
// that was asked for.
TEST(OxaInterfaceTest, MissingDeviceAbstractionName)
{
    Model model;
    try {
        model.oxa().getDAAddress(gainAddress, "da_Delay", internal);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ(e.what(), "Missing device abstraction. Id = 0");
    }
}

TEST(OxaInterfaceTest, ListsClearOrAppend)
{
    Model model;
    std::vector<ULong> children{77};
    model.oxa().listChildren(LocalObjectAddress(1, 0), children, internal);
    // The 77 is gone, so the list was cleared. Only the direct child Gain1 is listed; Band1 with
    // id 6 sits one level deeper.
    EXPECT_EQ(children, std::vector<ULong>{5});
    std::vector<UWord> svs{77};
    model.oxa().listSensorSvs(gainAddress, svs, internal);
    EXPECT_EQ(svs, std::vector<UWord>{4});
    std::vector<ULong> parameters{77};
    model.oxa().listDAParameters(daAddress, parameters, internal);
    // This call appends: 77 stays in front, followed by the defined parameter and by the lock
    // parameter, which the model never defines itself.
    EXPECT_EQ(parameters, (std::vector<ULong>{77, GainParameter, DeviceAbstraction::LockParameterId}));

    // An object the caller may not see leaves the list as it was.
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Gain1")
            table.setObjectRights(2, 0);
    };
    Model hidden(shape);
    std::vector<UWord> attributes{77};
    EXPECT_ANY_THROW(hidden.oxa().listAttributes(gainAddress, attributes, user(2)));
    EXPECT_EQ(attributes, std::vector<UWord>{77});
}

// The reader, user 2, can see Gain1 and read Level but holds no write right. The steps show a
// refusal for lack of rights first and then one caused by the lock alone.
TEST(OxaInterfaceTest, CanSetSvLooksAtWriteRightThenLocks)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Gain1") {
            table.setObjectRights(2, AccessTable::SeeObject);
            table.setSvRights(2, 3, AccessTable::ReadSv);
        }
    };
    Model model(shape);
    // The two ints only lend distinct addresses that tell the consoles apart. No Console object
    // exists behind them, so the pointers may be compared but not followed.
    const int consoleA = 0;
    const int consoleB = 0;
    const ConsoleAddress holder(reinterpret_cast<const Console*>(&consoleA));
    ConsoleAddress reader(reinterpret_cast<const Console*>(&consoleB));
    reader.getSession().setUserId(2);
    SVLock<ConsoleAddress> lock(3, false, holder);
    model.oxa().addCallback(gainAddress, &lock, internal);

    EXPECT_FALSE(model.oxa().canSetSv(levelAddress, reader));
    // Meter is not readable for this user, so the answer is the exception for an unknown SV and
    // not false, which would give away that it exists.
    EXPECT_THROW(model.oxa().canSetSv(LocalSVAddress(gainAddress, 4), reader), BadSVException);
    EXPECT_TRUE(model.oxa().canSetSv(levelAddress, holder));
    EXPECT_FALSE(model.oxa().isSvLocked(levelAddress, holder));
    EXPECT_TRUE(model.oxa().isSvLocked(levelAddress, reader));
    // internal is not short of rights here; the lock held by another requester is enough to make
    // the answer false.
    EXPECT_FALSE(model.oxa().canSetSv(levelAddress, internal));

    // The holder sets; everyone else is frozen.
    model.oxa().setActive(true, internal);
    model.oxa().setSvUnits(levelAddress, -6.0, holder);
    // The write is dropped without an exception, so a caller learns of it only by reading back:
    // the value stays at the holder's -6 and does not become 3.
    model.oxa().setSvUnits(levelAddress, 3.0, internal);
    EXPECT_EQ(model.oxa().getSvValue(levelAddress, internal), OxaValue(-6.0f));
    // lock is declared after model and so destroyed before it. Without this call Gain1 would still
    // have the address of a dead callback while the model is torn down.
    model.oxa().removeCallback(gainAddress, &lock, internal);
}

TEST(OxaInterfaceTest, AttributesNeedTheChangeRight)
{
    Shape shape;
    shape.rights = [](const std::string& object, AccessTable& table) {
        grantAll(object, table);
        if (object == "Gain1")
            table.setObjectRights(2, AccessTable::SeeObject);
    };
    Model model(shape);
    try {
        model.oxa().setAttributeText(labelAddress, "New", user(2));
        FAIL();
    } catch (const SecurityException& e) {
        EXPECT_STREQ(e.what(), "Security exception : User cannot change attribute");
    }
    model.oxa().setAttributeText(labelAddress, "New", internal);
    // Seeing the object is enough to read an attribute; only the change needs its own right. The
    // new text also shows that the write by internal went through.
    EXPECT_EQ(model.oxa().getAttributeText(labelAddress, user(2)), "New");
    EXPECT_TRUE(model.oxa().hasAttributeNamed(gainAddress, "Label", user(2)));
    EXPECT_FALSE(model.oxa().hasAttribute(LocalAttributeAddress(gainAddress, 9), user(2)));
}

// The table holds one key type at a time. Adding by id uses UWord keys and adding by path uses
// String keys, and a switch between them drops the old entries: two String entries are followed by
// a single UWord entry at the end.
TEST(OxaInterfaceTest, MoraeEntriesSwitchTheKeyType)
{
    Model model;
    OxaInterface& oxa = model.oxa();
    oxa.addMoraeEntry(1, 2, 1, MoraeTable::Preset, internal);
    EXPECT_EQ(oxa.getMoraeTable(internal).getKeyType(), OxaType::UWord);
    oxa.addMoraeEntryByPath(1, "\\\\Preset", 1, MoraeTable::Preset, internal);
    EXPECT_EQ(oxa.getMoraeTable(internal).getKeyType(), OxaType::String);
    EXPECT_EQ(oxa.getMoraeTable(internal).getRecalls().size(), 1u);
    oxa.addMoraeEntryByPath(2, "\\\\Preset", 1, MoraeTable::Scene, internal);
    EXPECT_EQ(oxa.getMoraeTable(internal).getRecalls().size(), 2u);
    oxa.addMoraeEntry(3, 2, 1, MoraeTable::Preset, internal);
    EXPECT_EQ(oxa.getMoraeTable(internal).getKeyType(), OxaType::UWord);
    EXPECT_EQ(oxa.getMoraeTable(internal).getRecalls().size(), 1u);
}

TEST(OxaInterfaceTest, GettersReadAsTheModelAndNotify)
{
    Model model;
    OxaInterface& oxa = model.oxa();
    oxa.setSvUnits(levelAddress, -6.0, internal);
    EXPECT_EQ(oxa.getSvValue(levelAddress, internal), OxaValue(-6.0f));
    EXPECT_DOUBLE_EQ(oxa.getSvUnitsValue(levelAddress, internal), -6.0);
    EXPECT_EQ(oxa.getSvName(levelAddress, internal), "Level");
    EXPECT_TRUE(oxa.getSvFlagA(levelAddress, internal));
    EXPECT_FALSE(oxa.getSvFlagB(levelAddress, internal));
    EXPECT_TRUE(oxa.getSvFlagB(LocalSVAddress(gainAddress, 4), internal));
    EXPECT_EQ(oxa.getObjectName(gainAddress, internal), "Gain1");
    EXPECT_EQ(oxa.getObjectClassId(gainAddress.getPacked(), internal), 1700);
    EXPECT_EQ(oxa.getChildAddress(gainAddress, "Band1", internal), bandAddress);
    EXPECT_EQ(oxa.getDAName(daAddress, internal), "da_Gain");
    const DAParameterIndex index = oxa.getDAParameterIndex(daAddress, GainParameter, internal);
    // One by one is the extent of the parameter and not a position; its single value is read at
    // index 0, 0.
    EXPECT_EQ(index.x, 1u);
    EXPECT_EQ(index.y, 1u);
    oxa.setSvAttribute(levelAddress, "Default", OxaValue(2.0f), internal);
    EXPECT_EQ(oxa.getSvAttributeByCode(levelAddress, 6, internal), OxaValue(2.0f));
    // Writing the default also moves the current value: it was -6 and now reads 2. A caller who
    // wants to keep the value has to set it again afterwards.
    EXPECT_EQ(oxa.getSvValue(levelAddress, internal), OxaValue(2.0f));
    try {
        oxa.setSvAttribute(levelAddress, "default", OxaValue(1.0f), internal);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ(e.what(), "Attribute not found. Attrib name = default");
    }
}

// The operations run on one shared model, so their changes add up, but only the number of hook
// calls is checked. They are called directly and not through outcome, so an exception would fail
// the test.
TEST(OxaInterfaceTest, HookRunsOncePerOperationAndTwiceForTheNodeAddress)
{
    struct Counting : OxaInterfaceDebugAssertion
    {
        void check() override { ++calls; }
        int calls = 0;
    } hook;
    Model model;
    // A second interface over the same device, because the one that Model::oxa returns does not
    // carry this hook.
    OxaInterface oxa(&model.device, &hook);
    EXPECT_EQ(oxa.getDevice(), &model.device);
    for (const Op& op : operations()) {
        // Reset for each row, so the count covers one operation alone and does not depend on the
        // order of the table.
        hook.calls = 0;
        const std::string name = op.name;
        const std::string result = op.run(oxa, internal);
        int expected = 1;
        if (name == "getNodeAddress" || name == "setNodeAddress")
            expected = 2;
        else if (name == "addCallback")
            expected = 2; // add and remove
        EXPECT_EQ(hook.calls, expected) << name << " " << result;
    }
}
