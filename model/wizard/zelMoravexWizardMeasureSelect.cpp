// Measurement flows: choosing the crossover row to measure, the target curve,
// and loading the target and microphone curves into the measuring objects.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "common/ModelPaths.h"
#include "objects/VD.h"
#include "wizard/MeasurementCurve.h"

namespace {

// Passed to MeasurementCurve::readFile as the root expected in the file, which keeps a target
// curve and a microphone curve from being taken for one another.
const char* const TargetCurveRoot = "TargetCurveData";
const char* const MicResponseRoot = "MicrophoneResponse";

// One curve parameter of several DAs written point by point.
void writeCurve(const std::vector<Kst::DeviceAbstraction*>& das, const char* parameter,
                const std::vector<MeasurementCurve::Point>& points)
{
    // A point goes to all the DAs before the next one is written. The point's own index selects
    // the array position, so the order of the vector does not matter. The pointers are used
    // unchecked; callers test them first.
    for (const MeasurementCurve::Point& point : points) {
        for (Kst::DeviceAbstraction* da : das)
            da->setParameterDoubleByName(parameter, point.magnitude,
                                         Kst::DAParameterIndex(static_cast<Kst::ULong>(point.index), 0));
    }
}

// A full-length curve of 0 at each index from 0 to Points - 1. Writing it overwrites all points of
// an earlier curve, which an empty vector would not do.
std::vector<MeasurementCurve::Point> flatCurve()
{
    std::vector<MeasurementCurve::Point> points;
    for (int i = 0; i < MeasurementCurve::Points; ++i)
        points.push_back({i, 0.0f});
    return points;
}

} // namespace

// Fills in the curve and debug file paths. A path whose folder is not available keeps its previous
// value.
void zelMoravexWizard::fixMeasurementPaths()
{
    const ModelPaths paths = getModelPaths();
    // Only files the application installed: never the working directory.
    if (!paths.dataFolder.empty()) {
        const std::string autoEq = paths.dataFolder + "/AutoEq/";
        m_measurement.recommendedCurvePath = autoEq + "TargetCurves/750PersonRoom.xml";
        m_measurement.reflectiveRoomCurvePath = autoEq + "TargetCurves/750PersonRoomDT.xml";
        m_measurement.micResponsePath = autoEq + "MicResponses/zelKm9.xml";
    }
    const std::string logFolder = paths.presetsFolder();
    // A presets folder of "." means the working directory, and no debug path is set for it.
    if (logFolder != ".")
        m_measurement.debugFilePath = logFolder + "/AutoEqWizardDebugOutput.txt";
}

// Offers the rows that can be measured. The test is for the row's crossover, but the name listed
// is that of its AutoEQ object: with CrossoverIIR1 and CrossoverIIR3 present the list reads
// AutoEQ1, AutoEQ3.
void zelMoravexWizard::onEntry_SelectAutoEqObject()
{
    std::vector<Kst::OxaString> list;
    // A missing VD is handled like one without crossovers and leads to the message below.
    Kst::VD* vd = measuredVD();
    for (int row = 0; row < MeasurementState::Rows; ++row) {
        if (vd && vd->hasObjectNamed(crossoverObjectNames[row], m_measurement.measurementRequester, true))
            list.push_back(autoEqObjectNames[row]);
    }
    if (list.empty()) {
        setTitleString("No ViraRI available\\n-PRESS SELECT-");
        // Matches no row, so Next reports the unhandled name.
        list.push_back("AutoEq1");
    }
    fillChoiceList(WizardAutoEqSelectId, list, "");
}

// Turns the chosen name into a row and prepares everything the measuring steps read later:
// crossover name, output order, band names and level targets. It must run before
// onEntry_GetReference. Choosing another row replaces all of these but leaves the stored results
// of earlier rows.
bool zelMoravexWizard::SelectAutoEqObject_WizardNext()
{
    MeasurementState& state = m_measurement;
    const std::string text = choiceListText(WizardAutoEqSelectId);
    setInfoString(text);
    // Set before the search, so an unmatched name leaves an index that is still valid for the
    // per-row arrays.
    state.autoEqObjectIndex = 0;
    state.autoEqObjectName = text;
    int row = -1;
    for (int i = 0; i < MeasurementState::Rows && row < 0; ++i) {
        // The comparison is exact, including case, and the position found also selects the
        // crossover, as both name tables are indexed by row.
        if (text == autoEqObjectNames[i])
            row = i;
    }
    if (row < 0) {
        reportFlowError("Error: Unhandled Crossover Name.\\n      - Select ViraRI Object -");
        return true;
    }
    state.autoEqCrossoverName = crossoverObjectNames[row];
    state.autoEqObjectIndex = row;
    Kst::VD* vd = measuredVD();
    if (!vd)
        return true;
    Kst::OxaObject& crossover = *vd->getObjectByName(state.autoEqCrossoverName, state.measurementRequester, true);
    // The code packs the crossover's layout into five digits, for example 11311 for format 1, 1
    // main, 3 bands, sub format 1 and 1 sub.
    const int code = crossoverCodeOf(crossover);
    const Kst::InternalAddress internal;
    // Reset first, so a choice made earlier for a single-output crossover does not stick.
    UpdateSelectedCrossoverIs1x1(eSelectedCrossoverIs1x1::No);
    // Heard like a client's answer, so the machine's AutoEQChoice follows.
    Kst::SVBase& choice = *getSv(AutoEQChoiceId, internal);
    if (code == 11100) {
        // One output: nothing to balance.
        UpdateSelectedCrossoverIs1x1(eSelectedCrossoverIs1x1::Yes);
        choice.setValueString("ViraRI Only", internal, true);
    } else {
        choice.setValueString("Zadiv Aradez & ViraRI", internal, true);
    }
    mapCrossoverBands(code);
    // One output per band of each main cabinet plus one per sub: 11311 gives 1 * 3 + 1 = 4
    // outputs, which setMeasurementLevels turns into an offset of 12 and a target SNR of 18.
    const int outputs = crossover.getAttributeValue<Kst::UByte>(32769) * crossover.getAttributeValue<Kst::UByte>(32770)
                        + crossover.getAttributeValue<Kst::UByte>(32772);
    setMeasurementLevels(outputs);
    setSvValue<Kst::ULong>(AutoEqSelectedCrossoverCodeId, static_cast<Kst::ULong>(code), internal);
    return true;
}

