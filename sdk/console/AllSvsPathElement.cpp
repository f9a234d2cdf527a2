#include "console/AllSvsPathElement.h"

#include "base/Exceptions.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "console/SvValueForm.h"

namespace Kst {

namespace {

const SvValueForm FormsUnderAll[] = {SvFormAllSvsText, SvFormAllSvsUnits, SvFormAllSvsPercent, SvFormAllSvsRaw,
                                     SvFormAllSvsAll};

} // namespace

AllSvsPathElement::AllSvsPathElement()
    : SectionPathElement("*")
{
}

void AllSvsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushAllSvs(getDeviceNumber(), getAddress());
}

void AllSvsPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    for (SvValueForm form : FormsUnderAll) {
        if (token == svValueFormWord(form)) {
            stack.pushSvValue(getDeviceNumber(), LocalSVAddress(getAddress(), 0), form);
            return;
        }
    }
    throw ConsoleException("Child not found");
}

void AllSvsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    for (SvValueForm form : FormsUnderAll) {
        names.emplace_back(svValueFormWord(form));
        values.emplace_back();
    }
}

} // namespace Kst
