#pragma once

#include "objects/ProcessingObject.h"
#include "objects/Scene.h"

#include <memory>
#include <vector>

namespace Kst {
class Console;
} // namespace Kst

// What the three EQ objects share: a selector (SV 1) between the manual
// settings and other curves, and a scene of the manual settings. A band
// edited while another curve shows makes the shown values the manual
// settings and the selector manual again.
class EqObject : public ProcessingObject
{
public:
    static constexpr Kst::UWord SelectorId = 1;

    EqObject(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
             const Kst::OxaObjectStructureBase* structure);
    explicit EqObject(Kst::UWord classId);
    ~EqObject() override;

    // Records the band SVs as they stand into the scene and opens the console.
    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

protected:
    // The selector's manual entry: its value and its text.
    virtual Kst::UByte manualValue() const = 0;
    virtual const char* manualText() const = 0;
    // The SVs the scene keeps.
    virtual std::vector<Kst::UWord> sceneSvIds() = 0;
    virtual bool isBandEdit(Kst::SVBase& sv) = 0;
    // A selector text other than the manual one.
    virtual void showCurve(const Kst::OxaString& text) = 0;
    // Changes the object made itself, which it does not react to.
    virtual bool isOwnSource(const Kst::GlobalAddress& source) { return isOwnChange(source); }

    void storeScene();
    void recallScene();
    // Gain SVs of the first count bands to 0 dB, as the object itself.
    void flattenGains(unsigned count);
    static Kst::UWord bandGainId(unsigned band) { return static_cast<Kst::UWord>(10 * band + 6); }

    Kst::Scene restoreScene;
    std::unique_ptr<Kst::Console> eqConsole;
};
