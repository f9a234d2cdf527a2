/*
 * Reads an object's state variables other than sensors into a JSON object of name to text, all
 * through one shared format.
 */
#include "common/ObjectSvTexts.h"

#include "laws/ControlLawStringFormat.h"
#include "objects/OxaObject.h"
#include "statevars/SVBase.h"

Kst::OxaString svSettingText(Kst::SVBase& sv, const Kst::GlobalAddress& requester)
{
    // Built on the first call and kept for the life of the process.
    static const Kst::ControlLawStringFormat* const format = new Kst::ControlLawStringFormat(
        6, Kst::StringFormat::StripZeros | Kst::ControlLawStringFormat::UseLawFormat
               | Kst::ControlLawStringFormat::ShowUnits);
    return sv.getValueString(requester, *format, false);
}

void copyObjectSvTexts(Kst::OxaObject& object, Json::Value& out, const Kst::GlobalAddress& requester)
{
    // Set first, so an object without such variables gives {} and not null.
    out = Json::Value(Json::objectValue);
    Kst::OxaObject::SvList svs;
    object.listSvs(svs, requester);
    for (const auto& entry : svs) {
        Kst::SVBase& sv = *entry.second;
        if (!sv.isSensor())
            out[sv.getName()] = Json::Value(svSettingText(sv, requester));
    }
}
