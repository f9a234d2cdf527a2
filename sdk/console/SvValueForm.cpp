/*
 * Gives the path word of a value form from a table.
 */
#include "console/SvValueForm.h"

namespace Kst {

const char* svValueFormWord(SvValueForm form)
{
    // Indexed by the form's number, so 6 gives "Min"; keep both orders equal.
    static const char* const words[] = {"",     "$",    "f",      "%", "r", "*", "Min", "Max", "Enabled",
                                        "step", "Type", "Sensor", "",  "$", "f", "%",   "r",   "*"};
    if (form < SvFormPlain || form > SvFormAllSvsAll)
        return "";
    return words[form];
}

} // namespace Kst
