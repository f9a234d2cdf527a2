#pragma once

#include "values/OxaString.h"

#include <json/json.h>

namespace Kst {
class GlobalAddress;
class OxaObject;
class SVBase;
} // namespace Kst

// The text a settings snapshot keeps of an SV: its control law's own format
// with the unit, precision 6, trailing zeros stripped ("0.0dB", "50Hz", "On").
Kst::OxaString svSettingText(Kst::SVBase& sv, const Kst::GlobalAddress& requester);

// Replaces out with every SV of the object that is not a sensor, as name ->
// setting text, read as the requester.
void copyObjectSvTexts(Kst::OxaObject& object, Json::Value& out, const Kst::GlobalAddress& requester);
