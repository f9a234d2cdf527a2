#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSizeF>
#include <QStringList>

// Draws the client's images from one description file (JSON): colour roles, image
// kinds (size, view box, default stroke) and one entry per image with its resource
// path ("/images/..."), its kind and the kind's parameters. Every kind becomes a list
// of shapes that ShapePainter draws, so a picture is data, not code.
// A fault in the description throws ImageDescriptionError naming the image.
class ImageGenerator
{
public:
    // How an image's shapes are drawn: the view box they are given in and the
    // stroke they take when a shape names none.
    struct Layout
    {
        QJsonArray shapes;
        QSizeF view;
        QColor colour;
        qreal width = 1;
    };

    explicit ImageGenerator(const QByteArray& description);

    // Resource paths in description order.
    QStringList paths() const { return m_paths; }
    QImage draw(const QString& path) const;

    // Draws every image below folder at its resource path and writes the resource
    // collection file (.qrc) that lists them under the prefix "/".
    void writeAll(const QString& folder, const QString& resourceFile) const;

    // Used by ShapePainter: a colour role or "#rrggbb"; "none" is transparent.
    QColor colour(const QString& name) const;
    QString fontFamily() const { return m_fontFamily; }
    Layout layout(const QString& path) const;
    Layout kindLayout(const QString& kind, const QJsonArray& shapes) const;

private:
    struct Kind
    {
        QSize size;
        QSizeF view;
        QString background;
        QString colour;
        qreal width = 1;
    };

    const QJsonObject& image(const QString& path) const;
    const Kind& kind(const QString& name) const;
    QJsonArray helpShapes(const QJsonObject& image) const;
    QJsonArray buttonShapes(const QJsonObject& image, const Kind& kind) const;
    QJsonArray mixerShapes(const QJsonObject& image) const;
    QJsonArray pictureShapes(const QJsonObject& image) const;

    QHash<QString, QColor> m_colours;
    QHash<QString, Kind> m_kinds;
    QHash<QString, QJsonObject> m_images;
    QStringList m_paths;
    QString m_fontFamily;
};
