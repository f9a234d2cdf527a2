// Measurement flows: the entry screens, the swap from the user's configuration
// to a measuring chain built from it and back, and the running screens.

#include "wizard/zelMoravexWizard.h"

#include "abstractions/DeviceAbstraction.h"
#include "common/ChildObject.h"
#include "common/MoravexCommand.h"
#include "common/ObjectSvTexts.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/VD.h"

#include <cstdint>
#include <string>

namespace {

// Sent to both the ViraRI and the LevelAssist object, after their earlier measurements were
// cancelled.
constexpr double RestartMeasuringCommand = 4;

constexpr Kst::UWord MainCabinetsAttributeId = 32769;
constexpr Kst::UWord BandsAttributeId = 32770;
constexpr Kst::UWord SubCabinetsAttributeId = 32772;

// SampleRateReference: the AES inputs as clock, and the internal 48 kHz clock.
constexpr long long Aes12Clock = 2;
constexpr long long Aes34Clock = 3;
constexpr double Internal48kClock = 0;

constexpr std::uint32_t RunningScreenMs = 1000;

// Builds in the measuring mode and puts the builder's mode back on every way out.
bool buildMeasuringChain(Json::Value& output, const Json::Value& builderConfig)
{
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    const auto session = builder.lockSession();
    // Read after the lock is taken, so the mode put back is the one in force when this session
    // began.
    const std::string previous = builder.buildMode();
    builder.setBuildMode("ViraRI");
    bool built = false;
    // A thrown failure is passed on once the mode is restored, whereas a plain refusal comes back
    // as false. The caller has to expect both.
    try {
        built = builder.buildConfig(output, builderConfig);
    } catch (...) {
        builder.setBuildMode(previous);
        throw;
    }
    builder.setBuildMode(previous);
    return built;
}

} // namespace

// Yes stores the user's preset and swaps the measuring chain in; No loads that preset back. The
// result is true even if the swap fails, so callers must look at the Error value, as
// StartAutoEQ_WizardTimer does.
bool zelMoravexWizard::update_AutoEQConfigLoaded(eAutoEQConfigLoaded value)
{
    if (value == eAutoEQConfigLoaded::No) {
        // Drops a Reconfig still being waited for, so its outcome is not taken for a ready chain
        // after the restore.
        m_awaitingMeasuringChain = false;
        enableAutoSave(true);
        loadPreset();
    } else {
        swapInMeasuringChain();
    }
    return true;
}

// Copies the machine's parameter into its SV as a plain number; the mic position below is handled
// alike.
bool zelMoravexWizard::update_LevelAssistOutput(eLevelAssistOutput value)
{
    setSvValue<Kst::ULong>(LevelAssistOutputId, static_cast<Kst::ULong>(value), Kst::InternalAddress());
    return true;
}

bool zelMoravexWizard::update_CurrentMicPosition(eCurrentMicPosition value)
{
    setSvValue<Kst::ULong>(CurrentMicPositionId, static_cast<Kst::ULong>(value), Kst::InternalAddress());
    return true;
}

void zelMoravexWizard::resetAfterFailure()
{
    // The reset runs no entry action, so Inactive's restore would not happen.
    const bool measuringChainLoaded = GetAutoEQConfigLoadedValue() == eAutoEQConfigLoaded::Yes;
    ResetState();
    // Runs after the reset and swallows its own failures, so that a failing restore does not break
    // the handling of the first one.
    if (measuringChainLoaded)
        swallowFailures("configuration restore", [this] { UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::No); });
}

// Only sends the request; measuringChainReady finds out later whether the chain was loaded. False
// means that no Reconfig was sent.
bool zelMoravexWizard::swapInMeasuringChain()
{
    // The order matters: the user's preset is stored first, then automatic saving is turned off,
    // so that the measuring chain is not saved over it. update_AutoEQConfigLoaded turns saving on
    // again.
    storePreset();
    enableAutoSave(false);
    Json::Value chain;
    if (!buildMeasuringChain(chain, loadedBuilderConfig())) {
        reportFlowError("Error: Measurement configuration could not be built.");
        return false;
    }
    Json::Value params(Json::arrayValue);
    params.append(chain);
    // The measurement runs on the internal clock, never on a digital input's.
    Kst::SVBase& clock = settingsSv("SampleRateReference");
    const Kst::InternalAddress internal;
    const auto reference = static_cast<long long>(clock.getValueUnits(internal, false));
    // Only references 2 and 3 are changed to 0; another setting is left as it is.
    if (reference == Aes12Clock || reference == Aes34Clock)
        clock.setValueUnits(Internal48kClock, internal, true);
    // No DSP host exists in this program, so there is no mute to set here.
    m_awaitingMeasuringChain = true;
    sendRequest("Reconfig", params, "AutoEqReconfig");
    return true;
}

