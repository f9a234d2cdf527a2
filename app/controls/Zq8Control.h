#pragma once

#include "controls/PaceTimer.h"
#include "link/DataFromDevice.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ControlRouter;

// The base of every client object bound to one state variable of one
// processing object (poName, svName), or to a node path (poName "NPO", svName
// the path without its leading backslashes, "Node\Config\SV\Command"), in one
// value form (valueType "%" for percent, empty for text).
//
// It keeps the console subscription alive: it subscribes when its names are
// set, when the screen says the component is complete, after every login of
// the link and after another control's unsubscription of the same binding
// ("unsubr"), and unsubscribes when destroyed. Of the link's records it hands
// on only those of its own binding, and never the "setr" echo of a write; the
// "error" of a refused request reaches only the control whose write
// (sendWrite) it answers: subclasses decide how a value is requested, shown
// and written (handleDataAvailable and the request slots). The application's view
// (ViewLoader) must exist before the first control, so that the end of a busy
// state reaches onResendDataRequest.
class Zq8Control : public QObject
{
    Q_OBJECT
    // Written false when the link loses the connection; QML may set it back.
    Q_PROPERTY(bool connectionAvailable READ connectionAvailable WRITE setConnectionAvailable)
    Q_PROPERTY(QString poName READ poName WRITE setPoName NOTIFY poNameChanged)
    Q_PROPERTY(QString svName READ svName WRITE setSvName NOTIFY svNameChanged)
    // A label of the kind of control; nothing depends on it.
    Q_PROPERTY(QString entityName READ entityName WRITE setEntityName NOTIFY entityNameChanged)
    Q_PROPERTY(QString valueType READ valueType WRITE setValueType NOTIFY valueTypeChanged)
    // The control polls instead of subscribing: the base neither subscribes nor unsubscribes.
    Q_PROPERTY(bool isMeter READ isMeter WRITE setIsMeter NOTIFY isMeterChanged)
public:
    explicit Zq8Control(QObject* parent = nullptr);
    // Unsubscribes in the form it subscribed in, when both names are set and it is no meter.
    ~Zq8Control() override;

    bool connectionAvailable() const { return m_connectionAvailable; }
    void setConnectionAvailable(bool available);
    QString poName() const { return m_poName; }
    // A new name subscribes; the old binding's subscription stays.
    void setPoName(const QString& poName);
    QString svName() const { return m_svName; }
    void setSvName(const QString& svName);
    QString entityName() const { return m_entityName; }
    void setEntityName(const QString& entityName);
    QString valueType() const { return m_valueType; }
    // Always notifies; sends nothing.
    void setValueType(const QString& valueType);
    bool isMeter() const { return m_isMeter; }
    void setIsMeter(bool isMeter);

    // The screen's component is complete: subscribes.
    Q_INVOKABLE virtual void componentCompleted();

    // The order in which records reach the controls: the order of making.
    quint64 serial() const { return m_serial; }
    // The console's answer ("setr" or "error") to one of the control's writes
    // (sendWrite), in the control's place among its binding's controls, or
    // after them when it is bound elsewhere by then. By default taken as any
    // other record; a refusal is dropped.
    virtual void onWriteAnswered(const DataFromDevice& answer);
    // That many of the control's writes will have no answer (the link dropped).
    virtual void onWritesLost(int count);
    // Whether it gets every record of the link rather than its binding's.
    bool takesEveryRecord() const { return m_takesEveryRecord; }

    // Puts a timer in place of the one that paces the control's writes or
    // polls (a test's clock drives it); the replaced one is dropped unfired.
    void setPaceTimer(std::unique_ptr<PaceTimer> timer);

signals:
    void poNameChanged(QString poName);
    void svNameChanged(QString svName);
    void isMeterChanged(bool isMeter);
    void entityNameChanged(QString entityName);
    void valueTypeChanged(QString valueType);
    void connectionLost();
    void oxaNetReady();

public slots:
    // "sub" in the control's value form, while the link is logged in.
    virtual void sendDataRequest();
    virtual void sendUnSubRequest();
    // The records the router hands it: those of the binding (no "setr") go
    // on to handleDataAvailable, an "unsubr" after a new subscription.
    virtual void onDataAvailable(DataFromDevice data);
    virtual void handleDataAvailable(DataFromDevice data);
    // Every login: subscribes again, then tells the screen (oxaNetReady).
    virtual void onOxaNetReady();
    // The view's busy state ended (send true) or began (false).
    virtual void onResendDataRequest(bool send);
    virtual void onConnectionLost();

protected:
    // Whether the record belongs to this control's binding.
    bool isOwnRecord(const DataFromDevice& data) const;
    // The end of a busy spell (send true): requests again while logged in and
    // named, for the controls that read rather than subscribe.
    void requestAgainAfterBusy(bool send);
    // A record of the binding: an "unsubr" subscribes again (unless the control
    // is going), then handleDataAvailable.
    void takeRecord(const DataFromDevice& data);
    // Subclasses whose requests all go in one form ("%" or text, whatever
    // valueType holds) have their subscription ended in that form too.
    void setRequestForm(const QString& form) { m_requestForm = form; }
    // The timer that paces the control, running handler when it runs out.
    void usePaceTimer(std::function<void()> handler);
    PaceTimer& paceTimer() { return *m_paceTimer; }
    // Starts the pace timer unless it runs: the writes of a burst go out as
    // one, the latest, when it runs out.
    void startThrottle(int intervalMs);
    // A request of the binding (poName, svName) in text form.
    DataFromDevice textRequest(const QString& command, const QString& value = QString()) const;
    // Sends a "set" whose answer comes to onWriteAnswered (or onWritesLost);
    // false when it went out to no logged-in console or had no value, so that
    // no answer will come.
    bool sendWrite(const DataFromDevice& request);
    bool isBeingDestroyed() const { return m_beingDestroyed; }
    // A control that watches all of the link's traffic gets every record in
    // onDataAvailable, not only those of its binding.
    void setTakesEveryRecord(bool every);

private:
    void unsubscribe();
    // Moves the control's place in the router to its binding as it is now.
    void rebind(const QString& oldPoName, const QString& oldSvName);

    bool m_connectionAvailable = true;
    QString m_poName;
    QString m_svName;
    bool m_isMeter = false;
    bool m_beingDestroyed = false;
    QString m_entityName;
    QString m_valueType;
    std::optional<QString> m_requestForm;
    bool m_takesEveryRecord = false;
    const quint64 m_serial;
    // The router the control is registered with (gone with its link).
    QPointer<ControlRouter> m_router;
    std::function<void()> m_paceHandler;
    std::unique_ptr<PaceTimer> m_paceTimer;
};
