/*
 * Binds an SV to one chosen value form and names the element after that form's word; reading and
 * writing come from the base class.
 */
#include "console/SvValuePathElement.h"

#include "console/ConsolePathStack.h"

namespace Kst {

void SvValuePathElement::assign(const LocalSVAddress& sv, SvValueForm form, ConsolePathElement* parent,
                                Console* console, ULong deviceNumber)
{
    assignSv(sv, form, parent, console, deviceNumber);
    setName(svValueFormWord(form));
}

void SvValuePathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvValue(getDeviceNumber(), getSvAddress(), getForm());
}

} // namespace Kst