// Reads the status text of the Config object beside the wizard. An empty text stands for no such
// object, and sentCommandEnd treats it as pending.
std::string zelMoravexWizard::configCommandStatus()
{
    const Kst::InternalAddress internal;
    Kst::OxaObject* vd = getParent();
    if (!vd || !vd->hasObjectNamed("Config", internal, true))
        return std::string();
    return svSettingText(svNamed(findChildObject(*vd, "Config"), "Command:Status"), internal);
}

zelMoravexWizard::CommandEnd zelMoravexWizard::sentCommandEnd(const std::string& command)
{
    // While a command is still running, the status may be that of an earlier one, so it is read
    // only when the command handler is idle.
    if (!MoravexCommand::instance().isIdle())
        return CommandEnd::Pending;
    const std::string status = configCommandStatus();
    // Only a status that names this command counts: for "Reconfig", "Reconfig:Complete" ends the
    // wait, while "Store:Complete" stays pending.
    if (status == command + ":Complete")
        return CommandEnd::Complete;
    if (status == command + ":Error")
        return CommandEnd::Error;
    return CommandEnd::Pending;
}

bool zelMoravexWizard::measuringChainReady()
{
    // With no Reconfig of its own to wait for, the chain counts as ready unless a Reconfig or
    // Store is under way. A completed Store also holds it back, since the swap stores the preset
    // before it sends the Reconfig.
    if (!m_awaitingMeasuringChain) {
        const std::string status = configCommandStatus();
        return status != "Reconfig:InProgress" && status != "Store:InProgress" && status != "Store:Complete";
    }
    switch (sentCommandEnd("Reconfig")) {
    case CommandEnd::Pending:
        return false;
    // The failure is reported once: the flag is cleared, so later calls do not come back to this
    // branch.
    case CommandEnd::Error:
        m_awaitingMeasuringChain = false;
        reportFlowError("Error: Measurement configuration could not be loaded.");
        return false;
    case CommandEnd::Complete:
        break;
    }
    m_awaitingMeasuringChain = false;
    return true;
}

void zelMoravexWizard::commandMeasuringObject(const char* objectName, const char* daName, const char* parameter,
                                              double code)
{
    if (Kst::DeviceAbstraction* da = measuringDA(objectName, daName))
        da->setParameterDoubleByName(parameter, code, Kst::DAParameterIndex(0, 0));
}

// Two main cabinets with two bands and one sub give 2 * 2 + 1 = 5 outputs.
int zelMoravexWizard::crossoverOutputCount(Kst::OxaObject& crossover)
{
    return crossover.getAttributeValue<Kst::UByte>(MainCabinetsAttributeId)
               * crossover.getAttributeValue<Kst::UByte>(BandsAttributeId)
           + crossover.getAttributeValue<Kst::UByte>(SubCabinetsAttributeId);
}

// Needs the measuring chain to be loaded, as it works on that chain's objects. Measurements left
// over are cancelled before the restart commands go out.
void zelMoravexWizard::prepareMeasuringChain()
{
    cancelChirpGainMeasurement();
    cancelLevelAssistMeasurement();
    cancelAutoEqMeasurement();
    commandMeasuringObject("ViraRI", "da_AutoEq", "p_AutoEqCommandInfo", RestartMeasuringCommand);
    commandMeasuringObject("LevelAssist", "da_LevelAssist", "p_LevelAssistCommandInfo", RestartMeasuringCommand);

    Kst::OxaObject* crossover = measuredObject(crossoverObjectNames[0]);
    if (!crossover)
        return;
    // A first crossover that fills all six outputs is the only one to measure.
    if (crossoverOutputCount(*crossover) != MeasurementState::Rows) {
        UpdateColumnContainsOnlyOneObject(eColumnContainsOnlyOneObject::No);
        return;
    }
    UpdateColumnContainsOnlyOneObject(eColumnContainsOnlyOneObject::Yes);
    // Object names, index, band map and code all describe the same first crossover and have to
    // change together.
    m_measurement.autoEqObjectName = autoEqObjectNames[0];
    m_measurement.autoEqCrossoverName = crossoverObjectNames[0];
    m_measurement.autoEqObjectIndex = 0;
    const int code = crossoverCodeOf(*crossover);
    mapCrossoverBands(code);
    setMeasurementLevels(MeasurementState::Rows);
    setSvValue<Kst::ULong>(AutoEqSelectedCrossoverCodeId, static_cast<Kst::ULong>(code), Kst::InternalAddress());
}

void zelMoravexWizard::onEntry_PromptRtaMic()
{
    setWizardChoice("Yes");
    setTitleString("Do you have an RTA mic?");
}

