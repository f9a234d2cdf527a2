#pragma once

#include "objects/ProcessingObject.h"

// The signal generator, of both products: "Signal Generator" and
// "Signal Type" drive the generator DA, and "Signal Route" goes to the
// configuration object, which owns the input routing. The sister product's
// definition has no "Signal Type": a change there fails on that lookup.
class zelSignalGen : public ProcessingObject
{
public:
    using ProcessingObject::ProcessingObject;

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

private:
    void applyGenerator(bool on, const Kst::OxaString& type);
    void applyRoute(Kst::UByte route);
};
