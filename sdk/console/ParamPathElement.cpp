/*
 * Ends a path at one parameter and lists that parameter's elements with their values. The address
 * and parameter id set by assign() pick the parameter in each call to the device. list() checks
 * the read right, asks for the size and then reads the elements one by one.
 */
#include "console/ParamPathElement.h"

#include "addresses/InternalAddress.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "objects/OxaInterface.h"

#include <string>

namespace Kst {

void ParamPathElement::assign(const LocalDAAddress& address, ULong parameterId, const OxaString& name,
                              ConsolePathElement* parent, Console* console, ULong deviceNumber)
{
    setContext(parent, console, deviceNumber);
    m_address = address;
    m_parameterId = parameterId;
    setName(name);
}

void ParamPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushParam(getDeviceNumber(), m_address, m_parameterId, getName());
}

void ParamPathElement::child(const ConsoleToken&, ConsolePathStack&)
{
}

void ParamPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    // Comes before the size query, which goes out under the internal address and not the user's.
    requireReadRight(m_address.getObjectAddress());
    OxaInterface& oxa = device();
    const GlobalAddress& reader = getConsole().getAddress();
    const DAParameterIndex size = oxa.getDAParameterIndex(m_address, m_parameterId, InternalAddress());
    for (ULong y = 0; y < size.y; ++y) {
        for (ULong x = 0; x < size.x; ++x) {
            OxaString name;
            // An index is written only for a dimension longer than one. A size of x 3, y 1 gives
            // [0], [1], [2]; x 2, y 2 gives [0]{0}, [1]{0}, [0]{1}, [1]{1}; a single value has an
            // empty name.
            if (size.x > 1)
                name += "[" + std::to_string(x) + "]";
            if (size.y > 1)
                name += "{" + std::to_string(y) + "}";
            names.push_back(std::move(name));
            values.push_back(
                oxa.getDAParameterValue(m_address, m_parameterId, DAParameterIndex(x, y), reader).toString());
        }
    }
}

} // namespace Kst
