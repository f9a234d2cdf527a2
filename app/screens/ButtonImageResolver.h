#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Dresses the screens' buttons: for a block abbreviation of the home grid
// ("MIX", "PEQ"), a processing-object class name (with ":Off" for the muted
// look) or a grid-row key ("out:3") it answers the image path, the caption,
// the block's on/off state variable and the colours, and it picks an output's
// or a router's display name out of a block's JSON description. The tables
// are fixed; a key that is not in one gives an empty text.
class ButtonImageResolver : public QObject
{
    Q_OBJECT
public:
    explicit ButtonImageResolver(QObject* parent = nullptr);

    Q_INVOKABLE QString imagePath(const QString& buttonType) const;
    Q_INVOKABLE QString buttonText(const QString& buttonType) const;
    Q_INVOKABLE QString toggleSVName(const QString& buttonType) const;
    Q_INVOKABLE QString color(const QString& buttonType) const;
    Q_INVOKABLE QString txtColor(const QString& buttonType) const;
    // "Attributes"/"OutputName" of a block's JSON text; empty unless it is a text.
    Q_INVOKABLE QString outputName(const QString& string) const;
    // "Attributes"/"RouteMix" of a block's JSON text; empty unless it is a text.
    Q_INVOKABLE QString routerName(const QString& string) const;

    // Every image path the resolver can answer, for the check that each exists.
    static QStringList imagePaths();

private:
    using Table = QHash<QString, QString>;

    Table m_imagePaths;
    Table m_textColors;
    Table m_buttonTexts;
    Table m_colors;
    Table m_toggleSVNames;
};
