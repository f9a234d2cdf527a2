/*
 * Makes a state variable a step of a console path and decides what may follow it. Reading and
 * writing come from the base class, which assign sets to the plain form. child turns the next path
 * word into a new element on the stack for the same SV and device, so this element itself stays
 * unchanged.
 */
#include "console/SvPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleLock.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

#include <memory>

namespace Kst {

namespace {

// In the order in which a segment is compared with them.
const SvValueForm FormWords[] = {SvFormText,    SvFormUnits, SvFormPercent, SvFormRaw, SvFormAll,
                                 SvFormEnabled, SvFormType,  SvFormStep,    SvFormMin, SvFormMax};

} // namespace

void SvPathElement::assign(const LocalSVAddress& sv, const OxaString& name, ConsolePathElement* parent,
                           Console* console, ULong deviceNumber)
{
    assignSv(sv, SvFormPlain, parent, console, deviceNumber);
    setName(name);
}

void SvPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSv(getDeviceNumber(), getSvAddress(), getName());
}

// The value words are tried first, then "AT", "EN" and the sensor word. The first match pushes
// exactly one element; without a match the stack is left alone and the exception ends the call.
void SvPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    for (SvValueForm form : FormWords) {
        if (token == svValueFormWord(form)) {
            stack.pushSvValue(getDeviceNumber(), getSvAddress(), form);
            return;
        }
    }
    if (token == "AT") {
        stack.pushSvAttribs(getDeviceNumber(), getSvAddress());
        return;
    }
    if (token == "EN") {
        stack.pushEnumList(getDeviceNumber(), getSvAddress());
        return;
    }
    if (token == svValueFormWord(SvFormSensor)) {
        stack.pushSvValue(getDeviceNumber(), getSvAddress(), SvFormSensor);
        return;
    }
    throw ConsoleException("Error");
}

void SvPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    listValues(names, values);
}

} // namespace Kst

namespace Kst {

// The right to set is tested first, so a refused request returns false and leaves no ConsoleLock
// behind.
bool SvPathElement::lock(const std::string& pathText)
{
    Console& console = getConsole();
    OxaInterface& oxa = device();
    if (!oxa.canSetSv(getSvAddress(), console.getAddress()))
        return false;
    console.keepLock(
        std::make_unique<ConsoleLock>(console, pathText, getSvAddress().getSvId(), false, console.getAddress()),
        getSvAddress().getObjectAddress(), oxa);
    return true;
}

// Goes by the path text, unlike unsubscribe, which goes by SV and form.
void SvPathElement::unlock(const std::string& pathText)
{
    getConsole().dropLock(pathText);
}

} // namespace Kst
