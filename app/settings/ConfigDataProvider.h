#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <json/value.h>

// What a block screen reads of the block the operator opened: the description
// the home screen stored as "Data/CurrentPOData" (read once, when the provider
// is made) and the delay blocks' names it stored as "Data/DelayPOJson" by grid
// position. Unset settings and texts that are not JSON give empty answers.
class ConfigDataProvider : public QObject
{
    Q_OBJECT
public:
    explicit ConfigDataProvider(QObject* parent = nullptr);

    // The delay block at channelIdx of the grid "in", "mid" or "out".
    Q_INVOKABLE QString poName(const QString& gridName, int channelIdx) const;
    // The value at a "/"-separated path of the block's description: a member
    // that is an object is entered and gives its JSON text, a text or a number
    // gives itself (numbers with 6 significant digits); anything else,
    // a missing member included, leaves the walk where it is.
    Q_INVOKABLE QString value(const QString& jPath) const;
    // Format, NumMainCabinets, "0", SubFormat and SubNoSum of the block's attributes.
    Q_INVOKABLE QString crossoverTypeString() const;
    // The input and master meter blocks of a mixer type, as "input:master".
    Q_INVOKABLE QString meterPO(const QString& mixerType) const;
    // The names of the block's "SVValues", in ascending order.
    Q_INVOKABLE QVariant mixerSVList() const;
    // The picture of a mixer or router ("In:In3", "Mid:A+B").
    Q_INVOKABLE QVariant routerImage(const QString& key) const;

    // Every picture routerImage answers, for the check that each exists.
    static QStringList routerImages();

private:
    Json::Value m_block{Json::objectValue};
};
