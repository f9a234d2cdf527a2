#pragma once

#include "objects/EqObject.h"

// The parametric EQ, of both products: Flatten switches between the manual
// settings (Restore) and every band's gain at 0 dB (Flat).
class PEQ : public EqObject
{
public:
    using EqObject::EqObject;

protected:
    Kst::UByte manualValue() const override { return 0; }
    const char* manualText() const override { return "Restore"; }
    std::vector<Kst::UWord> sceneSvIds() override;
    bool isBandEdit(Kst::SVBase& sv) override;
    void showCurve(const Kst::OxaString& text) override;

private:
    unsigned bandCount() { return attribute<Kst::UByte>("NumBands"); }
};
