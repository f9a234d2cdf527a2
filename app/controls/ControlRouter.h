#pragma once

#include "link/DataFromDevice.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class Zq8Control;

// Hands each of the link's records to the controls bound to its object and
// state variable only, instead of to every live control: one connection to
// the link, one look-up per record. A record reaches its controls in the
// order they were made (the order separate connections gave), and the link's
// records keep their order. The "error" of a refused request goes only to the
// binding's controls that take it (takesRefusal: a text field whose write
// awaits its answer). Controls that watch all traffic (takesEveryRecord) get
// every record, in the same order among the others. One router serves the
// link that exists when it is made and goes with it.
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

public slots:
    void route(DataFromDevice data);

private:
    explicit ControlRouter(QObject* link);

    using Key = QPair<QString, QString>;
    using Controls = QVector<Zq8Control*>;

    static void insertInOrder(Controls& controls, Zq8Control* control);
    // The controls a record goes to, bound ones and watchers merged by serial.
    Controls receivers(const Key& key) const;

    QHash<Key, Controls> m_bound;
    Controls m_watchers;
    // Controls that left while a record was being handed out.
    QVector<Zq8Control*> m_removedDuringRoute;
    int m_routing = 0;
};
