#pragma once

#include "controls/Zq8Control.h"

#include <QHash>
#include <QString>

// The back end of the views' push buttons, bound in text form. By buttonType:
//  - SV: an on/off state variable; activeState follows "On"/"1" and "Off"/"0",
//    a click (toggleValueWithoutFeedback) writes the opposite;
//  - Nudge: a numeric state variable stepped up or down (onNudged) by a step
//    chosen by the parameter's classes and the range its value lies in (the
//    range array the view hands over with setNudgeJsonData); every record
//    announces its value (valueToNudgeChanged), so a held button repeats at
//    the pace of the processor's answers; what the processor reported last
//    (a record, or the answer to the button's own write) is kept apart from
//    the base of the next nudge for the view to show (reportedText, reportedValue);
//  - SingleShot and XGroupMember: the view handles the click; records are ignored.
class Zq8Button : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(bool activeState READ activeState WRITE setActiveState NOTIFY activeStateChanged)
    Q_PROPERTY(ButtonType buttonType READ buttonType WRITE setButtonType NOTIFY buttonTypeChanged)
    Q_PROPERTY(float valueToNudge READ valueToNudge NOTIFY valueToNudgeChanged)
    // The processor's text of the nudged value and the number read from it; empty and 0 until it reports.
    Q_PROPERTY(QString reportedText READ reportedText NOTIFY reportedChanged)
    Q_PROPERTY(float reportedValue READ reportedValue NOTIFY reportedChanged)
public:
    enum ButtonType { SV = 0, Nudge = 1, SingleShot = 2, XGroupMember = 3 };
    Q_ENUM(ButtonType)

    explicit Zq8Button(QObject* parent = nullptr);

    bool activeState() const { return m_activeState; }
    void setActiveState(bool active);
    ButtonType buttonType() const { return m_buttonType; }
    void setButtonType(ButtonType type);
    float valueToNudge() const { return m_valueToNudge; }
    QString reportedText() const { return m_reportedText; }
    float reportedValue() const { return m_reportedValue; }

    Q_INVOKABLE QString nudgeJsonData() const { return m_nudgeJsonData; }
    // A JSON array of {"low", "high", "range"} in ascending order, or "[]".
    Q_INVOKABLE void setNudgeJsonData(QString nudgeJsonData) { m_nudgeJsonData = nudgeJsonData; }
    // bumpDirection +1 (up) or -1 (down).
    Q_INVOKABLE void onNudged(int bumpDirection, QString svClass, QString poClass);
    Q_INVOKABLE void toggleValueWithoutFeedback();

signals:
    void activeStateChanged(bool val);
    void buttonTypeChanged();
    void valueToNudgeChanged(float newValue);
    void reportedChanged();

public slots:
    void onActiveStateChanged(bool data);
    // A nudge button also takes the answer to a write of its binding ("setr"):
    // where the processor left the value becomes the base, silently.
    void onDataAvailable(DataFromDevice data) override;
    void handleDataAvailable(DataFromDevice data) override;

private:
    // The step of a nudge by key "object class:state-variable class:range"
    // (range -1 for a parameter without ranges); 0 for an unknown key.
    static float nudgeStep(const QString& key);
    // The number a nudge button reads from a record; false when the record changes nothing.
    bool readNudgeValue(const DataFromDevice& data, float& value) const;
    void setValueToNudge(float value);
    void setReported(const QString& text, float value);
    // The key of the range valueToNudge lies in, going that way; empty when none fits.
    QString rangeKey(int bumpDirection, const QString& svClass, const QString& poClass) const;

    float m_valueToNudge = 0;
    QString m_reportedText;
    float m_reportedValue = 0;
    bool m_activeState = false;
    QString m_nudgeJsonData;
    QString m_nudgeKey;
    ButtonType m_buttonType = SV;
};
