#pragma once

#include "objects/EqObject.h"

#include <string>

// The 31-band graphic EQ: QuickCurve switches between the manual settings
// and the prepared curves of the definition, each a console script named
// after its selector text. The scripts run on the object's own console,
// whose changes the object does not take for edits; the console runs only
// "set" lines that address this object's own SVs.
class GEQ : public EqObject
{
public:
    static constexpr Kst::UWord FirstBandId = 2;
    static constexpr Kst::UWord LastBandId = 32;

    using EqObject::EqObject;

protected:
    Kst::UByte manualValue() const override { return 0; }
    const char* manualText() const override { return "Manual"; }
    std::vector<Kst::UWord> sceneSvIds() override;
    bool isBandEdit(Kst::SVBase& sv) override;
    void showCurve(const Kst::OxaString& text) override;
    bool isOwnSource(const Kst::GlobalAddress& source) override;

private:
    // The lines of the script that may run; each other line is reported.
    std::string acceptedLines(const std::string& script, const std::string& svFolder);
    bool addressesOwnSv(const std::string& line);
};
