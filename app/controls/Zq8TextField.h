#pragma once

#include "controls/Zq8Label.h"

// Edits a state variable whose text carries a unit. Of a text in several
// units ("1.00ms/1.13ft/0.34m") it shows the part in its own unit ("1.13ft");
// what the user types is written at once with the unit appended ("2" sends
// "2ft"). The processor's answer to its own write ("setr") updates it too.
// A typed text holding a double quote, CR, LF or NUL is not sent, and a
// written text the processor refuses ("error" answering its latest write)
// puts back the processor's text: entryRefused tells the view to mark the
// entry. A write that goes out to no console, or whose answer the dropped
// link will never bring, puts back the processor's text as well.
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
    bool writePending() const { return m_unanswered > 0; }

    void onWriteAnswered(const DataFromDevice& answer) override;
    void onWritesLost(int count) override;

signals:
    void unitChanged(const QString& a);
    void entryRefused(QString text);
    void writePendingChanged(bool pending);

public slots:
    // Every change of labelValue, the processor's or the view's.
    void onLabelValueChanged(QString data);
    // The records of the binding, "setr" answers included.
    void onDataAvailable(DataFromDevice data) override;
    void handleDataAvailable(DataFromDevice data) override;

private:
    // labelValue becomes the processor's last text again; nothing is written.
    void showDeviceText();
    void setUnanswered(int count);

    QString m_lastDeviceText;
    // The field's writes that await their answer.
    int m_unanswered = 0;
    bool m_showingDeviceText = false;
    QString m_unit;
};