// Shows the three curves with the stored one preselected. The list positions double as the
// TargetCurveId values, so their order has to match the array in SelectTargetCurve_WizardNext and
// the numbers tested in loadTargetCurve.
void zelMoravexWizard::onEntry_SelectTargetCurve()
{
    const Kst::InternalAddress internal;
    fillChoiceList(WizardGenericEnumChoiceId, {"Recommended Curve", "Flat", "Reflective Room"}, "");
    // Done after the list is filled, since the stored number is used as a position in it.
    getSv(WizardGenericEnumChoiceId, internal)
        ->setValueUnits(getSv(TargetCurveId, internal)->getValueUnits(internal, false), internal, true);
    setTitleString("Select Target Curve:");
}

bool zelMoravexWizard::SelectTargetCurve_WizardNext()
{
    const std::string text = choiceListText(WizardGenericEnumChoiceId);
    const char* const curves[] = {"Recommended Curve", "Flat", "Reflective Room"};
    for (Kst::ULong curve = 0; curve < 3; ++curve) {
        // "Reflective Room" stores 2. A text that matches none of the three keeps the stored
        // curve, which is then loaded again.
        if (text == curves[curve])
            setSvValue<Kst::ULong>(TargetCurveId, curve, Kst::InternalAddress());
    }
    loadTargetCurve();
    return true;
}

// Gives the same target shape to the LevelAssist and ViraRI DAs and keeps it as text for the
// selected row. If either DA is missing nothing is changed, so the two cannot end up with
// different targets.
void zelMoravexWizard::loadTargetCurve()
{
    Kst::DeviceAbstraction* levelAssist = measuringDA("LevelAssist", "da_LevelAssist");
    Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq");
    if (!levelAssist || !autoEq)
        return;
    const auto curve = getSvValue<Kst::ULong>(TargetCurveId, Kst::InternalAddress());
    std::vector<MeasurementCurve::Point> points;
    // Starting from Unusable lets the Flat choice, value 1, which reads no file, share the
    // fallback that fills in zeros below.
    MeasurementCurve::Outcome outcome = MeasurementCurve::Outcome::Unusable;
    if (curve == 0 || curve == 2) {
        const std::string& path =
            curve == 0 ? m_measurement.recommendedCurvePath : m_measurement.reflectiveRoomCurvePath;
        outcome = MeasurementCurve::readFile(path, TargetCurveRoot, points);
    }
    // In this case the curve already in the DAs and the row's target text are left as they are.
    if (outcome == MeasurementCurve::Outcome::OtherKind)
        return;
    if (outcome == MeasurementCurve::Outcome::Unusable)
        points = flatCurve();
    // Stored under the selected row, so SelectAutoEqObject_WizardNext has to come first. The text
    // is cleared because points are appended to it.
    std::string& text = m_measurement.autoEqTargetText[m_measurement.autoEqObjectIndex];
    text.clear();
    for (const MeasurementCurve::Point& point : points) {
        text += MeasurementCurve::magnitudeText(point.magnitude);
        // The separator depends on the point's index, so the point with the highest index is
        // expected to come last.
        if (point.index < MeasurementCurve::Points - 1)
            text += ' ';
    }
    writeCurve({levelAssist, autoEq}, "p_TargetCurveShape", points);
}

// Loads the microphone correction into the ViraRI DA. Here any outcome other than Read ends in a
// flat curve, whereas loadTargetCurve keeps the old curve for OtherKind.
void zelMoravexWizard::loadMicResponse()
{
    Kst::DeviceAbstraction* autoEq = measuringDA("ViraRI", "da_AutoEq");
    if (!autoEq)
        return;
    std::vector<MeasurementCurve::Point> points;
    // A non-zero choice short-circuits the test, so the file is not opened and the flat curve is
    // used.
    if (getSvValue<Kst::ULong>(MicResponseId, Kst::InternalAddress()) != 0
        || MeasurementCurve::readFile(m_measurement.micResponsePath, MicResponseRoot, points)
               != MeasurementCurve::Outcome::Read)
        points = flatCurve();
    writeCurve({autoEq}, "p_MicResponseShape", points);
}
