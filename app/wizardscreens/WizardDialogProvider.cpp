/*
 * Sorts the children of the page's description into properties: applyChild picks out the picture,
 * the body text and the Next value, and hands other names to WizardViewProvider. Each setter
 * stores its value and then signals it. Whether the page is working is not stored but computed
 * from the description and the current state.
 */
#include "wizardscreens/WizardDialogProvider.h"

#include <QLatin1String>

#include <algorithm>

const QString WizardDialogProvider::DescriptionFile = QStringLiteral(":/xml/WizardDialogView.xml");

WizardDialogProvider::WizardDialogProvider(QObject* parent)
    : WizardViewProvider(DescriptionFile, Trace::Quiet, parent)
{
    // working() depends on the state and has no setter of its own, so its notification has to
    // follow each state change.
    connect(this, &WizardViewProvider::wizardStateChanged, this, &WizardDialogProvider::pageKindChanged);
}

bool WizardDialogProvider::working() const
{
    const QVector<WizardViewDescription::Entry>& entries = description().entries();
    // Looks through the entries until one matches, so a single marked entry of the state is
    // enough, wherever it stands; with no entries the result is false.
    return std::any_of(entries.begin(), entries.end(), [this](const WizardViewDescription::Entry& entry) {
        return entry.working && entry.id == wizardState();
    });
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
    // Names must match exactly, including case: "image" is taken here, "Image" would go to the
    // base class.
    if (name == QLatin1String("image"))
        setImageSrc(text);
    else if (name == QLatin1String("DisplayText"))
        setDisplayText(text);
    else if (name == QLatin1String("svValue"))
        setSvNextVal(text);
    else
        WizardViewProvider::applyChild(name, text);
}
