#pragma once

#include "objects/EqObject.h"

// The parametric EQ of the ViraRI measurement: Flatten chooses between
// flat gains, the manual settings and the bands the measurement computed
// (kept in the AutoEQ SVs, 1000 above the band's own).
class zelAutoEQPEQ : public EqObject
{
public:
    using EqObject::EqObject;

protected:
    Kst::UByte manualValue() const override { return 1; }
    const char* manualText() const override { return "Manual"; }
    std::vector<Kst::UWord> sceneSvIds() override;
    bool isBandEdit(Kst::SVBase& sv) override;
    void showCurve(const Kst::OxaString& text) override;

private:
    unsigned bandCount() { return attribute<Kst::UByte>("NumBands"); }
    void showMeasuredBands();
};
