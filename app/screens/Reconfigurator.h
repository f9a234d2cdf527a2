#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <json/json.h>

class TCPAdaptor;

// Edits the signal chain of the home screen's working configuration: each
// edit changes the configuration's ".builderConfig" through the client's
// configuration builder and, when it builds, replaces the whole working
// configuration by the built document. applyPendingChanges sends the edited
// BuilderConfig to the processor as one "Reconfig" request and keeps the
// application busy until its final reply, a lost link or the reply time-out.
//
// Rows passed in (appRowIdx) count from 0, the builder's from 1; columns are
// the BuilderConfig's (0..14). A position no item covers, or an index outside
// the list last offered, changes nothing and answers false, 0, -1 or an empty
// map. GUI thread only.
class Reconfigurator : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReplyTimeoutMs = 60000;
    static constexpr int CrossoverColumn = 8;
    static const QString CrossoverResource;
    static const QString ReconfigId;
    static const QString NotFinishedText;
    static const QString NotConnectedText;
    static const QString TooLargeText;

    // Listens to the application's link and reads the crossover variants.
    explicit Reconfigurator(QObject* parent = nullptr);

    // The client builder's templates (loaded once for the process).
    bool loadTemplates();
    void initialize(const QJsonObject& config, const QString& deviceAddress);

    // Whether the item there can span its span + moreLess rows.
    bool linkTest(const QJsonObject& config, int column, int appRowIdx, int moreLess);
    void link(QJsonObject& config, int column, int appRowIdx);
    void unlink(QJsonObject& config, int column, int appRowIdx);
    // Offers the item types allowed there; their number.
    int poListCnt(const QJsonObject& config, int column, int appRowIdx);
    QString getPoName(int index) const;
    // The item's own type among the types offered there, or -1 (for the mixer
    // columns the same index as getMixerCfgIdx).
    int currentPoIdx(const QJsonObject& config, int column, int appRowIdx);
    // The item becomes offered type index.
    void changePO(QJsonObject& config, int column, int appRowIdx, int index);
    // Offers the IIR crossover variants that fit from the row down:
    // {"count": offered, "curIdx": the row's variant among them, or count}.
    QVariantMap cfgXoverListCnt(const QJsonObject& config, int appRowIdx);
    // cfgID, cfgName, inpNum, inpName, outNum, outName and code of offered variant index.
    QVariantMap getCfgXoverInfo(int index);
    // The row's crossover becomes the variant of that display name.
    void setCrossoverConfig(QJsonObject& config, int appRowIdx, const QString& newXoverName);
    void renameOutputs(QJsonObject& config, int appRowIdx, const QString& name);
    // The mixer's type among the templates' mixer types of its column (1 or 5), or -1.
    int getMixerCfgIdx(const QJsonObject& config, int column, int appRowIdx);
    void setMixerConfig(QJsonObject& config, int column, int appRowIdx, int mixerIndex);
    // Logs only.
    void setRouterConfig(QJsonObject& config, int routerIndex);
    int getInputRouterIdx() const { return -1; }
    // Routes the source (0..14) to the input slot (1..7); an input that
    // held the source takes the slot's own in exchange.
    void inputRouterSetSource(QJsonObject& config, int slot, int sourceId);
    QString inputSourceName(const Json::Value& builderConfig, int slot);
    // The source id (0..14) routed to the slot; -1 when none can be read.
    int inputSource(const Json::Value& builderConfig, int slot);
    QString sourceName(int sourceId);
    // The slot's own source, the option card's, then what the slots hold
    // (its own current source among them), each once.
    QList<int> inputRouterSwapOptions(const Json::Value& builderConfig, int slot);
    QStringList recommendedInputNames();
    // The working configuration becomes the build of the templates' default BuilderConfig.
    void loadDefaultConfig(QJsonObject& config);

    // Sends the configuration's BuilderConfig as "Reconfig"; busy until the
    // final reply. A line over the console's limit, or no login, is not sent
    // and reported as reconfigFailed.
    void applyPendingChanges(const QJsonObject& config);
    // The request line, line feed included.
    static QString reconfigCommand(const QJsonObject& builderConfig);

    // The builder's JSON and the screens' JSON, converted through text; a
    // value that is not an object becomes an empty object.
    static Json::Value toBuilder(const QJsonObject& object);
    static QJsonObject toQt(const Json::Value& value);

    // A "Reconfig" awaits its final reply.
    bool busy() const { return m_busy; }
    // The latest interim reply's result, as text; empty otherwise.
    QString busyText() const { return m_busyText; }
    void setReplyTimeout(int milliseconds) { m_replyTimer.setInterval(milliseconds); }

signals:
    void reconfigResponse(QString s);
    // The processor took the configuration (a final reply without an error).
    void reconfigured();
    void busyChanged(bool busy);
    void busyTextChanged(QString text);
    // The processor refused the BuilderConfig (its error text), or it could not be sent.
    void reconfigFailed(QString error);
    // No final reply came in time.
    void reconfigTimedOut(QString message);

public slots:
    void onReconfigResponse(QByteArray message);

private slots:
    void onLinkLost();
    void onReplyTimeout();

private:
    void readCrossoverVariants();
    // The BuilderConfig of the working configuration, in the builder's form.
    static Json::Value editedConfig(const QJsonObject& config);
    // Builds the edited BuilderConfig into the working configuration, when the edit changed it.
    static void commit(QJsonObject& config, const Json::Value& before, const Json::Value& edited);
    // Whether an item covers the builder row of the column.
    static bool covers(const Json::Value& edited, int column, int row);
    // The span of the item covering the builder row (0 when it has none).
    static int itemSpan(const Json::Value& edited, int column, int row);
    void linkBy(QJsonObject& config, int column, int appRowIdx, int change);
    QStringList mixerTypes(int column) const;
    void setBusy(bool busy);
    void setBusyText(const QString& text);

    TCPAdaptor* m_link;
    QStringList m_offeredTypes;
    QStringList m_offeredCrossovers;
    QMap<QString, QDomElement> m_crossoverElements;
    QMap<QString, QString> m_crossoverDisplayNames;
    QTimer m_replyTimer;
    bool m_busy = false;
    QString m_busyText;
};
