#pragma once

#include "link/DataFromDevice.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVector>

#include <deque>
#include <map>
#include <tuple>

class Zq8Control;

// Hands each of the link's records to the controls bound to its object and
// state variable only, instead of to every live control: one connection to
// the link, one look-up per record. A record reaches its controls in the
// order they were made (the order separate connections gave), and the link's
// records keep their order. The console answers each "set" of the link, in
// the order they went, with one "setr" or "error": the router keeps the writes
// of each binding and value form that await their answer, oldest first, and
// hands an answer to the control whose write it answers (onWriteAnswered), so
// the "error" of a refused request reaches only that control; writes other
// code sent keep their place unowned. Writes still unanswered when the link
// drops or logs in anew are lost (onWritesLost). Controls that watch all
// traffic (takesEveryRecord) get every record, in the same order among the
// others. One router serves the link that exists when it is made and goes
// with it.
class ControlRouter : public QObject
{
    Q_OBJECT
public:
    // The router of the current link, made with it on first use.
    static ControlRouter* instance();

    // The control's place in the delivery order: the order of making.
    static quint64 nextSerial();

    // Records of (poName, svName) go to the control from now on, in serial order.
    void add(Zq8Control* control, const QString& poName, const QString& svName);
    void remove(Zq8Control* control, const QString& poName, const QString& svName);
    void addWatcher(Zq8Control* control);
    void removeWatcher(Zq8Control* control);

    // Sends the writer's "set"; true when it went out to a logged-in console
    // with a value, so that its answer will come to the writer.
    bool write(Zq8Control* writer, const DataFromDevice& request);

    // The most writes of one binding and value form that await their answer:
    // past it the oldest counts as lost, so a console that stops answering
    // costs no more.
    static constexpr int MaxUnansweredWrites = 256;

public slots:
    void route(DataFromDevice data);

private slots:
    // Every request the link sends: a "set" takes its place among the unanswered.
    void noteSent(const DataFromDevice& request);
    // The link dropped or logged in anew: no write before it is answered.
    void loseUnanswered();

private:
    explicit ControlRouter(QObject* link);

    using Key = QPair<QString, QString>;
    using Controls = QVector<Zq8Control*>;
    // Binding and value form as the console's answer names them.
    using AnswerKey = std::tuple<QString, QString, QString>;
    // Each unanswered write's control (null when no control awaits it, or it went).
    using Writers = std::deque<QPointer<Zq8Control>>;

    static AnswerKey answerKey(const DataFromDevice& data);
    // The control whose write the answer answers; null when none awaits it.
    Zq8Control* takeAnswered(const DataFromDevice& answer);

    static void insertInOrder(Controls& controls, Zq8Control* control);
    // The controls a record goes to, bound ones and watchers merged by serial.
    Controls receivers(const Key& key) const;

    QHash<Key, Controls> m_bound;
    std::map<AnswerKey, Writers> m_unanswered;
    // The control whose write the link is sending now.
    Zq8Control* m_writer = nullptr;
    bool m_writerAwaits = false;
    Controls m_watchers;
    // Controls that left while a record was being handed out.
    QVector<Zq8Control*> m_removedDuringRoute;
    int m_routing = 0;
};
