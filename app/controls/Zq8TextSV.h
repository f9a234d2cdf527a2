#pragma once

#include "controls/Zq8Control.h"

#include <QString>

// A state variable (or node path) in text form, its value a string: names,
// status texts, command and result state variables. It subscribes, or with
// isMeter reads on demand, one read outstanding at a time (requestValue).
// Writing value sends a "set" at once unless the text is the one the
// processor last reported; setValueWithoutFeedback sends the latest text of a
// burst 100 ms after its first. Every request goes in text form.
class Zq8TextSV : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    static constexpr int ThrottleMs = 100;

    explicit Zq8TextSV(QObject* parent = nullptr);
    // A pending throttled write is dropped.
    ~Zq8TextSV() override;

    QString value() const { return m_value; }
    void setValue(const QString& value);

    Q_INVOKABLE void setValueWithoutFeedback(QString a);
    // One "asyncget" unless a read is outstanding; its answer is announced
    // even when it repeats the previous text (an empty one is not).
    Q_INVOKABLE void requestValue();
    Q_INVOKABLE void cancelSubscription();
    Q_INVOKABLE void subscribe();

signals:
    void valueChanged(QString string);

public slots:
    // "asyncget" with isMeter, else "sub"; goes to the link whatever its state.
    void sendDataRequest() override;
    void onValueChanged(QString data);
    void onThrottleTimeOut();
    // The busy state ended: requests again while logged in.
    void onResendDataRequest(bool send) override;
    void handleDataAvailable(DataFromDevice data) override;

protected:
    void send(const QString& command, const QString& value = QString());

private:
    QString m_value;
    QString m_lastDeviceValue;
    QString m_pendingValue;
    bool m_readAllowed = true;
};
