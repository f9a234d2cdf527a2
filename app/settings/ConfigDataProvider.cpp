/*
 * Answers lookups on one block's JSON description. The constructor parses the stored text into
 * m_block, and value() walks that tree by path; crossoverTypeString and mixerSVList are built on
 * value(). The block is not read again later, while poName reads its setting on each call. meterPO
 * and the router pictures come from fixed tables and need no stored block.
 */
#include "settings/ConfigDataProvider.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include "common/MoravexCommand.h"

#include <QHash>
#include <QStringList>

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Null when the text does not parse.
Json::Value parsedJson(const QString& text)
{
    Json::Value document;
    parseJsonText(text.toStdString(), document, false);
    return document;
}

// Anything but an object becomes an empty one, because jsoncpp rejects member access by name on
// arrays, strings and numbers.
Json::Value parsedObject(const QString& text)
{
    Json::Value document = parsedJson(text);
    return document.isObject() ? document : Json::Value(Json::objectValue);
}

QString indentedJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "    ";
    return QString::fromStdString(Json::writeString(builder, value));
}

// The general format with 6 significant digits, as printf's %g writes it.
QString numberText(double number)
{
    // %g yields at most 13 characters here, as in "-1.23457e-308", so the buffer cannot overflow.
    // Large numbers lose digits: 1234567 becomes "1.23457e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return QString::fromLatin1(text);
}

struct MeterBlocks
{
    // The part before the colon is empty for types without input meters, but the colon stays, so
    // the text splits the same way for each entry.
    const char* mixerType;
    const char* meters;
};

// The mixer types' input and master meter blocks; exact names, in this order.
const MeterBlocks MixerMeters[] = {
    {"8x1InputMixer", "InputMeters:Meters123"},
    {"MidMixerABC", "MetersABC:MidMeters"},
    {"MidMixer123", "Meters123:MidMeters"},
    {"MidMixerInputs", "InputMeters:MidMeters"},
    {"MidRouter123", "InputMeters:MidMeters"},
    {"MidRouter1", ":MidMeters"},
    {"MidRouter2", ":MidMeters"},
    {"MidRouter3", ":MidMeters"},
    {"MidRouter4", ":MidMeters"},
    {"MidRouter5", ":MidMeters"},
    {"MidRouter6", ":MidMeters"},
    {"MidRouter7", ":MidMeters"},
    {"InRouter1", ":InMeters"},
    {"InRouter2", ":InMeters"},
    {"InRouter3", ":InMeters"},
    {"FixedInputRoute", "InputMeters:Meters123"},
    {"MidRouterABC", ":MidMeters"},
};

// The mixers' route names that have a picture of their own beside "In1" .. "In7".
const char* const MidRoutes[] = {"A", "B", "C", "A+B", "B+C", "A+B+C", "1", "2", "3", "1+2", "2+3", "1+2+3"};
constexpr int RoutedInputs = 7;

// Where the grids' delay blocks start in "Data/DelayPOJson".
int gridOffset(const QString& gridName)
{
    if (gridName == QLatin1String("mid"))
        return 3;
    if (gridName == QLatin1String("out"))
        return 9;
    // "in" and unknown grid names both start at 0.
    return 0;
}

// "In:" or "Mid:" and a route name, to the picture of that mixer or router.
const QHash<QString, QString>& routerImageTable()
{
    // Built on the first call and shared afterwards; the lambda lets the finished table be const.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> images;
        for (int input = 1; input <= RoutedInputs; ++input) {
            images.insert(QStringLiteral("In:In%1").arg(input),
                          QStringLiteral("/images/MixerTypes/InMixIn%1_Large.png").arg(input));
            images.insert(QStringLiteral("Mid:In%1").arg(input),
                          QStringLiteral("/images/MixerTypes/MidMixIn%1_Large.png").arg(input));
        }
        for (const char* route : MidRoutes) {
            const QString name = QString::fromLatin1(route);
            // The plus signs stay in the file name: "Mid:A+B" maps to MidMixA+B_Large.png.
            images.insert(QStringLiteral("Mid:") + name, QStringLiteral("/images/MixerTypes/MidMix%1_Large.png").arg(name));
        }
        return images;
    }();
    return table;
}

} // namespace

ConfigDataProvider::ConfigDataProvider(QObject* parent) : QObject(parent)
{
    const QString block = Zq8Settings().value(SettingsKeys::CurrentPOData, QString()).toString();
    if (!block.isEmpty()) {
        // m_block is replaced only by an object, so value() can search it without checking its
        // type.
        const Json::Value document = parsedJson(block);
        if (document.isObject())
            m_block = document;
    }
}

QString ConfigDataProvider::poName(const QString& gridName, int channelIdx) const
{
    const Json::Value names = parsedObject(Zq8Settings().value(SettingsKeys::DelayPOJson, QString()).toString());
    // Keys are decimal positions counted across the grids: "mid" with channel 2 reads "5", "out"
    // with channel 0 reads "9". A missing key gives a null value, which ends as an empty name.
    const Json::Value& name = names[std::to_string(channelIdx + gridOffset(gridName))];
    return name.isString() ? QString::fromStdString(name.asString()) : QString();
}

QString ConfigDataProvider::value(const QString& jPath) const
{
    QString result;
    if (jPath.isEmpty())
        return result;
    const Json::Value* current = &m_block;
    for (const QString& element : jPath.split(QLatin1Char('/'))) {
        const std::string name = element.toStdString();
        const Json::Value* member = current->find(name.data(), name.data() + name.size());
        // Skips the element but keeps both current and result, so the next element is looked up in
        // the same object.
        if (!member)
            continue;
        if (member->isObject()) {
            current = member;
            result = indentedJson(*member);
        } else if (member->isString()) {
            // Texts and numbers set the result without moving current; a later element is searched
            // beside them, and the last match wins.
            result = QString::fromStdString(member->asString());
        } else if (member->isNumeric()) {
            result = numberText(member->asDouble());
        }
    }
    return result;
}

QString ConfigDataProvider::crossoverTypeString() const
{
    // Joined without separators: Format "F", 2 cabinets, SubFormat "S" and SubNoSum "N" give
    // "F20SN".
    return value(QStringLiteral("Attributes/Format")) + value(QStringLiteral("Attributes/NumMainCabinets"))
        + QLatin1Char('0') + value(QStringLiteral("Attributes/SubFormat")) + value(QStringLiteral("Attributes/SubNoSum"));
}

QString ConfigDataProvider::meterPO(const QString& mixerType) const
{
    for (const MeterBlocks& entry : MixerMeters) {
        if (mixerType == QLatin1String(entry.mixerType))
            return QString::fromLatin1(entry.meters);
    }
    return QString();
}

QVariant ConfigDataProvider::mixerSVList() const
{
    // value() returns text, so it is parsed again here; this accepts "SVValues" both as an object
    // and as a string holding JSON.
    const Json::Value values = parsedObject(value(QStringLiteral("SVValues")));
    QStringList names;
    for (const std::string& name : values.getMemberNames())
        names.append(QString::fromStdString(name));
    // Sorted as text, so "SV10" comes before "SV2".
    names.sort();
    return names;
}

QVariant ConfigDataProvider::routerImage(const QString& key) const
{
    // An unknown key gives a QVariant holding an empty string, not an invalid one.
    return routerImageTable().value(key);
}

QStringList ConfigDataProvider::routerImages()
{
    QStringList images = routerImageTable().values();
    // QHash has no defined order; sorting makes the list repeatable.
    images.sort();
    return images;
}
