/*
 * Edits a configuration by rebuilding it: the builder's part is taken out of the caller's
 * document, changed through the shared ClientConfigBuilder, and a whole new document is built from
 * it and put back if that part changed. Queries work on a converted copy, though the two that
 * count offers also remember them for the index lookups that follow. Views count rows from 0 and
 * the builder from 1, so rows are shifted by one on the way in. Applying sends the builder's part
 * as one request, and a busy flag with a timer then covers the wait until a final reply, a lost
 * link or the timeout.
 */
#include "screens/Reconfigurator.h"

#include "builder/ClientConfigBuilder.h"
#include "common/JsonRead.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"
#include "view/ViewLoader.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

// The item type under which crossover variants are both asked for and placed; the variant's own
// name goes in separately.
const char* const IirCrossoverType = "Out_CrossoverIIR";

// Builder lookups report a position no item covers (and other misuse) by
// throwing; every edit and query here answers with its fallback instead.
template <typename T, typename Operation>
T answerOrFallback(T fallback, const char* what, Operation&& operation)
{
    try {
        return operation();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Reconfigurator:" << what << "refused:" << error.what();
        // An operation that throws half way may leave its copy of the configuration partly
        // changed. The edits pass false as their fallback and commit only on true, so such a copy
        // is dropped.
        return fallback;
    }
}

// Keeps the order of the builder's list, because the views refer to its entries by index.
QStringList builderTexts(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(static_cast<int>(texts.size()));
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// Trimmed so that white space around a number in the XML does no harm; a text that is not a whole
// number gives 0.
int crossoverNumber(const QString& text)
{
    return text.trimmed().toInt();
}

// A reply's "error" or "result" as text: a string as it is, anything else as compact JSON.
QString reconfigReplyText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Null and missing values end here, so an interim reply without a "result" clears the busy
    // text.
    return QString();
}

} // namespace

const QString Reconfigurator::CrossoverResource = QStringLiteral(":/xml/CrossoverConfigurations.xml");
const QString Reconfigurator::ReconfigId = QStringLiteral("builder config reconfig");
const QString Reconfigurator::NotFinishedText = QStringLiteral("The processor did not finish the reconfiguration.");
const QString Reconfigurator::NotConnectedText =
    QStringLiteral("The reconfiguration was not sent: no processor is connected.");
const QString Reconfigurator::TooLargeText =
    QStringLiteral("The reconfiguration was not sent: it is longer than the processor accepts.");

Reconfigurator::Reconfigurator(QObject* parent)
    : QObject(parent)
    , m_link(TCPAdaptor::instance())
{
    connect(m_link, &TCPAdaptor::reconfigResponse, this, &Reconfigurator::onReconfigResponse);
    // Both ways of losing the link lead to one slot. Should both signals come, the second finds
    // the busy flag down and does nothing.
    connect(m_link, &TCPAdaptor::disconnected, this, &Reconfigurator::onLinkLost);
    connect(m_link, &TCPAdaptor::connectionLost, this, &Reconfigurator::onLinkLost);
    // One shot for each request: applyPendingChanges() starts it and the final reply or a lost
    // link stops it.
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(ReplyTimeoutMs);
    connect(&m_replyTimer, &QTimer::timeout, this, &Reconfigurator::onReplyTimeout);
    readCrossoverVariants();
}

// Reads the crossover descriptions once, at construction, into two maps keyed by "configName", the
// name the builder uses for a variant. If the resource cannot be opened the maps stay empty:
// setCrossoverConfig() then finds no variant, and getCfgXoverInfo() answers with zeros and empty
// texts.
void Reconfigurator::readCrossoverVariants()
{
    QFile file(CrossoverResource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "error opening " + CrossoverResource + ": " + file.errorString();
        return;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, false, &message, &line, &column))
        qDebug().noquote() << QStringLiteral("error in %1 at line %2, column %3: %4")
                                  .arg(CrossoverResource)
                                  .arg(line)
                                  .arg(column)
                                  .arg(message);
    const QDomElement types = document.firstChildElement(QStringLiteral("CrossoverTypes"));
    for (QDomElement type = types.firstChildElement(QStringLiteral("CrossoverType")); !type.isNull();
         type = type.nextSiblingElement(QStringLiteral("CrossoverType"))) {
        const QString key = type.firstChildElement(QStringLiteral("configName")).text();
        m_crossoverDisplayNames.insert(key, type.firstChildElement(QStringLiteral("DisplayName")).text());
        // QDom elements are shared handles that keep their node alive, so they can still be read
        // after the local document is gone. A repeated "configName" replaces the earlier entry.
        m_crossoverElements.insert(key, type);
    }
}

