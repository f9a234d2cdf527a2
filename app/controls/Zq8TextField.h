#pragma once

#include "controls/Zq8Label.h"

#include <optional>

// Edits a state variable whose text carries a unit. Of a text in several
// units ("1.00ms/1.13ft/0.34m") it shows the part in its own unit ("1.13ft");
// what the user types is written at once with the unit appended ("2" sends
// "2ft"). The processor's answer to its own write ("setr") updates it too.
// A field with a unit, or one marked numeric, takes a plain number only
// (sign, digits, one decimal point, an exponent), optionally followed by its
// own unit: "2,5" or "2x" would reach the processor as another value. Such a
// text, or one holding a double quote, CR, LF or NUL, is not sent, and a
// written text the processor refuses ("error" answering its latest write)
// puts back the processor's text: entryRefused tells the view, and refused
// marks the entry until the next one goes out or the processor's text
// changes. A write that goes out to no console, or whose answer the dropped
// link will never bring, puts back the processor's text as well.
class Zq8TextField : public Zq8Label
{
    Q_OBJECT
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged)
    // A write of this field awaits its answer ("setr" or "error"). It is
    // still set while labelValue takes the answer, and clears after.
    Q_PROPERTY(bool writePending READ writePending NOTIFY writePendingChanged)
    // Takes a plain number even without a unit (a channel number).
    Q_PROPERTY(bool numeric READ numeric WRITE setNumeric NOTIFY numericChanged)
    // The last entry stands refused.
    Q_PROPERTY(bool refused READ refused NOTIFY refusedChanged)
public:
    explicit Zq8TextField(QObject* parent = nullptr);
    // Ends its subscription, then the base does so again.
    ~Zq8TextField() override;

    QString unit() const { return m_unit; }
    // Always notifies.
    void setUnit(const QString& unit);
    bool writePending() const { return m_unanswered > 0; }
    bool numeric() const { return m_numeric; }
    void setNumeric(bool numeric);
    bool refused() const { return m_refused; }

    void onWriteAnswered(const DataFromDevice& answer) override;
    void onWritesLost(int count) override;

signals:
    void unitChanged(const QString& a);
    void entryRefused(QString text);
    void writePendingChanged(bool pending);
    void numericChanged(bool numeric);
    void refusedChanged(bool refused);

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
    void refuse(const QString& text);
    void setRefused(bool refused);
    // The text to write for what the user typed ("2" gives "2ft"); none when
    // the field does not take it.
    std::optional<QString> written(const QString& typed) const;

    QString m_lastDeviceText;
    // The field's writes that await their answer.
    int m_unanswered = 0;
    bool m_showingDeviceText = false;
    bool m_numeric = false;
    bool m_refused = false;
    QString m_unit;
};
