#pragma once

#include "controls/Zq8Control.h"

// The current text of an enumerated state variable for a combo box, whose
// rows come from elsewhere (a Zq8EnumSV, or a pair of range bindings). Every
// record is announced, a repeated text too; the chosen row is written at once.
class CustomComboBox : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString deviceSvValue READ deviceSvValue NOTIFY deviceSvValueChanged)
public:
    explicit CustomComboBox(QObject* parent = nullptr);
    // Ends its subscription, then the base does so again.
    ~CustomComboBox() override;

    QString deviceSvValue() const { return m_deviceSvValue; }

    // Writes the text unless the processor shows it already; deviceSvValue
    // follows the processor's notice.
    Q_INVOKABLE void setValueWithoutFeedback(QString value);

signals:
    void deviceSvValueChanged(QString string);

public slots:
    void handleDataAvailable(DataFromDevice data) override;

private:
    QString m_deviceSvValue;
};
