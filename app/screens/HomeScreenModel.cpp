/*
 * Turns messages arriving on the link into a working and a saved configuration object and answers
 * the views from the working one. The login reply triggers the configuration subscription; a later
 * message is parsed into both objects between a fall and a rise of ready, and the result
 * subscription follows. Edits hand the working object to the Reconfigurator by reference, and
 * comparing the two objects, not counting edits, tells whether there is something to apply.
 * Applying sends the working object and waits for the Reconfigurator's signals, while discarding
 * parses the kept text again.
 */
#include "screens/HomeScreenModel.h"

#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Edits are made on this member and the rest of the document is rebuilt from it, so its presence
// decides whether a configuration can be edited as it stands.
const QString BuilderConfigMember = QStringLiteral(".builderConfig");

// A missing member or one that is not a string gives an empty text, so callers need no type check
// of their own.
QString textMember(const QJsonObject& object, const QString& key)
{
    return object.value(key).toString();
}

// A missing or non-numeric attribute counts as 0, so it adds nothing to a sum and makes a product
// 0.
int attributeNumber(const QJsonObject& attributes, const QString& key)
{
    return attributes.value(key).toInt(0);
}

} // namespace

// The doubled backslashes are C++ escapes: the text sent begins with two backslashes before Node
// and has single ones after it. The newline ends the command.
const QString HomeScreenModel::ConfigSubscription = QStringLiteral("sub \"\\\\Node\\Config\\SV\\Config\"\n");
const QString HomeScreenModel::ResultSubscription = QStringLiteral("sub \"\\\\Node\\Config\\SV\\Result\"\n");
// The JSON inside uses backticks where quotes belong, because double quotes already delimit the
// value that carries it.
const QString HomeScreenModel::SourceNamesRequest =
    QStringLiteral("set \"\\\\Node\\Config\\SV\\Command\" \"{`method`:`GetInputRouterSourceNames`, `params`:[], "
                   "`id`:`fwID_getInputRouterSourceNames`}\"\n");

HomeScreenModel::HomeScreenModel(QObject* parent)
    : QObject(parent)
    , m_link(TCPAdaptor::instance())
{
    connect(this, &HomeScreenModel::sendMessage, m_link, &TCPAdaptor::sendMessage);
    connect(m_link, &TCPAdaptor::homeScreenData, this, &HomeScreenModel::onHomeScreenData);
    connect(m_link, &TCPAdaptor::incorrectPassword, this, &HomeScreenModel::incorrectPassword);
    connect(m_link, &TCPAdaptor::optionCardSourceNames, this, &HomeScreenModel::onOptionCardSourceNames);
    m_reconfigurator.loadTemplates();
    connect(&m_reconfigurator, &Reconfigurator::reconfigResponse, this, &HomeScreenModel::reconfigResponseReceived);
    connect(&m_reconfigurator, &Reconfigurator::reconfigResponse, this, &HomeScreenModel::onReconfigResponse);
    connect(&m_reconfigurator, &Reconfigurator::busyChanged, this, &HomeScreenModel::reconfigBusyChanged);
    connect(&m_reconfigurator, &Reconfigurator::busyTextChanged, this, &HomeScreenModel::busyTextChanged);
    connect(&m_reconfigurator, &Reconfigurator::reconfigTimedOut, this, &HomeScreenModel::reconfigTimedOut);
    connect(&m_reconfigurator, &Reconfigurator::reconfigured, this, &HomeScreenModel::onReconfigured);
    // Both a refusal by the processor and a request that could not be sent end here.
    // applyAllChanges has already left configuration mode and cleared the apply flag, so both are
    // put back before the error is passed on.
    connect(&m_reconfigurator, &Reconfigurator::reconfigFailed, this, [this](const QString& error) {
        // The edits are still there to correct and apply again.
        Zq8Settings().setValue(SettingsKeys::IsConfigMode, QStringLiteral("true"));
        setEnCfgApply(changesPending());
        emit reconfigFailed(error);
    });
}

// Emits even when the value is unchanged, unlike setReady and setEnCfgApply, so listeners hear of
// it with every parsed document.
void HomeScreenModel::setConfigEmpty(bool empty)
{
    m_configEmpty = empty;
    emit configEmptyChanged(empty);
}

void HomeScreenModel::setLimiterList(const QString& list)
{
    m_limiterList = list;
    emit limiterListChanged(list);
}

