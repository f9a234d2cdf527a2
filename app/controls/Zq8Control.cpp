/*
 * Ties an object to one state variable through the router, which delivers its records, and the
 * link, which carries its requests. A name setter stores the new name, moves the registration,
 * tells the screen and then subscribes. Records enter at onDataAvailable, pass the binding filter
 * and takeRecord, and end in handleDataAvailable, which is empty here. Writes leave by sendWrite
 * and their answers return by onWriteAnswered. The router pointer becomes null when the router
 * goes, so it is tested before each use.
 */
#include "controls/Zq8Control.h"

#include "controls/ControlRouter.h"
#include "controls/QtPaceTimer.h"
#include "link/TCPAdaptor.h"
#include "view/ViewLoader.h"

#include <QDebug>

// Both names are still empty here, so the control is first registered under an empty binding; the
// name setters move it from there.
Zq8Control::Zq8Control(QObject* parent)
    : QObject(parent)
    , m_serial(ControlRouter::nextSerial())
    , m_router(ControlRouter::instance())
{
    TCPAdaptor* link = TCPAdaptor::instance();
    // Records come through the router, which hands each only to its binding's controls.
    m_router->add(this, m_poName, m_svName);
    connect(link, &TCPAdaptor::oxaNetReady, this, &Zq8Control::onOxaNetReady);
    connect(link, &TCPAdaptor::connectionLost, this, &Zq8Control::onConnectionLost);
    if (ViewLoader* view = ViewLoader::instance())
        connect(view, &ViewLoader::resendDataRequest, this, &Zq8Control::onResendDataRequest);
}

Zq8Control::~Zq8Control()
{
    // The subclass part is already gone at this point, so a handler that calls into it must not
    // fire any more.
    if (m_paceTimer)
        m_paceTimer->stop();
    if (!m_poName.isEmpty() && !m_svName.isEmpty())
        unsubscribe();
    // From here on takeRecord answers an "unsubr" with no new subscription.
    m_beingDestroyed = true;
    if (m_router && m_takesEveryRecord)
        m_router->removeWatcher(this);
    else if (m_router)
        m_router->remove(this, m_poName, m_svName);
}

void Zq8Control::rebind(const QString& oldPoName, const QString& oldSvName)
{
    if (!m_router)
        return;
    // The members already hold the new names, so the old place can only be found by the names
    // passed in.
    m_router->remove(this, oldPoName, oldSvName);
    m_router->add(this, m_poName, m_svName);
}

void Zq8Control::setTakesEveryRecord(bool every)
{
    if (m_takesEveryRecord == every || !m_router)
        return;
    m_takesEveryRecord = every;
    // A watcher leaves its binding's list, so that no record reaches it twice.
    if (every) {
        m_router->remove(this, m_poName, m_svName);
        m_router->addWatcher(this);
    } else {
        m_router->removeWatcher(this);
        // The name setters skip rebind for a watcher, so this registers the names as they are now,
        // not those it left with.
        m_router->add(this, m_poName, m_svName);
    }
}

void Zq8Control::setConnectionAvailable(bool available)
{
    m_connectionAvailable = available;
}

void Zq8Control::setPoName(const QString& poName)
{
    if (m_poName == poName)
        return;
    const QString old = m_poName;
    m_poName = poName;
    if (!m_takesEveryRecord)
        rebind(old, m_svName);
    emit poNameChanged(poName);
    // With the other name still empty this sends nothing, so setting two empty names one after the
    // other gives a single "sub", from the second setter.
    sendDataRequest();
}

void Zq8Control::setSvName(const QString& svName)
{
    if (m_svName == svName)
        return;
    const QString old = m_svName;
    m_svName = svName;
    if (!m_takesEveryRecord)
        rebind(m_poName, old);
    emit svNameChanged(svName);
    sendDataRequest();
}

void Zq8Control::setEntityName(const QString& entityName)
{
    if (m_entityName == entityName)
        return;
    m_entityName = entityName;
    emit entityNameChanged(entityName);
}

void Zq8Control::setValueType(const QString& valueType)
{
    // Records are matched on this form too, so set it before the names: a later change does not
    // move a running subscription to the new form.
    m_valueType = valueType;
    emit valueTypeChanged(valueType);
}

void Zq8Control::setIsMeter(bool isMeter)
{
    if (m_isMeter == isMeter)
        return;
    m_isMeter = isMeter;
    emit isMeterChanged(isMeter);
}

