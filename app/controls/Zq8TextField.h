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
    // A write of this field awaits its answer ("setr" or "error"). It is
    // still set while labelValue takes the answer, and clears after.
    Q_PROPERTY(bool writePending READ writePending NOTIFY writePendingChanged)
public:
    explicit Zq8TextField(QObject* parent = nullptr);
    // Ends its subscription, then the base does so again.
    ~Zq8TextField() override;

    QString unit() const { return m_unit; }
    // Always notifies.
    void setUnit(const QString& unit);
    bool writePending() const { return m_writePending; }
    // A refusal on the binding is this field's while its write awaits the answer.
    bool takesRefusal() const override { return m_writePending; }

signals:
    void unitChanged(const QString& a);
    void entryRefused(QString text);
    void writePendingChanged(bool pending);

public slots:
    // Every change of labelValue, the processor's or the view's.
    void onLabelValueChanged(QString data);
    // The records of the binding, "setr" answers included, and the refusal
    // of its own write.
    void onDataAvailable(DataFromDevice data) override;
    void handleDataAvailable(DataFromDevice data) override;

private:
    void setWritePending(bool pending);

    QString m_lastDeviceText;
    bool m_writePending = false;
    QString m_unit;
};
