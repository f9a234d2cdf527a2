/*
 * Applies the texts described for a wizard state to the heading and button properties. Children
 * pass through the virtual applyChild, except headings, which also carry their use.
 */
#include "wizardscreens/WizardViewProvider.h"

#include <QDebug>

WizardViewProvider::WizardViewProvider(const QString& descriptionFile, Trace trace, QObject* parent)
    : QObject(parent)
    , m_trace(trace)
    , m_description(WizardViewDescription::readFile(descriptionFile, trace == Trace::Full))
{
}

void WizardViewProvider::setWizardState(const QString& state)
{
    m_wizardState = state;
    // Sent before the texts are applied, so a direct listener still sees the previous heading and
    // button text.
    emit wizardStateChanged(state);
    if (m_trace == Trace::Full) {
        qDebug() << "Count " << m_description.entries().size();
        qDebug() << "Current wizard state enum: " << state;
    }
    // Runs on after a match, since a state may have several entries. Without a match the old texts
    // stay.
    for (const WizardViewDescription::Entry& entry : m_description.entries()) {
        if (m_trace != Trace::Quiet)
            qDebug().noquote() << "Wizard State: " + QStringLiteral("WizardState") + " : " + entry.id;
        if (entry.id != state)
            continue;
        for (const WizardViewDescription::Child& child : entry.children) {
            if (child.name == QLatin1String("heading"))
                applyHeading(child.text, child.headingUse);
            else if (!child.text.isEmpty())
                applyChild(child.name, child.text);
        }
    }
}

void WizardViewProvider::applyChild(const QString& name, const QString& text)
{
    if (name == QLatin1String("button"))
        setButtonText(text);
}

void WizardViewProvider::setHeading(const QString& heading)
{
    applyHeading(heading, WizardViewDescription::HeadingUse::Own);
}

void WizardViewProvider::applyHeading(const QString& heading, WizardViewDescription::HeadingUse use)
{
    // Text and use are both stored before the signal, which also announces titleFirst and
    // headingPlaceholder.
    m_heading = heading;
    m_headingUse = use;
    emit headingChanged(heading);
}

void WizardViewProvider::setButtonText(const QString& buttonText)
{
    m_buttonText = buttonText;
    emit buttonTextChanged(buttonText);
}