// An equal value sends no signal. To make the views read the grid again, ready therefore has to go
// to false first and then back to true, as edit() and refreshConfig() do.
void HomeScreenModel::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    emit readyChanged(ready);
}

void HomeScreenModel::setDeviceIP(const QString& address)
{
    if (m_deviceIP == address)
        return;
    m_deviceIP = address;
    emit deviceIPChanged(address);
}

void HomeScreenModel::setEnCfgApply(bool pending)
{
    if (m_enCfgApply == pending)
        return;
    m_enCfgApply = pending;
    emit enCfgApplyChanged(pending);
}

void HomeScreenModel::onReconfigResponse(QString)
{
}

// The password is read from the settings at each call, so a newly stored one is used at the next
// login. If no login line can be made from it, nothing is sent.
void HomeScreenModel::loginWithPassword()
{
    const QString password = Zq8Settings().value(SettingsKeys::CurrentDevicePassword, QString()).toString();
    QByteArray line;
    if (RequestLine::login(NetworkSettings::consoleUser(), password, line))
        emit sendMessage(line);
}

void HomeScreenModel::onHomeScreenData(QByteArray message)
{
    // The login reply arrives through the same signal as the documents and is told apart by its
    // text. Returning here keeps it from being stored and parsed as a configuration.
    if (message.contains((QStringLiteral("connect logged in as ") + NetworkSettings::consoleUser()).toUtf8())) {
        emit sendMessage(ConfigSubscription.toUtf8());
        return;
    }
    // A pending "Reconfig" keeps the application busy until its own reply.
    ViewLoader* view = ViewLoader::instance();
    if (view && !m_reconfigurator.busy())
        view->setAppBusyPreventClose(false);
    Zq8Settings settings;
    settings.setValue(SettingsKeys::IsConfigMode, QStringLiteral("false"));
    // The raw text is kept because restoreSaved() parses it again, and because the input-router
    // helpers take an empty text to mean that there is no configuration.
    m_configText = QString::fromUtf8(message);
    // Tells onReconfigured() that the processor has sent its own version since the last apply, so
    // the working configuration needs no restoring.
    m_documentSinceApply = true;

    // Has to be cleared before ready rises: the views can call setDelayNames() from within
    // setReady(true), and clearing the flag afterwards would let the reset below overwrite the
    // names they just stored.
    m_delayNamesCollected = false;
    setReady(false);
    setReady(createConfigJSON());
    setEnCfgApply(false);
    // The views collect the delay blocks' names as they draw the grid; where
    // none drew it, the earlier document's names no longer hold. Each is
    // stored once, and only when it changes.
    if (!m_delayNamesCollected)
        settings.setValue(SettingsKeys::DelayPOJson, QStringLiteral("{}"));

    // The limiter list is the sixth column of the third grid's "Map", stored as compact JSON text.
    // With fewer than three grids, fewer than six columns or a column that is not an array, the
    // earlier list stays.
    if (!m_configJSONObject.isEmpty()) {
        const QJsonArray grids = m_configJSONObject.value(QStringLiteral("gridsDisplay")).toArray();
        const QJsonArray map =
            grids.size() > 2 ? grids.at(2).toObject().value(QStringLiteral("Map")).toArray() : QJsonArray();
        if (map.size() > 5 && map.at(5).isArray())
            setLimiterList(QString::fromUtf8(QJsonDocument(map.at(5).toArray()).toJson(QJsonDocument::Compact)));
    }
    emit sendMessage(ResultSubscription.toUtf8());
}

// Parses m_configText into the working and the saved object alike, so nothing is pending
// afterwards. On a syntax error it returns false before touching either, and both keep their
// earlier contents. Valid JSON that is not an object counts as an empty configuration.
bool HomeScreenModel::createConfigJSON()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_configText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "The configuration document is not valid JSON:" << error.errorString();
        return false;
    }
    // In the builder's normal form, as every edited configuration is: the
    // pending-changes test compares the two.
    m_configJSONObject = Reconfigurator::toQt(Reconfigurator::toBuilder(document.object()));
    m_savedConfig = m_configJSONObject;
    m_reconfigurator.initialize(m_configJSONObject, m_deviceIP);
    setConfigEmpty(m_configJSONObject.value(QStringLiteral("isEmpty")).toBool(false));
    return true;
}

