#pragma once

#include "controls/Zq8Control.h"

// The selected member of a group of mutually exclusive buttons: the text of
// one state variable. A selection the view makes is written at once, but
// only once the processor has reported a value.
class Zq8ExclusiveGroup : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString selectedValue READ selectedValue WRITE setSelectedValue NOTIFY selectedValueChanged)
public:
    explicit Zq8ExclusiveGroup(QObject* parent = nullptr);
    // Ends its subscription, then the base does so again.
    ~Zq8ExclusiveGroup() override;

    QString selectedValue() const { return m_selectedValue; }
    void setSelectedValue(const QString& value);

signals:
    void selectedValueChanged(QString string);

public slots:
    void handleDataAvailable(DataFromDevice data) override;
    void OnSelectedValueChanged(QString string);

private:
    QString m_selectedValue;
    QString m_lastDeviceValue;
};
