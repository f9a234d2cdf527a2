#pragma once

#include "wizardscreens/WizardViewDescription.h"

#include <QObject>
#include <QString>

// The texts of a wizard page that depend only on the wizard state, from the
// page type's view-description file: writing wizardState applies every entry
// of that state in document order (a later one overrides an earlier one). A
// "heading" child is applied even when empty, every other known child only
// when it has text. Each property write stores and emits, also when the text
// is unchanged. The dial, dialog and feedback-suppression graph providers add
// the children and properties of their page.
class WizardViewProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY headingChanged)
    Q_PROPERTY(QString buttonText READ buttonText WRITE setButtonText NOTIFY buttonTextChanged)
public:
    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    QString heading() const { return m_heading; }
    void setHeading(const QString& heading);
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

private:
    const Trace m_trace;
    WizardViewDescription m_description;
    QString m_wizardState;
    QString m_heading;
    QString m_buttonText;
};