void Zq8Control::usePaceTimer(std::function<void()> handler)
{
    // Stored before the timer is set, because setPaceTimer passes m_paceHandler on; a replacement
    // timer gets the same handler.
    m_paceHandler = std::move(handler);
    setPaceTimer(std::make_unique<QtPaceTimer>());
}

void Zq8Control::setPaceTimer(std::unique_ptr<PaceTimer> timer)
{
    if (!timer)
        return;
    if (m_paceTimer)
        m_paceTimer->stop();
    m_paceTimer = std::move(timer);
    m_paceTimer->setTimeoutHandler(m_paceHandler);
}

void Zq8Control::startThrottle(int intervalMs)
{
    // A running timer is not restarted, or a steady stream of changes would keep putting the write
    // off. With an interval of 100 ms, calls at 0, 30 and 60 ms give one timeout, at 100 ms. Needs
    // usePaceTimer to have been called.
    if (!m_paceTimer->isActive())
        m_paceTimer->start(intervalMs);
}

void Zq8Control::componentCompleted()
{
    sendDataRequest();
}

void Zq8Control::sendDataRequest()
{
    TCPAdaptor* link = TCPAdaptor::instance();
    if (m_poName.isEmpty() || m_svName.isEmpty() || !link->isReady() || m_isMeter)
        return;
    link->sendRequest(DataFromDevice(m_poName, m_svName, m_valueType, QString(), QStringLiteral("sub")));
}

void Zq8Control::sendUnSubRequest()
{
    unsubscribe();
}

// A form given to setRequestForm wins even when it is empty: with valueType "%" and a request form
// of "", the text subscription is the one ended.
void Zq8Control::unsubscribe()
{
    if (m_poName.isEmpty() || m_svName.isEmpty() || m_isMeter)
        return;
    // The console keeps a subscription per value form: the "unsub" names the
    // form the "sub" did, or the percent subscription would stay.
    const QString form = m_requestForm.value_or(m_valueType);
    TCPAdaptor::instance()->sendRequest(DataFromDevice(m_poName, m_svName, form, QString(), QStringLiteral("unsub")));
}

bool Zq8Control::isOwnRecord(const DataFromDevice& data) const
{
    return data.poName == m_poName && data.svName == m_svName && data.valueType == m_valueType;
}

void Zq8Control::onDataAvailable(DataFromDevice data)
{
    if (!isOwnRecord(data) || data.command == QLatin1String("setr"))
        return;
    takeRecord(data);
}

void Zq8Control::takeRecord(const DataFromDevice& data)
{
    if (data.command == QLatin1String("unsubr") && !m_beingDestroyed)
        sendDataRequest();
    // An "unsubr" is handed on as well, so a subclass that must not take its value has to skip it.
    handleDataAvailable(data);
}

void Zq8Control::handleDataAvailable(DataFromDevice) {}

void Zq8Control::onOxaNetReady()
{
    sendDataRequest();
    emit oxaNetReady();
}

void Zq8Control::onResendDataRequest(bool) {}

void Zq8Control::requestAgainAfterBusy(bool send)
{
    if (!send || !TCPAdaptor::instance()->isReady() || m_poName.isEmpty() || m_svName.isEmpty())
        return;
    qDebug().noquote() << "resubscribing to " + m_poName + ":" + m_svName;
    // The call is virtual, so a polling subclass sends its poll here instead of a "sub".
    sendDataRequest();
}

void Zq8Control::onConnectionLost()
{
    m_connectionAvailable = false;
    emit connectionLost();
}

bool Zq8Control::sendWrite(const DataFromDevice& request)
{
    if (m_router)
        return m_router->write(this, request);
    // Its link is gone: the line goes to the present one, whose router knows no such control.
    TCPAdaptor::instance()->sendRequest(request);
    return false;
}

void Zq8Control::onWriteAnswered(const DataFromDevice& answer)
{
    // A refusal goes on only to a control that takes every record. A "setr" passes here, but the
    // base onDataAvailable drops it, so a subclass that wants it must override that slot.
    if (answer.command != QLatin1String("error") || m_takesEveryRecord)
        onDataAvailable(answer);
}

void Zq8Control::onWritesLost(int) {}

DataFromDevice Zq8Control::textRequest(const QString& command, const QString& value) const
{
    return DataFromDevice(m_poName, m_svName, QString(), value, command);
}
