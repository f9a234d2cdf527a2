/*
 * Gives the wizard's parts shared access to the wizard object's own SVs, by id, and to the
 * surrounding node's SVs, by name. Access runs under an internal address, and a flow error goes
 * both to the status text and to the state machine. The node is the wizard's parent and is looked
 * up on each call, so node(), hardwareVersion() and settingsSv() need a wizard that has been
 * placed in one, while the title, info and status texts do not. swallowFailures() is the common
 * guard for steps whose failure must not stop the caller.
 */
#include "wizard/WizardContext.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "common/ModelPaths.h"
#include "common/ObjectSvTexts.h"
#include "objects/OxaObject.h"
#include "statevars/SV.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace {

// A list's maximum is its last index; the value starts at the first entry.
template <class T>
bool resetList(Kst::SVBase& list, std::size_t count)
{
    // A list of another value type is left untouched and reported as false, so that the caller can
    // try the next type.
    auto* typed = dynamic_cast<Kst::SV<T>*>(&list);
    if (!typed)
        return false;
    // Five entries give a maximum of 4. An empty list gives 0, because count - 1 would wrap around
    // in the unsigned type.
    typed->setMax(static_cast<T>(count == 0 ? 0 : count - 1));
    typed->setValue(0, Kst::InternalAddress(), true);
    return true;
}

// The factory library copied into the application-data folder. Without such a
// folder the library stays unset and reads nothing.
void setFactoryTuningFolders(WizardInfo& library)
{
    const std::string dataFolder = getModelPaths().dataFolder;
    if (dataFolder.empty())
        return;
    library.setSpeakerTuningFolder(dataFolder + "/TuningFiles/Factory/SpeakerTunings");
    library.setAmpDataFolder(dataFolder + "/TuningFiles/Factory/AmplifierData");
}

} // namespace

WizardContext::WizardContext(Kst::OxaObject& wizard, CMoravexWizardState& machine)
    : m_wizard(wizard)
    , m_machine(machine)
{
    // The folders are set once, at construction, so the model's data folder has to be known before
    // a context is made.
    setFactoryTuningFolders(m_library);
}

void WizardContext::setText(Kst::UWord svId, const std::string& text)
{
    m_wizard.setSvValue<Kst::OxaString>(svId, text, Kst::InternalAddress());
}

void WizardContext::setTitleString(const std::string& text)
{
    setText(WizardSvIds::TitleStringId, text);
}

void WizardContext::setInfoString(const std::string& text)
{
    setText(WizardSvIds::InfoStringId, text);
}

std::string WizardContext::getInfoString()
{
    return m_wizard.getSvValue<Kst::OxaString>(WizardSvIds::InfoStringId, Kst::InternalAddress());
}

void WizardContext::setWizardStatus(const std::string& text)
{
    setText(WizardSvIds::WizardStatusId, text);
}

void WizardContext::reportFlowError(const std::string& text)
{
    // The text is set before the machine gets the error input, so whatever that input triggers
    // already finds the message in place.
    setWizardStatus(text);
    m_machine.UpdateError(CMoravexWizardState::eError::Yes);
}

Kst::SVBase& WizardContext::sv(Kst::UWord svId)
{
    return *m_wizard.getSv(svId, Kst::InternalAddress());
}

Kst::ULong WizardContext::number(Kst::UWord svId)
{
    return m_wizard.getSvValue<Kst::ULong>(svId, Kst::InternalAddress());
}

void WizardContext::setNumber(Kst::UWord svId, Kst::ULong value)
{
    m_wizard.setSvValue<Kst::ULong>(svId, value, Kst::InternalAddress());
}

void WizardContext::fillChoiceList(Kst::UWord listSvId, const std::vector<Kst::OxaString>& texts,
                                   const std::string& choice)
{
    const Kst::InternalAddress internal;
    Kst::SVBase& list = sv(listSvId);
    // The new texts go in before the range and value that index them. With the texts A, B, C and
    // the choice C, the maximum becomes 2, the value first 0 and then the entry C.
    list.setEnumList(texts);
    if (!resetList<Kst::ULong>(list, texts.size()) && !resetList<Kst::UByte>(list, texts.size()))
        throw Kst::BadSVTypeException(listSvId);
    // A choice missing from the new texts is no error: the list stays on its first entry.
    if (std::find(texts.begin(), texts.end(), choice) != texts.end())
        list.setValueString(choice, internal, true);
}

std::string WizardContext::choiceListText(Kst::UWord listSvId)
{
    return svSettingText(sv(listSvId), Kst::InternalAddress());
}

void WizardContext::answer(Kst::UWord svId, const std::string& text)
{
    sv(svId).setValueString(text, Kst::InternalAddress(), true);
}

void WizardContext::setWizardChoice(const char* text)
{
    answer(WizardSvIds::WizardChoiceId, text);
}

bool WizardContext::hasNode()
{
    return m_wizard.getParent() != nullptr;
}

Kst::OxaObject& WizardContext::node()
{
    // The parent is fetched on each call and not kept, so a wizard that is moved or not yet placed
    // is seen as it is now.
    Kst::OxaObject* parent = m_wizard.getParent();
    if (!parent)
        throw Kst::KstException("the wizard is in no virtual device");
    return *parent;
}

Kst::Device* WizardContext::device()
{
    return m_wizard.getDevice();
}

int WizardContext::hardwareVersion()
{
    return static_cast<int>(
        static_cast<long long>(svNamed(node(), "HardwareVersion").getValueUnits(Kst::InternalAddress(), false)));
}

int WizardContext::getMaxInputSource()
{
    // Only the low eight bits of the version count, so 257 would be handled like 1. Versions 1 and
    // 2 have an option card and reach source 14, version 0 stops at 6, and an unlisted version
    // gets 0. WizardChoiceRecord::restore() uses the result as the maximum of the source choices.
    switch (static_cast<Kst::UByte>(hardwareVersion())) {
    case 0:
        return 6;
    case 1: // Dante card
    case 2: // digital-bus card
        return 14;
    default:
        return 0;
    }
}

Kst::SVBase& WizardContext::settingsSv(const std::string& name)
{
    return svNamed(findChildObject(node(), "Settings"), name);
}

void WizardContext::sleep(unsigned milliseconds)
{
    // A sleeper that has been set replaces the real wait completely; without one the calling
    // thread blocks for the given time.
    if (m_sleeper)
        m_sleeper(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Kst::SVBase& WizardContext::svNamed(Kst::OxaObject& object, const std::string& name)
{
    const Kst::InternalAddress internal;
    // The name is first resolved to an id and the id to the SV. The reference points into the
    // object, so it must not outlive it.
    return *object.getSv(object.getSvId(name, internal, true), internal);
}

void WizardContext::swallowFailures(const char* operation, const std::function<void()>& step)
{
    // What the step changed before it threw stays changed; nothing is rolled back. The operation
    // name serves only to identify the log line.
    try {
        step();
    } catch (const std::exception& error) {
        std::cout << "Wizard " << operation << " failed: " << error.what() << std::endl;
    }
}
