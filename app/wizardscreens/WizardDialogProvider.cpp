#include "wizardscreens/WizardDialogProvider.h"

#include <QLatin1String>

#include <algorithm>
#include <iterator>

namespace {

// The states the wizard leaves by itself, after its work or a measurement.
const char* const WorkingStates[] = {"StartSetupWizard",   "ConfirmStartNew", "ConfirmCurrentSettings",
                                     "SetupApply",         "StartAutoEQ",     "ExitAutoEQ",
                                     "RunningLevelAssist", "RunningAutoEQ",   "AutoEQCalculation",
                                     "SetChirpLevel",      "StartHwl",        "StartWexlinkWizard",
                                     "WexlinkApply"};

} // namespace

const QString WizardDialogProvider::DescriptionFile = QStringLiteral(":/xml/WizardDialogView.xml");

WizardDialogProvider::WizardDialogProvider(QObject* parent)
    : WizardViewProvider(DescriptionFile, Trace::Quiet, parent)
{
    connect(this, &WizardViewProvider::wizardStateChanged, this, &WizardDialogProvider::pageKindChanged);
    connect(this, &WizardViewProvider::headingChanged, this, &WizardDialogProvider::pageKindChanged);
}

bool WizardDialogProvider::working() const
{
    const QString state = wizardState();
    return std::any_of(std::begin(WorkingStates), std::end(WorkingStates),
                       [&state](const char* name) { return state == QLatin1String(name); });
}

bool WizardDialogProvider::headingInternal() const
{
    return heading() == wizardState() || wizardState() == QLatin1String("DisplayError");
}

void WizardDialogProvider::setImageSrc(const QString& imageSrc)
{
    m_imageSrc = imageSrc;
    emit imageSrcChanged(imageSrc);
}

void WizardDialogProvider::setSvNextPath(const QString& svNextPath)
{
    m_svNextPath = svNextPath;
    emit svNextChanged(svNextPath);
}

void WizardDialogProvider::setSvNextVal(const QString& svNextVal)
{
    m_svNextVal = svNextVal;
    emit svNextValChanged(svNextVal);
}

void WizardDialogProvider::setDisplayText(const QString& displayText)
{
    m_displayText = displayText;
    emit displayTextChanged(displayText);
}

void WizardDialogProvider::applyChild(const QString& name, const QString& text)
{
    if (name == QLatin1String("image"))
        setImageSrc(text);
    else if (name == QLatin1String("DisplayText"))
        setDisplayText(text);
    else if (name == QLatin1String("svValue"))
        setSvNextVal(text);
    else
        WizardViewProvider::applyChild(name, text);
}