// Edits and queries that use the builder test this first and give their fallback answer when it is
// false, before they touch the builder.
bool Reconfigurator::loadTemplates()
{
    return ClientConfigBuilder::loadTemplates();
}

void Reconfigurator::initialize(const QJsonObject&, const QString& deviceAddress)
{
    qDebug().noquote() << "Reconfigurator::initialize" << deviceAddress;
}

// Crosses from Qt's JSON types to the builder's through compact text. Text that does not parse, or
// is not an object, becomes an empty object, so callers can look up members without checking for
// null.
Json::Value Reconfigurator::toBuilder(const QJsonObject& object)
{
    Json::Value value;
    if (!parseJsonText(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), value, false)
        || !value.isObject())
        return Json::Value(Json::objectValue);
    return value;
}

// The way back from the builder's types. A value that is not an object, null included, becomes an
// empty object.
QJsonObject Reconfigurator::toQt(const Json::Value& value)
{
    std::string text;
    writeJsonText(value, text, false);
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Gives a converted copy of the builder's part, so changing it has no effect on the document until
// commit().
Json::Value Reconfigurator::editedConfig(const QJsonObject& config)
{
    return toBuilder(config.value(QStringLiteral(".builderConfig")).toObject());
}

// Replaces the caller's whole document, not just the builder's part, since the grids and blocks
// follow from that part. When before and edited are equal the document is left untouched and
// nothing is built.
void Reconfigurator::commit(QJsonObject& config, const Json::Value& before, const Json::Value& edited)
{
    if (edited == before)
        return;
    // A failed build leaves null: the grid shows nothing until a discard or the next document.
    Json::Value built;
    ClientConfigBuilder::instance().buildConfig(built, edited);
    config = toQt(built);
}

// Index 0 of a column is not an item, so only an index above 0 counts as covered. A position the
// builder rejects by throwing is reported as not covered.
bool Reconfigurator::covers(const Json::Value& edited, int column, int row)
{
    return answerOrFallback(false, "position",
                            [&] { return ClientConfigBuilder::instance().findItemIndex(edited, column, row) > 0; });
}

// An item is an array with its type at index 0 and its span at index 1. A crossover has its
// variant's name at index 1 instead, which is not a number and gives 0. The lookup may throw, so
// it is called from inside answerOrFallback().
int Reconfigurator::itemSpan(const Json::Value& edited, int column, int row)
{
    const Json::Value& span = JsonRead::element(ClientConfigBuilder::instance().itemAt(edited, column, row), 1);
    return span.isNumeric() ? span.asInt() : 0;
}

// For an item at view row 1 that spans 2 rows, moreLess 1 asks the builder whether the item at its
// row 2 can span 3, and moreLess -1 whether it can span 1.
bool Reconfigurator::linkTest(const QJsonObject& config, int column, int appRowIdx, int moreLess)
{
    if (!loadTemplates())
        return false;
    const Json::Value edited = editedConfig(config);
    const int row = appRowIdx + 1;
    if (!covers(edited, column, row))
        return false;
    return answerOrFallback(false, "linkTest", [&] {
        return ClientConfigBuilder::instance().canLinkItems(edited, column, row,
                                                            itemSpan(edited, column, row) + moreLess);
    });
}

void Reconfigurator::link(QJsonObject& config, int column, int appRowIdx)
{
    qDebug() << "Reconfigurator::link" << column << appRowIdx;
    linkBy(config, column, appRowIdx, 1);
}

void Reconfigurator::unlink(QJsonObject& config, int column, int appRowIdx)
{
    qDebug() << "Reconfigurator::unlink" << column << appRowIdx;
    linkBy(config, column, appRowIdx, -1);
}

// Does the work of link() and unlink(), which differ only in the sign of change. The builder
// alters the copy in place, so the state before is copied first for commit() to compare with.
void Reconfigurator::linkBy(QJsonObject& config, int column, int appRowIdx, int change)
{
    if (!loadTemplates())
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    const int row = appRowIdx + 1;
    if (!covers(edited, column, row))
        return;
    const bool linked = answerOrFallback(false, "link", [&] {
        const int span = itemSpan(edited, column, row);
        // Unlinking takes one row away at a time: a span of 2 becomes 1, while a span of 1 has
        // nothing left to give up and is refused.
        if (change < 0 && span <= 1)
            return false;
        return ClientConfigBuilder::instance().linkItems(edited, column, row, span + change, true);
    });
    if (linked)
        commit(config, before, edited);
}

int Reconfigurator::poListCnt(const QJsonObject& config, int column, int appRowIdx)
{
    // Emptied before the checks, so that a refused position does not leave the previous cell's
    // names for getPoName() to return.
    m_offeredTypes.clear();
    if (!loadTemplates())
        return 0;
    const Json::Value edited = editedConfig(config);
    if (!covers(edited, column, appRowIdx + 1))
        return 0;
    m_offeredTypes = answerOrFallback(QStringList(), "poListCnt", [&] {
        MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        std::vector<std::string> types;
        builder.availableItemTypes(edited, column, appRowIdx + 1, types);
        std::vector<std::string> names;
        builder.displayNames(names, types);
        return builderTexts(names);
    });
    return m_offeredTypes.size();
}

// An index outside the list gives an empty name, as does a call before poListCnt() has offered
// anything.
QString Reconfigurator::getPoName(int index) const
{
    return m_offeredTypes.value(index);
}

// Compares the builder's type names, not display names, and builds the list itself, so it does not
// depend on or disturb the offers poListCnt() keeps. With types A, B and C available and B in
// place it answers 1.
int Reconfigurator::currentPoIdx(const QJsonObject& config, int column, int appRowIdx)
{
    if (!loadTemplates())
        return -1;
    const Json::Value edited = editedConfig(config);
    if (!covers(edited, column, appRowIdx + 1))
        return -1;
    return answerOrFallback(-1, "currentPoIdx", [&] {
        const MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        std::vector<std::string> types;
        builder.availableItemTypes(edited, column, appRowIdx + 1, types);
        const std::string current = builder.itemType(edited, column, appRowIdx + 1);
        const auto found = std::find(types.begin(), types.end(), current);
        return found == types.end() ? -1 : static_cast<int>(found - types.begin());
    });
}

// The index is looked up in a list built afresh from the configuration passed in, not in the names
// kept by poListCnt(). It therefore fits the view's choice only while the configuration is the one
// that list was made from.
void Reconfigurator::changePO(QJsonObject& config, int column, int appRowIdx, int index)
{
    if (!loadTemplates())
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    if (!covers(edited, column, appRowIdx + 1))
        return;
    // The builder's answer tells whether the layout kept its rows; the edit stands either way.
    const bool chosen = answerOrFallback(false, "changePO", [&] {
        MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        std::vector<std::string> types;
        builder.availableItemTypes(edited, column, appRowIdx + 1, types);
        // The negative test has to come first: cast to an unsigned size, -1 would turn into a huge
        // number.
        if (index < 0 || static_cast<std::size_t>(index) >= types.size())
            return false;
        builder.setItem(edited, types[static_cast<std::size_t>(index)], std::string(), column, appRowIdx + 1);
        return true;
    });
    if (chosen)
        commit(config, before, edited);
}

// Lists the variants a crossover at this row could take and remembers them for getCfgXoverInfo().
// An empty map means that nothing can be offered here, because the templates are missing, no item
// covers the row or the builder refuses.
QVariantMap Reconfigurator::cfgXoverListCnt(const QJsonObject& config, int appRowIdx)
{
    m_offeredCrossovers.clear();
    if (!loadTemplates())
        return QVariantMap();
    const Json::Value edited = editedConfig(config);
    const int row = appRowIdx + 1;
    QString current;
    const bool offered = answerOrFallback(false, "cfgXoverListCnt", [&] {
        MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        const int index = builder.findItemIndex(edited, CrossoverColumn, row);
        const Json::Value& item =
            JsonRead::element(builder.column(edited, CrossoverColumn), static_cast<Json::ArrayIndex>(index));
        std::vector<std::string> variants;
        if (!builder.availableCrossoverTypes(edited, IirCrossoverType, CrossoverColumn, row, variants))
            return false;
        m_offeredCrossovers = builderTexts(variants);
        // In a crossover item the second element is the variant's name, where other items have
        // their span.
        const Json::Value& variant = JsonRead::element(item, 1);
        current = variant.isString() ? QString::fromStdString(variant.asString()) : QString();
        return true;
    });
    if (!offered) {
        m_offeredCrossovers.clear();
        return QVariantMap();
    }
    qDebug().noquote() << "\tsecondaryName:  '" + current + "'";
    int currentIndex = m_offeredCrossovers.indexOf(current);
    if (currentIndex >= 0)
        qDebug().noquote() << "\tFound match at:" << currentIndex << current;
    else
        currentIndex = m_offeredCrossovers.size();
    return {{QStringLiteral("count"), m_offeredCrossovers.size()}, {QStringLiteral("curIdx"), currentIndex}};
}

// The index refers to the variants remembered by the latest cfgXoverListCnt(), so that has to be
// called first; one outside that list gives an empty map. An offered variant without an XML entry
// still gives all the keys, with 0 for numbers and empty texts.
QVariantMap Reconfigurator::getCfgXoverInfo(int index)
{
    if (!loadTemplates() || index < 0 || index >= m_offeredCrossovers.size())
        return QVariantMap();
    const QDomElement element = m_crossoverElements.value(m_offeredCrossovers.at(index));
    const QDomElement inputs = element.firstChildElement(QStringLiteral("Inputs"));
    const QDomElement outputs = element.firstChildElement(QStringLiteral("Outputs"));
    return {
        {QStringLiteral("cfgID"), crossoverNumber(element.attribute(QStringLiteral("id")))},
        {QStringLiteral("cfgName"),
         m_crossoverDisplayNames.value(element.firstChildElement(QStringLiteral("configName")).text())},
        {QStringLiteral("inpNum"), crossoverNumber(inputs.text())},
        {QStringLiteral("inpName"), inputs.attribute(QStringLiteral("name"))},
        {QStringLiteral("outNum"), crossoverNumber(outputs.text())},
        {QStringLiteral("outName"), outputs.attribute(QStringLiteral("name"))},
        {QStringLiteral("code"), crossoverNumber(element.attribute(QStringLiteral("code")))},
    };
}

// The view passes a display name while the builder needs the variant's key, so the map is searched
// backwards by value. The first key in map order wins if two share a display name, and an unknown
// name changes nothing.
void Reconfigurator::setCrossoverConfig(QJsonObject& config, int appRowIdx, const QString& newXoverName)
{
    qDebug().noquote() << "appRowIdx: " + QString::number(appRowIdx) + " newXoverName: " + newXoverName;
    if (!loadTemplates())
        return;
    QString variant;
    for (auto it = m_crossoverDisplayNames.constBegin(); it != m_crossoverDisplayNames.constEnd(); ++it) {
        qDebug().noquote() << "\tkey:" << it.key();
        if (it.value() == newXoverName) {
            variant = it.key();
            break;
        }
    }
    if (variant.isEmpty())
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    if (!covers(edited, CrossoverColumn, appRowIdx + 1))
        return;
    // False also when the new variant covers another number of rows: the edit stands then too.
    const bool placed = answerOrFallback(false, "setCrossoverConfig", [&] {
        ClientConfigBuilder::instance().setItem(edited, IirCrossoverType, variant.toStdString(), CrossoverColumn,
                                                appRowIdx + 1);
        return true;
    });
    if (placed)
        commit(config, before, edited);
}

// The row range is tested here rather than by covers(), because an output is named by its row
// alone, without a column. View row 5 is output 6, and view row 6 is refused.
void Reconfigurator::renameOutputs(QJsonObject& config, int appRowIdx, const QString& name)
{
    qDebug().noquote() << "appRowIdx: " + QString::number(appRowIdx) + " name: " + name;
    // Outputs are rows 1..6.
    if (!loadTemplates() || appRowIdx < 0 || appRowIdx > 5)
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    const bool named = answerOrFallback(false, "renameOutputs", [&] {
        ClientConfigBuilder::instance().setOutputName(edited, appRowIdx + 1, name.toStdString());
        return true;
    });
    if (named)
        commit(config, before, edited);
}

// Only columns 1 and 5 hold mixers. Any other column gives an empty list, which the callers treat
// as a place where no mixer can be read or set.
QStringList Reconfigurator::mixerTypes(int column) const
{
    const char* slot = column == 1 ? "Column_In_Mixer" : column == 5 ? "Column_Mid_Mixer" : nullptr;
    QStringList types;
    if (!slot)
        return types;
    const Json::Value& list =
        JsonRead::field(JsonRead::field(ClientConfigBuilder::instance().templates(), ".slots"), slot);
    if (!list.isArray())
        return types;
    // An entry that is not a string is kept as an empty text rather than skipped; otherwise the
    // later entries would move up and their indexes would no longer match the templates.
    for (const Json::Value& type : list)
        types.append(type.isString() ? QString::fromStdString(type.asString()) : QString());
    return types;
}

// The answer is a position in the mixerTypes() list, the same numbering setMixerConfig() takes. A
// negative row is refused because -1 would read index 0, which is not an item, and lower values
// would wrap in the cast to an unsigned index.
int Reconfigurator::getMixerCfgIdx(const QJsonObject& config, int column, int appRowIdx)
{
    if (!loadTemplates() || appRowIdx < 0)
        return -1;
    const QStringList types = mixerTypes(column);
    if (types.isEmpty())
        return -1;
    const Json::Value edited = editedConfig(config);
    // A mixer spans one row, so its place in the column is its row.
    const Json::Value& item =
        JsonRead::element(JsonRead::field(edited, "Columns"), static_cast<Json::ArrayIndex>(column));
    const Json::Value& type =
        JsonRead::element(JsonRead::element(item, static_cast<Json::ArrayIndex>(appRowIdx + 1)), 0);
    // A row beyond the column's end has no type text and gives -1, as does a type that is not
    // among the column's mixers.
    return type.isString() ? types.indexOf(QString::fromStdString(type.asString())) : -1;
}

void Reconfigurator::setMixerConfig(QJsonObject& config, int column, int appRowIdx, int mixerIndex)
{
    qDebug() << "colID:" << column << " appRowIdx:" << appRowIdx << " mixerIndex:" << mixerIndex;
    if (!loadTemplates())
        return;
    const QStringList types = mixerTypes(column);
    // Refuses columns without mixers as well: their list is empty, so no index is inside it.
    if (mixerIndex < 0 || mixerIndex >= types.size())
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    if (!covers(edited, column, appRowIdx + 1))
        return;
    // Unlike changePO(), the builder's own answer decides here: when setItem() returns false the
    // changed copy is dropped instead of committed.
    const bool placed = answerOrFallback(false, "setMixerConfig", [&] {
        return ClientConfigBuilder::instance().setItem(edited, types.at(mixerIndex).toStdString(), std::string(),
                                                       column, appRowIdx + 1);
    });
    if (placed)
        commit(config, before, edited);
}

void Reconfigurator::setRouterConfig(QJsonObject&, int routerIndex)
{
    qDebug() << "Reconfigurator::setRouterConfig routerIndex:" << routerIndex;
}

// With slot 2 on source 5 and slot 4 on source 9, giving slot 2 source 9 first sets slot 4 to 5
// and then slot 2 to 9. If no other slot holds the wanted source, only this slot changes.
void Reconfigurator::inputRouterSetSource(QJsonObject& config, int slot, int sourceId)
{
    // The builder ignores a slot outside 1..7 or a source outside 0..14; so does this.
    if (slot < 1 || slot > 7 || sourceId < 0 || sourceId > 14 || !loadTemplates())
        return;
    Json::Value edited = editedConfig(config);
    const Json::Value before = edited;
    const bool routed = answerOrFallback(false, "inputRouterSetSource", [&] {
        MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        // Each source feeds one input: the input that holds it swaps with this one.
        const int own = builder.inputSource(edited, slot);
        for (int other = 1; other <= 7 && own != sourceId; ++other) {
            if (other != slot && builder.inputSource(edited, other) == sourceId) {
                builder.setInputSource(edited, other, own);
                break;
            }
        }
        builder.setInputSource(edited, slot, sourceId);
        return true;
    });
    if (routed)
        commit(config, before, edited);
}

// The slot is not tested here: one that the builder rejects by throwing gives an empty name.
QString Reconfigurator::inputSourceName(const Json::Value& builderConfig, int slot)
{
    if (!loadTemplates())
        return QString();
    return answerOrFallback(QString(), "inputSourceName", [&] {
        return QString::fromStdString(ClientConfigBuilder::instance().inputSourceName(builderConfig, slot));
    });
}

// The slot is tested before the builder is asked, so one outside 1..7 gives -1 without a refusal
// in the log.
int Reconfigurator::inputSource(const Json::Value& builderConfig, int slot)
{
    if (slot < 1 || slot > 7 || !loadTemplates())
        return -1;
    return answerOrFallback(-1, "inputSource",
                            [&] { return ClientConfigBuilder::instance().inputSource(builderConfig, slot); });
}

QString Reconfigurator::sourceName(int sourceId)
{
    if (!loadTemplates())
        return QString();
    return answerOrFallback(QString(), "sourceName", [&] {
        return QString::fromStdString(ClientConfigBuilder::instance().sourceName(sourceId));
    });
}

// If the builder offers 3 and 8 for the slot and the slots hold 0, 3, 1 and so on, the result
// starts 3, 8, 0, 1: the builder's options come first and a source already listed is not repeated.
QList<int> Reconfigurator::inputRouterSwapOptions(const Json::Value& builderConfig, int slot)
{
    if (!loadTemplates())
        return QList<int>();
    if (slot < 1 || slot > 7)
        return QList<int>();
    return answerOrFallback(QList<int>(), "inputRouterSwapOptions", [&] {
        // The slot's own source and the option card's, then what the slots hold: the
        // others' to swap with, its own so that the page can mark it.
        const MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
        const std::vector<int> own = builder.inputRouterSwapOptions(builderConfig, slot, false);
        QList<int> options(own.begin(), own.end());
        for (int held = 1; held <= 7; ++held) {
            const int source = builder.inputSource(builderConfig, held);
            // A negative source means that the slot has none, so there is nothing to swap with.
            if (source >= 0 && !options.contains(source))
                options.append(source);
        }
        return options;
    });
}

QStringList Reconfigurator::recommendedInputNames()
{
    if (!loadTemplates())
        return QStringList();
    std::vector<std::string> names;
    ClientConfigBuilder::instance().recommendedInputNames(names);
    return builderTexts(names);
}

void Reconfigurator::loadDefaultConfig(QJsonObject& config)
{
    if (!loadTemplates())
        return;
    // The null passed as the state before differs from any default object, so the document is
    // built even if the caller's builder part already equals the default. The caller's whole
    // document is replaced.
    commit(config, Json::Value(), ClientConfigBuilder::instance().defaultConfig());
}

// Makes an object with "method", "id" and a two-element "params" array: the word "Builder" and
// then the configuration. The closing newline ends the request, so the JSON itself has to stay on
// one line.
QString Reconfigurator::reconfigCommand(const QJsonObject& builderConfig)
{
    Json::Value request(Json::objectValue);
    request["method"] = "Reconfig";
    request["id"] = ReconfigId.toStdString();
    Json::Value& params = request["params"] = Json::Value(Json::arrayValue);
    params.append("Builder");
    params.append(toBuilder(builderConfig));
    std::string text;
    writeJsonText(request, text, false);
    return QString::fromStdString(text) + QLatin1Char('\n');
}

// Sends only the builder's part of the document. Both checks come before the busy flag is raised,
// and their reconfigFailed reaches directly connected listeners before this method returns, so
// callers must have their own state ready beforehand.
void Reconfigurator::applyPendingChanges(const QJsonObject& config)
{
    qDebug() << "Reconfigurator::applyPendingChanges";
    const QByteArray line = reconfigCommand(config.value(QStringLiteral(".builderConfig")).toObject()).toUtf8();
    // Only the first 256 bytes are logged, enough to recognise the request without writing out the
    // whole configuration.
    qDebug().noquote() << "Command JSON" << QString::fromUtf8(line.left(256));
    if (!RequestLine::fits(line)) {
        qWarning() << "The Reconfig request of" << line.size() << "bytes is over the console's line limit";
        emit reconfigFailed(TooLargeText);
        return;
    }
    if (!m_link->isReady()) {
        qWarning() << "The Reconfig request is not sent: the link is not logged in";
        emit reconfigFailed(NotConnectedText);
        return;
    }
    emit m_link->sendMessage(line);
    // Removes what an earlier request may have left before the busy state shows.
    setBusyText(QString());
    setBusy(true);
    // Measures the whole wait from sending to the final reply. Interim replies do not start it
    // again, so a long run of them does not extend the limit.
    m_replyTimer.start();
}

// Replies that come when no request is waiting, for example after the timeout, are dropped, so
// they cannot report a result for a request already given up.
void Reconfigurator::onReconfigResponse(QByteArray message)
{
    if (!m_busy)
        return;
    QJsonParseError error;
    const QJsonObject reply = QJsonDocument::fromJson(message, &error).object();
    if (error.error != QJsonParseError::NoError)
        qWarning().noquote() << "A Reconfig reply is not valid JSON:" << error.errorString();
    const QJsonValue done = reply.value(QStringLiteral("done"));
    // Only an explicit "done": false marks an interim reply, whose "result" becomes the busy text
    // while the wait goes on. A reply without "done" counts as final.
    if (done.isBool() && !done.toBool()) {
        setBusyText(reconfigReplyText(reply.value(QStringLiteral("result"))));
        return;
    }
    // The timer, text and flag are settled before the outcome is announced, so a listener that
    // applies again at once starts from an idle state and its new wait is not ended here.
    m_replyTimer.stop();
    setBusyText(QString());
    setBusy(false);
    const QJsonValue failure = reply.value(QStringLiteral("error"));
    const QString text = reconfigReplyText(failure);
    // A missing, null or empty-string "error" means success. Anything else is a failure, with its
    // text passed on: "bad slot" as it is, an object as compact JSON, and even false as the word
    // "false".
    if (!failure.isNull() && !failure.isUndefined() && !(failure.isString() && text.isEmpty()))
        emit reconfigFailed(text);
    else
        emit reconfigured();
}

// Ends the wait without an outcome signal, since it is not known what the processor did with the
// request; listeners learn of it through busyChanged.
void Reconfigurator::onLinkLost()
{
    if (!m_busy)
        return;
    m_replyTimer.stop();
    setBusyText(QString());
    setBusy(false);
}

// The busy flag falls before the signal goes out, so a reply that arrives later is ignored by
// onReconfigResponse().
void Reconfigurator::onReplyTimeout()
{
    if (!m_busy)
        return;
    qWarning() << "No final Reconfig reply within" << m_replyTimer.interval() << "ms";
    setBusyText(QString());
    setBusy(false);
    emit reconfigTimedOut(NotFinishedText);
}

// Changes the flag, then the application's close guard, then tells the listeners, so they find all
// of it up to date. Without a ViewLoader only the guard is left out.
void Reconfigurator::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (ViewLoader* view = ViewLoader::instance())
        view->setAppBusyPreventClose(busy);
    emit busyChanged(busy);
}

// Interim replies may repeat the same result; an unchanged text sends no signal.
void Reconfigurator::setBusyText(const QString& text)
{
    if (m_busyText == text)
        return;
    m_busyText = text;
    emit busyTextChanged(text);
}
