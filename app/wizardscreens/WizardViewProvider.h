#pragma once

#include "wizardscreens/WizardViewDescription.h"

#include <QObject>
#include <QString>

// The texts of a wizard page that depend only on the wizard state, from the
// page type's view-description file: writing wizardState applies every entry
// of that state in document order (a later one overrides an earlier one). A
// "heading" child is applied even when empty, every other known child only
// when it has text. Each property write stores and emits, also when the text
// is unchanged. titleFirst and headingPlaceholder tell the page how the
// heading stands beside the wizard's title (the heading's "use"). The dial,
// dialog and feedback-suppression graph providers add the children and
// properties of their page.
class WizardViewProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY headingChanged)
    Q_PROPERTY(QString buttonText READ buttonText WRITE setButtonText NOTIFY buttonTextChanged)
    // The wizard's title, when it gives one, heads the page in place of the heading.
    Q_PROPERTY(bool titleFirst READ titleFirst NOTIFY headingChanged)
    // The heading is never shown, only the wizard's title.
    Q_PROPERTY(bool headingPlaceholder READ headingPlaceholder NOTIFY headingChanged)
public:
    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    QString heading() const { return m_heading; }
    // The page's own heading.
    void setHeading(const QString& heading);
    bool titleFirst() const { return m_headingUse != WizardViewDescription::HeadingUse::Own; }
    bool headingPlaceholder() const { return m_headingUse == WizardViewDescription::HeadingUse::Placeholder; }
    QString buttonText() const { return m_buttonText; }
    void setButtonText(const QString& buttonText);

signals:
    void wizardStateChanged(QString str);
    void headingChanged(QString heading);
    void buttonTextChanged(QString btnText);

protected:
    // How much a provider logs while it reads its file and looks a state up.
    enum class Trace
    {
        // Nothing beyond a missing or unreadable file.
        Quiet,
        // Each entry looked at.
        Entries,
        // The file found, the entry count and state, each entry looked at.
        Full
    };

    WizardViewProvider(const QString& descriptionFile, Trace trace, QObject* parent);

    // Applies a child of a matching entry that has text (or is a heading);
    // unknown names are ignored.
    virtual void applyChild(const QString& name, const QString& text);

    const WizardViewDescription& description() const { return m_description; }

private:
    void applyHeading(const QString& heading, WizardViewDescription::HeadingUse use);

    const Trace m_trace;
    WizardViewDescription m_description;
    QString m_wizardState;
    QString m_heading;
    WizardViewDescription::HeadingUse m_headingUse = WizardViewDescription::HeadingUse::Own;
    QString m_buttonText;
};