// Compares whole documents by value. An edit that is later taken back stops counting as pending
// once the rebuilt document equals the saved one again.
bool HomeScreenModel::changesPending() const
{
    return m_savedConfig != m_configJSONObject;
}

// Finds the cell's text in the named grid's "Map", indexed by column and then row, and uses that
// text as the key of the block's object in the document. A text without such an object leaves the
// result empty. The first grid of the given name decides; later ones are not tried.
QVariantMap HomeScreenModel::cellInfo(QString gridName, int columnNo, int rowNo)
{
    QVariantMap info;
    if (!m_ready || columnNo < 0 || rowNo < 0)
        return info;
    const QJsonValue grids = m_configJSONObject.value(QStringLiteral("gridsDisplay"));
    if (!grids.isArray())
        return info;
    for (const QJsonValue& element : grids.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject grid = element.toObject();
        const QJsonValue name = grid.value(QStringLiteral("Name"));
        const QJsonValue map = grid.value(QStringLiteral("Map"));
        if (!map.isArray() || !name.isString()) {
            qWarning() << "TYPE PREREQUISITE MISMATCH ";
            continue;
        }
        if (name.toString() != gridName)
            continue;
        const QJsonArray columns = map.toArray();
        if (columnNo >= columns.size())
            break;
        const QJsonArray column = columns.at(columnNo).toArray();
        if (rowNo >= column.size())
            break;
        const QString cell = column.at(rowNo).toString();
        const QJsonValue member = cell.isEmpty() ? QJsonValue() : m_configJSONObject.value(cell);
        if (!member.isObject())
            break;
        QJsonObject object = member.toObject();
        const QString className = textMember(object, QStringLiteral("ClassName"));
        const QString type = textMember(object, QStringLiteral(".type"));
        const QString code = textMember(object, QStringLiteral(".info"));
        info.insert(QStringLiteral("name"), cell);
        info.insert(QStringLiteral("className"), className);
        info.insert(QStringLiteral("type"), type);
        info.insert(QStringLiteral("info"), code);
        const QJsonValue attributes = object.value(QStringLiteral("Attributes"));
        if (attributes.isObject()) {
            const QJsonObject a = attributes.toObject();
            if (className == QLatin1String("MoravexCrossover") || className == QLatin1String("SonabrickCrossover")) {
                const bool moravex = className == QLatin1String("MoravexCrossover");
                // A Moravex crossover with 2 main cabinets, 3 bands and 1 sub cabinet spans 2 * 3
                // + 1 = 7 channels; a Sonabrick one with 4 slots, 2 bands and a mono sub of 1
                // spans 4 * 2 + 1 = 9.
                const int span = moravex ? attributeNumber(a, QStringLiteral("NumMainCabinets"))
                                                   * attributeNumber(a, QStringLiteral("NumBands"))
                                               + attributeNumber(a, QStringLiteral("NumSubCabinets"))
                                         : attributeNumber(a, QStringLiteral("NumSlots"))
                                                   * attributeNumber(a, QStringLiteral("NumBands"))
                                               + attributeNumber(a, QStringLiteral("MonoSub"));
                info.insert(QStringLiteral("channelSpan"), span);
                // For crossovers the block's own ".info" moves to "XOverType", and "info" becomes
                // the one word shared by both classes.
                info.insert(QStringLiteral("XOverType"), code);
                info.insert(QStringLiteral("info"), QStringLiteral("Crossover"));
            } else {
                info.insert(QStringLiteral("channelSpan"), attributeNumber(a, QStringLiteral("NumChans")));
            }
        }
        // "data" is the block's complete object as text, so the cell's name and type are added to
        // this copy first; the working configuration is not changed.
        object.insert(QStringLiteral("POName"), cell);
        object.insert(QStringLiteral("type"), type);
        info.insert(QStringLiteral("data"), QJsonDocument(object).toJson(QJsonDocument::Indented));
        break;
    }
    return info;
}

// An existing builder configuration is left alone, so entering the mode again does not lose edits.
// A default loaded here changes only the working object, so it shows as a pending change that can
// be applied or discarded.
void HomeScreenModel::enteringConfigMode()
{
    if (m_configJSONObject.value(BuilderConfigMember).isObject())
        return;
    setReady(false);
    m_reconfigurator.loadDefaultConfig(m_configJSONObject);
    setEnCfgApply(changesPending());
    setReady(true);
}

