#pragma once

#include "controls/Zq8Control.h"

// A status indicator (clip, knee, over, under): polls its state variable with
// "asyncget" 100 ms after each answer and reports the text; the view colours
// the LED by it. An answer that never comes ends the polling until the next
// login, name, completion or end of a busy spell.
class Zq8LED : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    static constexpr int PollMs = 100;

    explicit Zq8LED(QObject* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

signals:
    void valueChanged(QString string);

public slots:
    // One poll in text form while logged in and named.
    void sendDataRequest() override;
    // Polls; tells the screen nothing. The poll timer runs out here too.
    void onOxaNetReady() override;
    // Answers, notices and "setr" records of the binding.
    void onDataAvailable(DataFromDevice data) override;
    void onResendDataRequest(bool send) override;

private:
    QString m_value;
};
