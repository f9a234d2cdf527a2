#pragma once

#include "tuning/WizardInfo.h"
#include "values/OxaString.h"
#include "wizard/WizardChoiceRecord.h"
#include "wizard/WizardConfigRequests.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMoravexWizardState;

namespace Kst {
class Device;
class OxaObject;
class SVBase;
} // namespace Kst

// What every flow of the setup wizard shares, passed to each by reference:
// the state machine's parameters, the choice record, the tuning library,
// the screen (the wizard's own SVs: title, info, status and choice lists),
// the requests to the configuration object, the node, and the clock the
// measuring waits sleep on. The wizard object owns it.
class WizardContext
{
public:
    // A timed screen shows at least this long.
    static constexpr std::uint32_t TimedScreenMs = 1000;

    // Blocks the model thread for the measuring waits; tests and the host's
    // script mode put in one that returns at once.
    using Sleeper = std::function<void(unsigned milliseconds)>;

    WizardContext(Kst::OxaObject& wizard, CMoravexWizardState& machine);
    WizardContext(const WizardContext&) = delete;
    WizardContext& operator=(const WizardContext&) = delete;

    CMoravexWizardState& machine() { return m_machine; }
    WizardChoiceRecord& choices() { return m_choices; }
    WizardInfo& library() { return m_library; }
    WizardConfigRequests& config() { return m_config; }

    // ----- the screen
    void setTitleString(const std::string& text);
    void setInfoString(const std::string& text);
    std::string getInfoString();
    void setWizardStatus(const std::string& text);
    // A flow's failure: its text in WizardStatus and Error set, so the
    // machine shows it.
    void reportFlowError(const std::string& text);
    void setText(Kst::UWord svId, const std::string& text);
    Kst::SVBase& sv(Kst::UWord svId);
    Kst::ULong number(Kst::UWord svId);
    void setNumber(Kst::UWord svId, Kst::ULong value);
    // A generic choice list of the wizard (a ULONG or UBYTE SV) offers these
    // texts from the first one on, then shows the record's choice when it is
    // one of them.
    void fillChoiceList(Kst::UWord listSvId, const std::vector<Kst::OxaString>& texts, const std::string& choice);
    // The list's current text, for the record.
    std::string choiceListText(Kst::UWord listSvId);
    // A text written into a wizard SV as a client's answer: the wizard hears
    // it, so the machine's parameter follows.
    void answer(Kst::UWord svId, const std::string& text);
    // WizardChoice ("Yes" or "No") answered.
    void setWizardChoice(const char* text);

    // ----- the node
    bool hasNode();
    // The node's virtual device the wizard is in; Kst::KstException while it is in none.
    Kst::OxaObject& node();
    Kst::Device* device();
    int hardwareVersion();
    // The highest input source a choice may name: 6 without an option card,
    // 14 with one, 0 for an unknown hardware version.
    int getMaxInputSource();
    // An SV of the node's "Settings".
    Kst::SVBase& settingsSv(const std::string& name);

    // ----- the clock
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void sleep(unsigned milliseconds);

    // An SV of an object by its exact name; BadSVException when it has none.
    static Kst::SVBase& svNamed(Kst::OxaObject& object, const std::string& name);
    // For the operations that never fail outwards: a failure of the step ends
    // it and is logged under the operation's name.
    static void swallowFailures(const char* operation, const std::function<void()>& step);

private:
    Kst::OxaObject& m_wizard;
    CMoravexWizardState& m_machine;
    WizardInfo m_library;
    WizardChoiceRecord m_choices{*this};
    WizardConfigRequests m_config{*this};
    Sleeper m_sleeper;
};