// While the edit runs, cellInfo() answers with an empty map, so no view reads a half-changed grid;
// the rise of ready afterwards makes them read it again, also when the edit was refused.
template <typename Edit>
void HomeScreenModel::edit(Edit&& editing)
{
    setReady(false);
    editing();
    setReady(true);
    setEnCfgApply(changesPending());
}

// Asks whether the item could span moreLess more rows, or fewer when negative, without changing
// anything, so ready is not toggled.
bool HomeScreenModel::linkTest(int colID, int appRowIdx, int moreLess)
{
    return m_reconfigurator.linkTest(m_configJSONObject, colID, appRowIdx, moreLess);
}

void HomeScreenModel::link(int colID, int appRowIdx)
{
    edit([&] { m_reconfigurator.link(m_configJSONObject, colID, appRowIdx); });
}

void HomeScreenModel::unlink(int colID, int appRowIdx)
{
    edit([&] { m_reconfigurator.unlink(m_configJSONObject, colID, appRowIdx); });
}

// Also fills the list that getPoName() reads, so it has to be called for a cell before that cell's
// names are asked for. cfgXoverListCnt() and getCfgXoverInfo() form the same kind of pair.
int HomeScreenModel::poListCnt(int colID, int appRowIdx)
{
    return m_reconfigurator.poListCnt(m_configJSONObject, colID, appRowIdx);
}

QString HomeScreenModel::getPoName(int listIdx)
{
    return m_reconfigurator.getPoName(listIdx);
}

int HomeScreenModel::currentPoIdx(int colID, int appRowIdx)
{
    return m_reconfigurator.currentPoIdx(m_configJSONObject, colID, appRowIdx);
}

void HomeScreenModel::changePO(int colID, int appRowIdx, int listViewIdx)
{
    edit([&] { m_reconfigurator.changePO(m_configJSONObject, colID, appRowIdx, listViewIdx); });
}

QVariantMap HomeScreenModel::cfgXoverListCnt(int appRowIdx)
{
    return m_reconfigurator.cfgXoverListCnt(m_configJSONObject, appRowIdx);
}

QVariantMap HomeScreenModel::getCfgXoverInfo(int listIdx)
{
    return m_reconfigurator.getCfgXoverInfo(listIdx);
}

void HomeScreenModel::setCrossoverConfig(int row, QString newXoverName)
{
    edit([&] { m_reconfigurator.setCrossoverConfig(m_configJSONObject, row, newXoverName); });
}

void HomeScreenModel::setOutputName(int row, QString name)
{
    edit([&] { m_reconfigurator.renameOutputs(m_configJSONObject, row, name); });
}

int HomeScreenModel::getInputRouterIdx()
{
    return m_reconfigurator.getInputRouterIdx();
}

void HomeScreenModel::setRouterConfig(int routerIndex)
{
    edit([&] { m_reconfigurator.setRouterConfig(m_configJSONObject, routerIndex); });
}

int HomeScreenModel::getMixerCfgIdx(int colID, int appRowIdx)
{
    return m_reconfigurator.getMixerCfgIdx(m_configJSONObject, colID, appRowIdx);
}

void HomeScreenModel::setMixerConfig(int col, int row, int mixerIndex)
{
    edit([&] { m_reconfigurator.setMixerConfig(m_configJSONObject, col, row, mixerIndex); });
}

void HomeScreenModel::applyAllChanges()
{
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, QStringLiteral("false"));
    if (!changesPending())
        return;
    // Cleared first: a request that cannot go out sets it again with its failure.
    setEnCfgApply(false);
    // Cleared before the request goes out, so that a document arriving while the reply is awaited
    // is counted as newer than this apply.
    m_documentSinceApply = false;
    m_reconfigurator.applyPendingChanges(m_configJSONObject);
}

void HomeScreenModel::onReconfigured()
{
    // The processor may build what was sent otherwise (on hardware without an
    // option card it routes every input from its own jack): a chain that came
    // out unchanged sends no document, and the last one is what it holds.
    if (!m_documentSinceApply && changesPending())
        restoreSaved();
    // Emitted after any restoring, so listeners read the configuration in its final state.
    emit reconfigApplied();
}

void HomeScreenModel::discardAllChanges()
{
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, QStringLiteral("false"));
    if (changesPending())
        restoreSaved();
}

