/*
 * Shows a graphic EQ curve by running its script on the object's console. showCurve looks up the
 * script by selector text, acceptedLines filters it line by line with addressesOwnSv, and what
 * remains runs from the object's SV folder.
 */
#include "objects/GEQ.h"

#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathStack.h"
#include "console/SvFormPathElement.h"
#include "statevars/SVBase.h"

#include <iostream>
#include <sstream>
#include <vector>

std::vector<Kst::UWord> GEQ::sceneSvIds()
{
    std::vector<Kst::UWord> ids;
    for (Kst::UWord id = FirstBandId; id <= LastBandId; ++id)
        ids.push_back(id);
    return ids;
}

bool GEQ::isBandEdit(Kst::SVBase& sv)
{
    return sv.getId() >= FirstBandId && sv.getId() <= LastBandId;
}

// Curve scripts write through the console, so its address marks their changes as no edits.
bool GEQ::isOwnSource(const Kst::GlobalAddress& source)
{
    return eqConsole && eqConsole->getAddress() == source;
}

void GEQ::showCurve(const Kst::OxaString& text)
{
    // A text without a property yields an empty script, which changes nothing.
    const std::string script = getProperty(text, Kst::OxaValue(Kst::OxaString())).toString();
    const std::string svFolder = std::string(getPath(*this)) + Kst::Console::getSeparatorText() + "SV";
    eqConsole->runCommandText(acceptedLines(script, svFolder), svFolder);
}

std::string GEQ::acceptedLines(const std::string& script, const std::string& svFolder)
{
    const std::string quote = Kst::Console::getQuoteText();
    // Relative targets must resolve from the folder in which the script will run.
    eqConsole->processCommand("cd " + quote + svFolder + quote + "\n");
    std::istringstream in(script);
    std::string accepted;
    std::string line;
    while (std::getline(in, line)) {
        // getline splits at the line feed and leaves the carriage return of a CRLF ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<Kst::ConsoleToken> tokens;
        Kst::Console::tokenize(line, tokens);
        if (tokens.empty())
            continue;
        if (addressesOwnSv(line))
            accepted += line + "\n";
        else
            std::cout << getName() << ": curve line refused: " << line << std::endl;
    }
    return accepted;
}

bool GEQ::addressesOwnSv(const std::string& line)
{
    std::vector<Kst::ConsoleToken> tokens;
    Kst::Console::tokenize(line, tokens);
    // "cd .." has two tokens and is refused here, before its path is looked at.
    if (tokens.size() != 3 || tokens[0] != "set")
        return false;
    bool own = false;
    // Testing a target moves the console's scope; restoring it lets the next line start from the
    // SV folder again.
    eqConsole->saveScope();
    try {
        eqConsole->changeScope(tokens[1]);
        const auto* target = dynamic_cast<const Kst::SvFormPathElement*>(&eqConsole->getScope().top());
        // One SV of this object, in a form that sets a value.
        own =
            target && target->getSvAddress().getObjectAddress() == getAddress() && target->getForm() <= Kst::SvFormRaw;
    } catch (const Kst::KstException&) {
        own = false;
    }
    eqConsole->restoreScope();
    return own;
}
