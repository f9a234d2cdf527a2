#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// Turns a wizard state name (the text of the wizard's WizardState, "Inactive =
// 0" for state 0) into the QML page that shows it, and records the name under
// "Wizard/CurrentState" so that a page being made learns the state it was
// loaded for. Names are compared exactly; a name without a page gets the
// fallback page, which is then remembered for it.
class WizardScreensLoader : public QObject
{
    Q_OBJECT
    // Read: the page file; write: a state name.
    Q_PROPERTY(QString wizardStateQml READ wizardStateQml WRITE setWizardStateQml NOTIFY wizardStateQmlChanged)
public:
    static const QString NotImplementedPage;

    explicit WizardScreensLoader(QObject* parent = nullptr);

    QString wizardStateQml() const { return m_page; }
    // Every write emits, with the state name, also when it repeats the last one.
    void setWizardStateQml(const QString& stateName);

signals:
    void wizardStateQmlChanged(QString str);

private:
    QString m_page;
    QMap<QString, QString> m_pages;
};
