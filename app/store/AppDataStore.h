#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class Zq8TextSV;

// What the screens share: the processing object and channel the home screen
// last opened, the display names of home-screen channel codes and input
// indexes, the output names, the limiter each output meter belongs to, the
// nudge buttons' value ranges (":/xml/RangeCheck.json"), a few flags the
// views keep here, and the processor's busy state: a preset load or a
// reconfiguration is running ("Load:" or "Reconfig:" ... "InProgress" in the
// configuration object's command status). One instance, made by the main QML
// view; GUI thread only. Creating it writes "isPresetsdbAvailable".
class AppDataStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool wizardActive READ wizardActive WRITE setWizardActive NOTIFY wizardActiveChanged)
public:
    static const QString RangeFile;

    // The busy binding subscribes at once when the application's link is logged in.
    explicit AppDataStore(QObject* parent = nullptr);
    ~AppDataStore() override;

    // Whether a command status text means the processor is busy.
    static bool isBusyStatus(const QString& status);

    Q_INVOKABLE QString poName() const { return m_poName; }
    Q_INVOKABLE void setPOName(QString poName);
    Q_INVOKABLE QString channelName() const { return m_channelName; }
    // "in 12" or "<grid> 24": the display name of the channel code (empty when unknown).
    Q_INVOKABLE void setChannelName(QString channelName);
    Q_INVOKABLE int channelIndex() const { return m_channelIndex; }
    Q_INVOKABLE void setChannelIndex(int idx) { m_channelIndex = idx; }
    // The ranges of one state-variable class as compact JSON; "[]" when there are none.
    Q_INVOKABLE QString getJsonArray(QString poClass, QString svClass) const;
    Q_INVOKABLE bool discoveryConnectionLost() const { return m_discoveryConnectionLost; }
    Q_INVOKABLE void setDiscoveryConnectionLost(bool lost) { m_discoveryConnectionLost = lost; }
    // Never while the wizard is active.
    Q_INVOKABLE bool deviceBusy() const;
    Q_INVOKABLE QString isStartup() const { return m_isStartup; }
    Q_INVOKABLE void setIsStartup(QString updateCheck) { m_isStartup = updateCheck; }
    // "In1" to "In7": the input's source name; empty when unknown.
    Q_INVOKABLE QString inputNameFromIdx(QString n) const;
    Q_INVOKABLE void setOutputName(QString key, QString value);
    Q_INVOKABLE QString getOutputName(QString key) const;
    Q_INVOKABLE void setCopyPastePrg(bool state) { m_copyPasteInProgress = state; }
    Q_INVOKABLE bool getCopyPastePrg() const { return m_copyPasteInProgress; }
    // A JSON array of cell names as text: each position maps to its own
    // limiter cell, or a "LINKED" cell to the nearest limiter before it.
    Q_INVOKABLE void setLimiterList(QString list);
    // The limiter of that position; empty when none.
    Q_INVOKABLE QString getLimiterAt(int i) const;
    Q_INVOKABLE void listenForBusyEvents();
    Q_INVOKABLE void stopListeningForBusyEvents();
    Q_INVOKABLE bool wizardActive() const { return m_wizardActive; }
    Q_INVOKABLE void setWizardActive(bool wiz);

signals:
    void poNameChanged(QString poName);
    void deviceBusyStateChanged(bool busy);
    void wizardActiveChanged(bool active);

public slots:
    void onStatusValueChanged(QString a);

private:
    void readRangeFromFile();

    Zq8TextSV* m_busyBinding = nullptr;
    QString m_poName;
    QString m_channelName;
    int m_channelIndex = 0;
    bool m_discoveryConnectionLost = false;
    QMap<QString, QString> m_outputNames;
    QMap<int, QString> m_limiters;
    QJsonObject m_ranges;
    QString m_isStartup = QStringLiteral("false");
    bool m_copyPasteInProgress = false;
    bool m_wizardActive = false;
};
