#pragma once

#include <QObject>
#include <QString>

// What the wizard's state machine lets a page offer: whether the state of
// the page (its WizardState text, "Inactive = 0" for state 0) has a rule on
// the "Previous" event, looked up in the machine the processor runs. A name
// the machine does not know takes nothing.
class WizardTransitions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString wizardState READ wizardState WRITE setWizardState NOTIFY wizardStateChanged)
    Q_PROPERTY(bool takesPrevious READ takesPrevious NOTIFY wizardStateChanged)
public:
    explicit WizardTransitions(QObject* parent = nullptr);

    QString wizardState() const { return m_wizardState; }
    void setWizardState(const QString& state);
    bool takesPrevious() const { return m_takesPrevious; }

    // Whether the named state has a rule on the input of that name ("WizardPrevious").
    static bool takesInput(const QString& state, const char* input);

signals:
    void wizardStateChanged(QString state);

private:
    QString m_wizardState;
    bool m_takesPrevious = false;
};
