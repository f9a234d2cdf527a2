#pragma once

#include "objects/ProcessingObject.h"

#include <functional>

// The signal generator, of both products: "Signal Generator" and
// "Signal Type" drive the generator DA, and "Signal Route" goes to the
// configuration object, which owns the input routing. The sister product's
// definition has neither "Signal Type" nor "Signal Route": turning its
// generator on fails on the first lookup.
class zelSignalGen : public ProcessingObject
{
public:
    using ProcessingObject::ProcessingObject;

    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

private:
    void applyGenerator(bool on, const Kst::OxaString& type);
    void applyRoute(const std::function<Kst::UByte()>& route);
};
