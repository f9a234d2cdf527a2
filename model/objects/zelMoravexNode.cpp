/*
 * Keeps the node's SVs in step with the things they stand for elsewhere in the device. At
 * initialisation it restores the hardware version from the presets database, if there is one.
 * Afterwards onSvChange forwards the password to the user table, the device name to an attribute
 * and the hardware version to the clock reference of the Settings child. A missing database, table
 * or stored text leaves the version as it was.
 */
#include "objects/zelMoravexNode.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/JsonRead.h"
#include "common/ModelPaths.h"
#include "common/SQLiteKeyedTable.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/MoravexSettings.h"
#include "statevars/SV.h"
#include "users/User.h"
#include "users/UserTable.h"

#include <filesystem>
#include <vector>

namespace {

Kst::OxaString textOf(Kst::SVBase& sv)
{
    return sv.getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 0), false);
}

} // namespace

zelMoravexNode::zelMoravexNode(Kst::UByte vdId, Kst::UWord classId, const Kst::OxaString& name,
                               const Kst::OxaObjectStructureBase* structure)
    : Kst::VD(vdId, classId, name, structure)
{
}

zelMoravexNode::zelMoravexNode(Kst::UWord classId)
    : Kst::VD(classId)
{
}

zelMoravexNode::~zelMoravexNode() = default;

void zelMoravexNode::init(const Kst::OxaObjectSettings& settings)
{
    Kst::VD::init(settings);
    // The login password can be set but never read back.
    const Kst::InternalAddress internal;
    if (hasSv(PasswordId, internal))
        getSv(PasswordId, internal)->setWriteOnly(true);
    loadStoredHardwareVersion();
}

void zelMoravexNode::loadStoredHardwareVersion()
{
    const std::string database = getModelPaths().presetsDatabase;
    std::error_code error;
    // This form of exists returns false on a filesystem error instead of throwing, so an
    // unreadable path counts as no database.
    if (database.empty() || !std::filesystem::exists(database, error))
        return;
    SQLiteKeyedTable presets(database, "Presets", "NameID");
    if (!presets.tableExists())
        return;
    Json::Value document;
    // The empty Settings object must be in place before the load; the version is then looked up
    // beneath it.
    document["globals"]["Settings"] = Json::Value(Json::objectValue);
    presets.loadRecord(document);
    // The pointer walks down into document one member at a time, so document must stay alive and
    // unchanged until the text has been taken.
    const Json::Value* stored = &document;
    for (const char* member : {"globals", "Settings", "Node", ".rootSVs", "HardwareVersion"})
        stored = &JsonRead::field(*stored, member);
    if (!stored->isString())
        return;
    try {
        getSv(HardwareVersionId, Kst::InternalAddress())
            ->setValueString(Kst::OxaString(stored->asString()), Kst::InternalAddress(), true);
    } catch (const Kst::KstException&) {
        // Text the SV cannot take leaves the design default.
    }
}

void zelMoravexNode::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    Kst::VD::onSvChange(sv, changed, source);
    // There is no test of changed here: password and name are copied on each notification that
    // arrives.
    switch (sv->getId()) {
    case PasswordId:
        getDevice()->getUserTable().getUser(Kst::UserTable::BuiltInUserId).setPassword(textOf(*sv));
        break;
    case DeviceNameId:
        setAttributeText(1, textOf(*sv), Kst::InternalAddress());
        break;
    case HardwareVersionId:
        // The update reaches into the Settings child, so it waits until the node is active.
        if (isActive())
            applyHardwareVersion(*sv);
        break;
    default:
        break;
    }
}

void zelMoravexNode::applyHardwareVersion(Kst::SVBase& hardwareVersion)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& settings = findChildObject(*this, "Settings");
    const Kst::UWord svId = settings.getSvId("SampleRateReference", internal, true);
    // The list and maximum are set on the ULong type; an SV of another type raises an exception
    // instead of being used through a null pointer.
    auto* reference = dynamic_cast<Kst::SV<Kst::ULong>*>(settings.getSv(svId, internal));
    if (!reference)
        throw Kst::BadSVTypeException(svId);
    const auto hardware =
        static_cast<Kst::UByte>(static_cast<long long>(hardwareVersion.getValueUnits(internal, false)));
    std::vector<Kst::OxaString> choices;
    sampleRateReferenceChoices(hardware, choices);
    // List and maximum must change together, as the value is an index into the list: four choices
    // give a maximum of 3.
    reference->setEnumList(choices);
    reference->setMax(static_cast<Kst::ULong>(choices.size() - 1));
}
