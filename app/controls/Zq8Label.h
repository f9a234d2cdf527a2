#pragma once

#include "controls/Zq8Control.h"

// Shows the processor's text of a state variable (text form). Writing
// labelValue sends nothing.
class Zq8Label : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString labelValue READ labelValue WRITE setLabelValue NOTIFY labelValueChanged)
public:
    explicit Zq8Label(QObject* parent = nullptr);

    QString labelValue() const { return m_labelValue; }
    void setLabelValue(const QString& value);

signals:
    void labelValueChanged(QString string);

public slots:
    void handleDataAvailable(DataFromDevice data) override;

private:
    QString m_labelValue;
};
