#pragma once

#include "screens/Reconfigurator.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TCPAdaptor;

// The home screen's model: takes the processor's configuration document from
// the link, answers the grids' questions about each cell, keeps the limiter
// list and the input-router source names, and runs configuration mode: the
// edits go to the working configuration through the Reconfigurator, apply
// sends them as one "Reconfig", discard restores the saved configuration.
// GUI thread only.
class HomeScreenModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool configEmpty READ configEmpty WRITE setConfigEmpty NOTIFY configEmptyChanged)
    Q_PROPERTY(QString limiterList READ limiterList WRITE setLimiterList NOTIFY limiterListChanged)
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(QString deviceIP READ deviceIP WRITE setDeviceIP NOTIFY deviceIPChanged)
    Q_PROPERTY(bool enCfgApply READ enCfgApply WRITE setEnCfgApply NOTIFY enCfgApplyChanged)
    // A "Reconfig" awaits its final reply; its latest interim result as text.
    Q_PROPERTY(bool reconfigBusy READ reconfigBusy NOTIFY reconfigBusyChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyTextChanged)
public:
    static const QString ConfigSubscription;
    static const QString ResultSubscription;
    static const QString SourceNamesRequest;

    // Listens to the application's link and loads the builder templates.
    explicit HomeScreenModel(QObject* parent = nullptr);

    bool configEmpty() const { return m_configEmpty; }
    void setConfigEmpty(bool empty);
    QString limiterList() const { return m_limiterList; }
    void setLimiterList(const QString& list);
    bool ready() const { return m_ready; }
    void setReady(bool ready);
    QString deviceIP() const { return m_deviceIP; }
    void setDeviceIP(const QString& address);
    bool enCfgApply() const { return m_enCfgApply; }
    void setEnCfgApply(bool pending);
    bool reconfigBusy() const { return m_reconfigurator.busy(); }
    QString busyText() const { return m_reconfigurator.busyText(); }

    // The configuration being edited and the one last received.
    const QJsonObject& workingConfiguration() const { return m_configJSONObject; }
    const QJsonObject& savedConfiguration() const { return m_savedConfig; }
    Reconfigurator& reconfigurator() { return m_reconfigurator; }

    // "name", "className", "type", "info", "data" and, with attributes,
    // "channelSpan" (and "XOverType" for crossovers) of a block's cell; empty
    // for "LINKED", "EMPTY", a position outside the grid or before the first document.
    Q_INVOKABLE QVariantMap cellInfo(QString gridName, int columnNo, int rowNo);
    // Gives a configuration without a BuilderConfig the templates' default.
    Q_INVOKABLE void enteringConfigMode();
    Q_INVOKABLE bool linkTest(int colID, int appRowIdx, int moreLess);
    Q_INVOKABLE void link(int colID, int appRowIdx);
    Q_INVOKABLE void unlink(int colID, int appRowIdx);
    Q_INVOKABLE int poListCnt(int colID, int appRowIdx);
    Q_INVOKABLE QString getPoName(int listIdx);
    // The cell's own type among those poListCnt offers, or -1.
    Q_INVOKABLE int currentPoIdx(int colID, int appRowIdx);
    Q_INVOKABLE void changePO(int colID, int appRowIdx, int listViewIdx);
    Q_INVOKABLE QVariantMap cfgXoverListCnt(int appRowIdx);
    Q_INVOKABLE QVariantMap getCfgXoverInfo(int listIdx);
    Q_INVOKABLE void setCrossoverConfig(int row, QString newXoverName);
    Q_INVOKABLE void setOutputName(int row, QString name);
    Q_INVOKABLE int getInputRouterIdx();
    Q_INVOKABLE void setRouterConfig(int routerIndex);
    Q_INVOKABLE int getMixerCfgIdx(int colID, int appRowIdx);
    Q_INVOKABLE void setMixerConfig(int col, int row, int mixerIndex);
    Q_INVOKABLE void applyAllChanges();
    Q_INVOKABLE void discardAllChanges();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void requestOptionCardSourceNames();
    Q_INVOKABLE QString getInputRouterSourceNameForCardName(QString strCardName);
    Q_INVOKABLE QString getInputRouterSourceName(int slotNum);
    // The source id (0..14) routed to slot 1..7; -1 without a configuration.
    Q_INVOKABLE int inputRouterSourceIdForSlotNum(int slotNum);
    Q_INVOKABLE QList<int> inputRouterSwapOptionsForSlotNum(int slotNum);
    Q_INVOKABLE QString inputRouterGetSourceNameForSourceID(int sourceID);
    Q_INVOKABLE void inputRouterSetSource(int slotNum, int sourceID);
    Q_INVOKABLE QStringList recommendedInputNames();
    Q_INVOKABLE void refreshConfig();
    // The delay blocks' names the views collected as they drew the grid (JSON
    // text), stored as "Data/DelayPOJson".
    Q_INVOKABLE void setDelayNames(const QString& names);

signals:
    void readyChanged(bool r);
    void deviceIPChanged(QString s);
    void incorrectPassword();
    void configEmptyChanged(bool isEmpty);
    void limiterListChanged(QString list);
    void enCfgApplyChanged(bool);
    void reconfigResponseReceived(QString s);
    void sendMessage(QByteArray message);
    void inputSourceNamesChanged();
    // The processor refused the configuration (its error text) or it could
    // not be sent; configuration mode stays.
    void reconfigFailed(QString error);
    // The processor did not finish in time (the banner's text).
    void reconfigTimedOut(QString message);
    void reconfigBusyChanged(bool busy);
    void busyTextChanged(QString text);
    // The processor took the applied configuration; the working one is now what it holds.
    void reconfigApplied();

public slots:
    void onReconfigResponse(QString);
    void loginWithPassword();
    void onHomeScreenData(QByteArray message);
    void onOptionCardSourceNames(QStringList sourceNames);

private:
    bool createConfigJSON();
    bool changesPending() const;
    // Both configurations become the last document again.
    void restoreSaved();
    void onReconfigured();
    // Runs one edit of the working configuration between ready false and true.
    template <typename Edit>
    void edit(Edit&& editing);
    // Whether the input-router helpers have a configuration to read.
    bool hasBuilderConfig() const;
    QString mappedSourceName(const QString& name) const;

    TCPAdaptor* m_link;
    QJsonObject m_savedConfig;
    QJsonObject m_configJSONObject;
    QString m_configText;
    QStringList m_optionCardSourceNames;
    QMap<QString, QString> m_sourceNameMap;
    QString m_limiterList;
    bool m_ready = false;
    bool m_configEmpty = false;
    QString m_deviceIP;
    Reconfigurator m_reconfigurator;
    bool m_enCfgApply = false;
    // The views collected the delay names of the document being taken.
    bool m_delayNamesCollected = false;
    // A document came since the last "Reconfig" went out.
    bool m_documentSinceApply = false;
};
