/*
 * Handles the "*" element that stands for the whole set of an object's SVs. Its children are value
 * forms, found by their word and pushed on the path stack. A subscription is one ConsoleCallback
 * kept by the console under key(), and a lock is one ConsoleLock kept under its path text, so the
 * element itself holds neither.
 */
#include "console/AllSvsPathElement.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsoleCallback.h"
#include "console/ConsoleLock.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "console/SvValueForm.h"
#include "objects/OxaInterface.h"

#include <memory>
#include <vector>

namespace Kst {

namespace {

// child() and list() both walk this table, so a form added here becomes reachable and listed
// together.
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
            // No single SV is meant here, so id 0 goes along with the form.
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

SubscriptionKey AllSvsPathElement::key() const
{
    // Must equal the key of the ConsoleCallback made in subscribe(), since the console stores the
    // callback under its own key and the other methods look it up by this one.
    return SubscriptionKey(getAddress(), getDeviceNumber(), 0, 0, SvFormAllSvs);
}

void AllSvsPathElement::subscribe(const std::string& pathText, bool throttled, const std::string&)
{
    Console& console = getConsole();
    // A repeated subscription changes nothing: the first one keeps its path text and throttling.
    if (console.findSubscription(key()))
        return;
    // Lines of every SV keep the callback's own text format.
    console.keepSubscription(std::make_unique<ConsoleCallback>(console, pathText, getAddress(), getDeviceNumber(), 0,
                                                               SvFormAllSvs, throttled, true, false, true),
                             device());
}

void AllSvsPathElement::unsubscribe(const std::string&)
{
    getConsole().dropSubscription(key());
}

void AllSvsPathElement::acknowledge(const std::string&)
{
    if (ConsoleCallback* subscription = getConsole().findSubscription(key()))
        subscription->acknowledge();
}

bool AllSvsPathElement::lock(const std::string& pathText)
{
    Console& console = getConsole();
    OxaInterface& oxa = device();
    std::vector<UWord> ids;
    // Listed with the internal address instead of the user's, so that SVs he may not see also
    // reach the check below.
    oxa.listSvs(getAddress(), ids, InternalAddress());
    for (UWord id : ids) {
        // An SV hidden from the user is one he may not set.
        try {
            if (!oxa.canSetSv(LocalSVAddress(getAddress(), id), console.getAddress()))
                return false;
        } catch (const KstException&) {
            return false;
        }
    }
    // Reached only when no id was refused, so a refusal leaves no partial lock behind. An object
    // without SVs passes too.
    console.keepLock(std::make_unique<ConsoleLock>(console, pathText, 0, true, console.getAddress()), getAddress(),
                     oxa);
    return true;
}

void AllSvsPathElement::unlock(const std::string& pathText)
{
    getConsole().dropLock(pathText);
}

} // namespace Kst