void zelMoravexWizard::onEntry_StartAutoEQ()
{
    m_awaitingMeasuringChain = false;
    // A preset record without a configuration holds an empty text.
    if (!loadedBuilderConfig().isObject()) {
        reportFlowError("No configuration.\\nRun System Setup Wizard.");
        return;
    }
    setTitleString("Please wait...");
    const Kst::InternalAddress internal;
    // Heard like a client's answers, so the machine's parameters follow.
    getSv(AutoEQChoiceId, internal)->setValueString("Zadiv Aradez & ViraRI", internal, true);
    getSv(AutoEQMeasurementsId, internal)->setValueString("2 (Good)", internal, true);
    // Forgets the results of an earlier run. An output of -1 marks an unused entry, since 0 is a
    // real output.
    m_measurement.autoEqResultReady.fill(false);
    m_measurement.levelAssistChannelDone.fill(false);
    m_measurement.levelAssistOutputs.fill(-1);
    m_measurement.levelAssistTrim.fill(0.0);
}

// The first tick starts the swap and later ticks poll until the chain is ready; only then are the
// objects prepared and the mic response loaded.
bool zelMoravexWizard::StartAutoEQ_WizardTimer(unsigned long /*elapsedms*/)
{
    if (GetAutoEQConfigLoadedValue() != eAutoEQConfigLoaded::Yes) {
        UpdateAutoEQConfigLoaded(eAutoEQConfigLoaded::Yes);
        // The swap reports its failure only through the Error value, so this check keeps the flow
        // from waiting for a chain that was never requested.
        if (GetErrorValue() == eError::Yes)
            return false;
    }
    if (!measuringChainReady())
        return false;
    prepareMeasuringChain();
    loadMicResponse();
    setSvValue<Kst::ULong>(WizardAutoEqSelectId, 0, Kst::InternalAddress());
    return true;
}

void zelMoravexWizard::onEntry_ExitAutoEQ()
{
    m_measurement.measurementElapsedMs = 0;
    setTitleString("Please wait...");
}

// Called again on each tick until finishMeasurements reports that the restore is over.
bool zelMoravexWizard::ExitAutoEQ_WizardTimer(unsigned long elapsedms)
{
    // The restore's Load is given up after a while counted here.
    m_measurement.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    return finishMeasurements();
}

void zelMoravexWizard::onEntry_PromptAutoEQChoice()
{
    setTitleString("Select wizard option:");
}

void zelMoravexWizard::onEntry_RunningLevelAssist()
{
    if (Kst::VD* vd = measuredVD()) {
        // Dereferenced directly, so a crossover must have been selected before this screen is
        // entered.
        Kst::OxaObject& crossover =
            *vd->getObjectByName(m_measurement.autoEqCrossoverName, m_measurement.measurementRequester, true);
        const int end = m_measurement.autoEqObjectIndex + crossoverOutputCount(crossover);
        // Clears the marks of the selected crossover's channels only, so results for others are
        // kept. From index 2 with four outputs that is channels 2 to 5; negative channels and
        // those past the last row are skipped.
        for (int channel = m_measurement.autoEqObjectIndex; channel < end && channel < MeasurementState::Rows;
             ++channel) {
            if (channel >= 0)
                m_measurement.levelAssistChannelDone[static_cast<std::size_t>(channel)] = false;
        }
    }
    m_measurement.measurementElapsedMs = 0;
    setTitleString("Running Zadiv Aradez...");
}

bool zelMoravexWizard::RunningLevelAssist_WizardTimer(unsigned long elapsedms)
{
    return runningScreenOver(elapsedms);
}

void zelMoravexWizard::onEntry_RunningAutoEQ()
{
    const int row = m_measurement.autoEqObjectIndex;
    // Only the selected object's result is dropped; an index outside the rows clears nothing.
    if (row >= 0 && row < MeasurementState::Rows)
        m_measurement.autoEqResultReady[static_cast<std::size_t>(row)] = false;
    m_measurement.measurementElapsedMs = 0;
    setTitleString("Running ViraRI...");
}

bool zelMoravexWizard::RunningAutoEQ_WizardTimer(unsigned long elapsedms)
{
    return runningScreenOver(elapsedms);
}

// Keeps either running screen up for more than 1000 ms. The entry actions start the count at 0,
// and it is cleared again here for whatever uses the shared counter next.
bool zelMoravexWizard::runningScreenOver(unsigned long elapsedms)
{
    m_measurement.measurementElapsedMs += static_cast<std::uint32_t>(elapsedms);
    if (m_measurement.measurementElapsedMs <= RunningScreenMs)
        return false;
    m_measurement.measurementElapsedMs = 0;
    return true;
}
