#pragma once

#include "values/OxaType.h"

namespace Kst {

// How a state-variable path reads and writes its SV; also the form part of
// a subscription key.
enum SvValueForm : Long
{
    SvFormPlain = 0,
    SvFormText = 1,
    SvFormUnits = 2,
    SvFormPercent = 3,
    SvFormRaw = 4,
    SvFormAll = 5,
    SvFormMin = 6,
    SvFormMax = 7,
    SvFormEnabled = 8,
    SvFormStep = 9,
    SvFormType = 10,
    SvFormSensor = 11,
    SvFormAllSvs = 12,
    SvFormAllSvsText = 13,
    SvFormAllSvsUnits = 14,
    SvFormAllSvsPercent = 15,
    SvFormAllSvsRaw = 16,
    SvFormAllSvsAll = 17
};

// The path word of a form; the forms under "*" share the words of forms 1
// to 5, and the plain SV and the all-SVs element have none ("").
const char* svValueFormWord(SvValueForm form);

// True for the forms that stand for every SV of an object.
inline bool isAllSvsForm(SvValueForm form)
{
    return form >= SvFormAllSvs && form <= SvFormAllSvsAll;
}

} // namespace Kst