// Parsing the text again, rather than copying the saved object, also repeats what depends on it,
// such as the configEmpty property.
void HomeScreenModel::restoreSaved()
{
    setReady(false);
    createConfigJSON();
    setReady(true);
    setEnCfgApply(false);
}

// The JSON objects stay, but the empty text makes hasBuilderConfig() refuse, and with ready false
// cellInfo() answers with an empty map.
void HomeScreenModel::reset()
{
    m_configText.clear();
    setReady(false);
    setDeviceIP(QString());
}

void HomeScreenModel::requestOptionCardSourceNames()
{
    emit sendMessage(SourceNamesRequest.toUtf8());
}

void HomeScreenModel::onOptionCardSourceNames(QStringList sourceNames)
{
    m_optionCardSourceNames = sourceNames;
    // Emptied before the loop because the lookup below goes through this same map: with old
    // entries left in, it would return an earlier card name instead of the default name needed as
    // the key.
    m_sourceNameMap.clear();
    for (int i = 0; i < sourceNames.size(); ++i) {
        const QString defaultName = inputRouterGetSourceNameForSourceID(i);
        if (!defaultName.isEmpty())
            m_sourceNameMap.insert(defaultName, sourceNames.at(i));
    }
    emit inputSourceNamesChanged();
}

// A name without an entry comes back unchanged, so default names show until the option card has
// reported its own.
QString HomeScreenModel::mappedSourceName(const QString& name) const
{
    return m_sourceNameMap.value(name, name);
}

// The text is tested as well as the member, because reset() empties only the text and leaves the
// old object in place.
bool HomeScreenModel::hasBuilderConfig() const
{
    const QJsonValue builderConfig = m_configJSONObject.value(BuilderConfigMember);
    if (m_configText.isEmpty() || builderConfig.isUndefined() || builderConfig.isNull()) {
        qWarning() << "m_configJSONObject is empty";
        return false;
    }
    return true;
}

QString HomeScreenModel::getInputRouterSourceNameForCardName(QString strCardName)
{
    return mappedSourceName(strCardName);
}

QString HomeScreenModel::getInputRouterSourceName(int slotNum)
{
    if (!hasBuilderConfig())
        return QString();
    return mappedSourceName(m_reconfigurator.inputSourceName(
        Reconfigurator::toBuilder(m_configJSONObject.value(BuilderConfigMember).toObject()), slotNum));
}

int HomeScreenModel::inputRouterSourceIdForSlotNum(int slotNum)
{
    if (!hasBuilderConfig())
        return -1;
    return m_reconfigurator.inputSource(
        Reconfigurator::toBuilder(m_configJSONObject.value(BuilderConfigMember).toObject()), slotNum);
}

QList<int> HomeScreenModel::inputRouterSwapOptionsForSlotNum(int slotNum)
{
    if (!hasBuilderConfig())
        return QList<int>();
    return m_reconfigurator.inputRouterSwapOptions(
        Reconfigurator::toBuilder(m_configJSONObject.value(BuilderConfigMember).toObject()), slotNum);
}

QString HomeScreenModel::inputRouterGetSourceNameForSourceID(int sourceID)
{
    if (!hasBuilderConfig())
        return QString();
    return mappedSourceName(m_reconfigurator.sourceName(sourceID));
}

// Does not go through edit(): ready stays up, and the views learn of the new routing from
// inputSourceNamesChanged instead.
void HomeScreenModel::inputRouterSetSource(int slotNum, int sourceID)
{
    m_reconfigurator.inputRouterSetSource(m_configJSONObject, slotNum, sourceID);
    emit inputSourceNamesChanged();
    setEnCfgApply(changesPending());
}

QStringList HomeScreenModel::recommendedInputNames()
{
    return m_reconfigurator.recommendedInputNames();
}

// Makes the views read an unchanged grid again; a lone setReady(true) would send no signal when
// ready is already true.
void HomeScreenModel::refreshConfig()
{
    setReady(false);
    setReady(true);
}

// The flag matters only while onHomeScreenData() takes a document, which clears it first; at other
// times the call just stores the names.
void HomeScreenModel::setDelayNames(const QString& names)
{
    m_delayNamesCollected = true;
    Zq8Settings().setValue(SettingsKeys::DelayPOJson, names);
}
