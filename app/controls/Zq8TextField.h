#pragma once

#include "controls/Zq8Label.h"

// Edits a state variable whose text carries a unit. Of a text in several
// units ("1.00ms/1.13ft/0.34m") it shows the part in its own unit ("1.13ft");
// what the user types is written at once with the unit appended ("2" sends
// "2ft"). The processor's answer to its own write ("setr") updates it too.
// A typed text holding a double quote, CR, LF or NUL is not sent, and a
// written text the processor refuses ("error" on the binding) puts back the
// processor's text: entryRefused tells the view to mark the entry.
class Zq8TextField : public Zq8Label
{
    Q_OBJECT
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged)
public:
    explicit Zq8TextField(QObject* parent = nullptr);
    // Ends its subscription, then the base does so again.
    ~Zq8TextField() override;

    QString unit() const { return m_unit; }
    // Always notifies.
    void setUnit(const QString& unit);

signals:
    void unitChanged(const QString& a);
    void entryRefused(QString text);

public slots:
    // Every change of labelValue, the processor's or the view's.
    void onLabelValueChanged(QString data);
    // The records of the binding, "setr" answers included.
    void onDataAvailable(DataFromDevice data) override;
    void handleDataAvailable(DataFromDevice data) override;

private:
    QString m_lastDeviceText;
    // A write of this field awaits its answer: a refusal on the binding is its.
    bool m_writePending = false;
    QString m_unit;
};
