/*
 * Resolves and lists a state variable's attributes from one table, which also tells which of them
 * must be withheld when the variable is write-only.
 */
#include "console/SvAttribsPathElement.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/ConsoleToken.h"
#include "objects/OxaInterface.h"

namespace Kst {

namespace {

// The words in the order a segment is compared with them and a list shows them.
const struct
{
    const char* word;
    // What list passes to getSvAttributeByCode; access through a child element goes by the word
    // instead.
    UWord code;
    bool revealsValue;
} Attributes[] = {{"Min", 2, true},    {"Max", 3, true},     {"Instance_Name", 1, false},
                  {"Flags", 5, false}, {"Default", 6, true}, {"Instance_Flags", 10, false}};

} // namespace

SvAttribsPathElement::SvAttribsPathElement()
    : SectionPathElement("AT")
{
}

void SvAttribsPathElement::pushCopy(ConsolePathStack& target) const
{
    target.pushSvAttribs(getDeviceNumber(), getAddress());
}

void SvAttribsPathElement::child(const ConsoleToken& token, ConsolePathStack& stack)
{
    // The first matching word wins. The token's text goes through rememberToken before it becomes
    // the child's name.
    for (const auto& attribute : Attributes) {
        if (token == attribute.word) {
            stack.pushSvAttribValue(getDeviceNumber(), getAddress(), rememberToken(token));
            return;
        }
    }
    throw ConsoleException("Attribute not found");
}

void SvAttribsPathElement::list(std::vector<OxaString>& names, std::vector<OxaString>& values)
{
    ConsolePathElement::list(names, values);
    OxaInterface& oxa = device();
    const GlobalAddress& requester = getConsole().getAddress();
    const bool writeOnly = oxa.isSvWriteOnly(getAddress(), requester);
    for (const auto& attribute : Attributes) {
        // names and values stay parallel: a withheld attribute still gets its word, paired with an
        // empty value. On a write-only SV that applies to "Min", "Max" and "Default".
        names.emplace_back(attribute.word);
        values.push_back(writeOnly && attribute.revealsValue
                             ? OxaString()
                             : oxa.getSvAttributeByCode(getAddress(), attribute.code, requester).toString());
    }
}

bool SvAttribsPathElement::revealsValue(const OxaString& word)
{
    for (const auto& attribute : Attributes) {
        if (word == attribute.word)
            return attribute.revealsValue;
    }
    // A word outside the table counts as revealing nothing, so a new attribute that gives the
    // value away needs its flag set in the table.
    return false;
}

} // namespace Kst
