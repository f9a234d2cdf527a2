/*
 * Parses and checks a JSON description once, then turns its image entries into shape lists on
 * demand. draw() prepares a canvas of the kind's size, scales it to view units and hands the list
 * from layout() to ShapePainter, which calls back for colours, the font and nested layouts.
 * writeAll() repeats this for each path and then lists the files in a resource collection. The
 * tables filled by the constructor stay unchanged afterwards, so the lookups can return references
 * into them.
 */
#include "imagegen/ImageGenerator.h"

#include "imagegen/ImageDescriptionError.h"
#include "imagegen/ShapePainter.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageWriter>
#include <QJsonDocument>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace {

QJsonArray jsonNumbers(std::initializer_list<qreal> numbers)
{
    QJsonArray array;
    for (const qreal number : numbers)
        array.append(number);
    return array;
}

QSizeF kindSize(const QJsonObject& kind, const QString& key, const QString& name)
{
    const QJsonArray size = kind.value(key).toArray();
    if (size.size() != 2 || size[0].toDouble() <= 0 || size[1].toDouble() <= 0)
        throw ImageDescriptionError(QStringLiteral("kind %1: \"%2\" must be [width, height]").arg(name, key));
    return QSizeF(size[0].toDouble(), size[1].toDouble());
}

QString requiredText(const QJsonObject& image, const QString& key)
{
    // toString() is empty for an absent key and for a value that is not a string, so both end in
    // the same error as an empty text.
    const QString text = image.value(key).toString();
    if (text.isEmpty())
        throw ImageDescriptionError(QStringLiteral("%1: \"%2\" is missing").arg(image.value("path").toString(), key));
    return text;
}

} // namespace

ImageGenerator::ImageGenerator(const QByteArray& description)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(description, &error);
    if (error.error != QJsonParseError::NoError)
        throw ImageDescriptionError(
            QStringLiteral("description: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    // A root that is not an object reads as an empty one here and ends in the missing font error
    // below.
    const QJsonObject root = document.object();

    // Colours come before kinds and kinds before images, because each step looks up names that the
    // step before has stored.
    const QJsonObject colours = root.value("colours").toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const QString value = it.value().toString();
        // isValidColor() accepts named colours such as "red" too, so a role can be defined by name
        // as well as by hex digits.
        if (!QColor::isValidColor(value))
            throw ImageDescriptionError(QStringLiteral("colour %1: \"%2\" is not a colour").arg(it.key(), value));
        m_colours.insert(it.key(), QColor(value));
    }

    // Only the presence of the name is checked here; writeAll() checks that the font is installed.
    m_fontFamily = root.value("font").toString();
    if (m_fontFamily.isEmpty())
        throw ImageDescriptionError(QStringLiteral("description: \"font\" is missing"));

    const QJsonObject kinds = root.value("kinds").toObject();
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Kind kind;
        // The size in pixels is rounded to whole numbers, while a view box keeps its fractions.
        kind.size = kindSize(entry, QStringLiteral("size"), it.key()).toSize();
        // Without "view" one view unit is one pixel.
        kind.view = entry.contains("view") ? kindSize(entry, QStringLiteral("view"), it.key()) : QSizeF(kind.size);
        kind.background = entry.value("background").toString();
        kind.colour = entry.value("colour").toString(QStringLiteral("text"));
        kind.width = entry.value("width").toDouble(1);
        // The result is dropped: the lookup is made for its exception, so a misspelt role fails on
        // loading and not at the first drawing. A kind without "colour" falls back to "text", so
        // that role must then be defined.
        colour(kind.colour);
        if (!kind.background.isEmpty())
            colour(kind.background);
        m_kinds.insert(it.key(), kind);
    }

    for (const QJsonValue& value : root.value("images").toArray()) {
        const QJsonObject image = value.toObject();
        const QString path = image.value("path").toString();
        // writeAll() uses the path without its first slash as a file path below the output folder,
        // hence no ".." steps and no doubled slashes. The ending selects the pixel format in
        // draw() and the file format on writing. The comparison is case-sensitive, so ".PNG" is
        // refused.
        if (!path.startsWith("/images/") || path.contains("/../") || path.contains("//")
            || !(path.endsWith(".png") || path.endsWith(".jpg")))
            throw ImageDescriptionError(
                QStringLiteral("image \"%1\": a path is \"/images/...\" ending in .png or .jpg").arg(path));
        // A second insert would replace the first entry in the hash while m_paths listed the path
        // twice.
        if (m_images.contains(path))
            throw ImageDescriptionError(QStringLiteral("%1: described twice").arg(path));
        // Checks that the kind exists. The image's shapes and texts are not looked at until
        // layout() and draw() use them.
        kind(image.value("kind").toString());
        m_images.insert(path, image);
        // A QHash has no stable order, so the order of the description is kept in this list.
        m_paths.append(path);
    }
}

QColor ImageGenerator::colour(const QString& name) const
{
    // Tested before the table, so a role with the name "none" would never be reached.
    if (name == "none")
        return Qt::transparent;
    // The "#" is required here: "red" is looked up as a role and not taken as a named colour. A
    // malformed "#" value falls through to the lookup and is reported as unknown.
    if (name.startsWith('#') && QColor::isValidColor(name))
        return QColor(name);
    const auto it = m_colours.constFind(name);
    if (it == m_colours.constEnd())
        throw ImageDescriptionError(QStringLiteral("unknown colour \"%1\"").arg(name));
    return *it;
}

const QJsonObject& ImageGenerator::image(const QString& path) const
{
    const auto it = m_images.constFind(path);
    if (it == m_images.constEnd())
        throw ImageDescriptionError(QStringLiteral("no image \"%1\" is described").arg(path));
    return *it;
}

const ImageGenerator::Kind& ImageGenerator::kind(const QString& name) const
{
    const auto it = m_kinds.constFind(name);
    if (it == m_kinds.constEnd())
        throw ImageDescriptionError(QStringLiteral("unknown image kind \"%1\"").arg(name));
    return *it;
}

// Takes the view box and the default stroke from the kind and the shapes from the caller.
// ShapePainter::use() calls it directly for inline shapes that belong to no image entry.
ImageGenerator::Layout ImageGenerator::kindLayout(const QString& name, const QJsonArray& shapes) const
{
    const Kind& described = kind(name);
    return Layout{shapes, described.view, colour(described.colour), described.width};
}

// Chooses the shape builder by the kind's name. The constructor accepts kinds with other names,
// but an image of such a kind fails here, so a new kind needs a branch as well as an entry in the
// description.
ImageGenerator::Layout ImageGenerator::layout(const QString& path) const
{
    const QJsonObject& entry = image(path);
    const QString name = entry.value("kind").toString();
    if (name == "help")
        return kindLayout(name, helpShapes(entry));
    if (name == "button")
        return kindLayout(name, buttonShapes(entry, kind(name)));
    if (name == "mixer")
        return kindLayout(name, mixerShapes(entry));
    if (name == "picture")
        return kindLayout(name, pictureShapes(entry));
    // An icon's shapes go through unchanged. If "shapes" is absent the list is empty and only the
    // background is drawn.
    if (name == "icon")
        return kindLayout(name, entry.value("shapes").toArray());
    throw ImageDescriptionError(QStringLiteral("%1: nothing draws the kind \"%2\"").arg(path, name));
}

// The screen's name beside an accent bar, a rule, the text, and the block's icon
// (an icon image's path, or icon shapes of its own) on a card at the right.
QJsonArray ImageGenerator::helpShapes(const QJsonObject& image) const
{
    // The icon's square sits 40 units inside the card on every side: the card starts at 672, 196
    // and is 288 wide, so the square starts at 712, 236 and is 288 - 80 = 208 wide. The two
    // rectangles must be changed together.
    QJsonObject icon =
        QJsonObject({{"type", "use"}, {"rect", jsonNumbers({712, 236, 208, 208})}, {"colour", "accent"}});
    const QJsonValue described = image.value("icon");
    if (described.isString()) {
        icon.insert("image", described);
    } else if (described.isArray()) {
        // Inline shapes are placed in the view box of the kind "icon", so the description must
        // define that kind.
        icon.insert("kind", "icon");
        icon.insert("shapes", described);
    } else {
        throw ImageDescriptionError(
            QStringLiteral("%1: \"icon\" is an image path or a list of shapes").arg(image.value("path").toString()));
    }
    // Shapes are painted in list order, so the card has to stand before the icon that lies on it.
    return QJsonArray{
        QJsonObject({{"type", "rect"}, {"rect", jsonNumbers({64, 68, 8, 52})}, {"fill", "accent"}, {"colour", "none"}}),
        QJsonObject({{"type", "text"},
                     {"at", jsonNumbers({96, 94})},
                     {"size", 40},
                     {"bold", true},
                     {"text", requiredText(image, "title")}}),
        QJsonObject(
            {{"type", "line"}, {"points", jsonNumbers({64, 156, 960, 156})}, {"colour", "divider"}, {"width", 2}}),
        QJsonObject({{"type", "text"},
                     {"rect", jsonNumbers({64, 196, 560, 400})},
                     {"size", 24},
                     {"colour", "textSecondary"},
                     {"text", requiredText(image, "text")}}),
        QJsonObject({{"type", "rect"},
                     {"rect", jsonNumbers({672, 196, 288, 288})},
                     {"radius", 16},
                     {"fill", "surfaceRaised"},
                     {"colour", "none"}}),
        icon,
    };
}

QJsonArray ImageGenerator::buttonShapes(const QJsonObject& image, const Kind& kind) const
{
    const qreal radius = image.value("radius").toDouble(6);
    // The rectangle stays half a unit inside the view box: in a view 100 wide it runs from 0.5 to
    // 99.5. It has no outline, so the fill alone gives the button its shape.
    return QJsonArray{QJsonObject({{"type", "rect"},
                                   {"rect", jsonNumbers({0.5, 0.5, kind.view.width() - 1, kind.view.height() - 1})},
                                   {"radius", radius},
                                   {"fill", requiredText(image, "fill")},
                                   {"colour", "none"}})};
}

// The mixer's sources in a column, those that feed it lit and wired to the summing
// point, and the arrow to the mix.
QJsonArray ImageGenerator::mixerShapes(const QJsonObject& image) const
{
    const QString path = image.value("path").toString();
    const QJsonArray sources = image.value("sources").toArray();
    const QJsonArray feeds = image.value("feeds").toArray();
    // With no source there is nothing to place. Seven is the number at which the column fills its
    // band from 48 to 252, with 6 units between the boxes.
    if (sources.isEmpty() || sources.size() > 7)
        throw ImageDescriptionError(QStringLiteral("%1: a mixer has 1 to 7 sources").arg(path));
    for (const QJsonValue& feed : feeds) {
        // The values must match exactly, including case, since a feed is found again by comparison
        // when the boxes are drawn.
        if (!sources.contains(feed))
            throw ImageDescriptionError(
                QStringLiteral("%1: \"%2\" feeds but is not a source").arg(path, feed.toString()));
    }

    const QPointF sum(300, 150);
    const qreal sumRadius = 22;
    const qreal boxHeight = 24;
    // Distance from one box top to the next, at most 48. Four sources would allow 180 / 3 = 60 and
    // get 48; seven get 180 / 6 = 30. A single source takes 0, which avoids the division by zero.
    const qreal pitch = sources.size() > 1 ? std::min(48.0, (204 - boxHeight) / (sources.size() - 1)) : 0;
    // Centres the column on y = 150, the height of the summing point. One box starts at 48 + 180 /
    // 2 = 138 and has its middle at 150; four boxes start at 66 and end at 234.
    const qreal top = 48 + (204 - (sources.size() - 1) * pitch - boxHeight) / 2;

    QJsonArray shapes{QJsonObject({{"type", "text"},
                                   {"at", jsonNumbers({24, 24})},
                                   {"size", 18},
                                   {"bold", true},
                                   {"text", requiredText(image, "title")}})};
    for (int i = 0; i < sources.size(); ++i) {
        const bool fed = feeds.contains(sources[i]);
        const qreal y = top + i * pitch;
        if (fed) {
            // The wire starts at the middle of the box's right edge, 24 + 96 = 120.
            const QPointF from(120, y + boxHeight / 2);
            const QPointF towards = sum - from;
            // Shortens the wire so that it ends on the circle and not at its centre. A single
            // source gives a wire from 120, 150 to 278, 150, which is 22 short of 300. The length
            // is at least 180, so the division is always possible.
            const QPointF to = sum - towards / std::hypot(towards.x(), towards.y()) * sumRadius;
            shapes.append(QJsonObject({{"type", "line"},
                                       {"points", jsonNumbers({from.x(), from.y(), to.x(), to.y()})},
                                       {"colour", "accent"},
                                       {"width", 2.5}}));
        }
        // A lit box has no outline, so its "width" matters only for the unlit ones.
        shapes.append(QJsonObject({{"type", "rect"},
                                   {"rect", jsonNumbers({24, y, 96, boxHeight})},
                                   {"radius", 4},
                                   {"fill", fed ? "accent" : "surfaceHigh"},
                                   {"colour", fed ? "none" : "outline"},
                                   {"width", 1.5},
                                   {"text", sources[i]},
                                   {"size", 14},
                                   {"textColour", fed ? "text" : "textDisabled"}}));
    }
    shapes.append(QJsonObject(
        {{"type", "circle"}, {"at", jsonNumbers({sum.x(), sum.y()})}, {"r", sumRadius}, {"fill", "surfaceHigh"}}));
    // The two strokes of the plus sign name no colour or width and so take the kind's defaults.
    // They reach 10 units from the centre, inside the radius of 22, and come after the circle,
    // whose fill would cover them.
    shapes.append(
        QJsonObject({{"type", "line"}, {"points", jsonNumbers({sum.x() - 10, sum.y(), sum.x() + 10, sum.y()})}}));
    shapes.append(
        QJsonObject({{"type", "line"}, {"points", jsonNumbers({sum.x(), sum.y() - 10, sum.x(), sum.y() + 10})}}));
    // Starts 2 units outside the circle, whose edge is at 322, and stops 6 units before the output
    // box at 372.
    shapes.append(QJsonObject({{"type", "line"}, {"points", jsonNumbers({324, 150, 366, 150})}, {"arrow", true}}));
    shapes.append(QJsonObject({{"type", "rect"},
                               {"rect", jsonNumbers({372, 134, 92, 32})},
                               {"radius", 4},
                               {"fill", "surfaceHigh"},
                               {"colour", "outline"},
                               {"width", 1.5},
                               {"text", requiredText(image, "output")},
                               {"size", 14}}));
    return shapes;
}

QJsonArray ImageGenerator::pictureShapes(const QJsonObject& image) const
{
    QJsonArray shapes = image.value("shapes").toArray();
    // The caption is optional and is appended last, so it lies on top of the shapes. Its place is
    // fixed in view units, centred on x = 240.
    const QString caption = image.value("caption").toString();
    if (!caption.isEmpty())
        shapes.append(QJsonObject({{"type", "text"},
                                   {"at", jsonNumbers({240, 248})},
                                   {"size", 18},
                                   {"align", "center"},
                                   {"colour", "textSecondary"},
                                   {"text", caption}}));
    return shapes;
}

QImage ImageGenerator::draw(const QString& path) const
{
    const Kind& described = kind(image(path).value("kind").toString());
    const bool jpeg = path.endsWith(".jpg");
    // JPEG has no alpha channel, so its canvas has none either.
    QImage picture(described.size, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised, so the canvas is filled even when the kind has
    // no background.
    picture.fill(described.background.isEmpty() ? QColor(Qt::transparent) : colour(described.background));
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // From here on coordinates are view units: a kind 960 pixels wide with a view of 480 is drawn
    // at twice the size. Width and height are scaled separately, so a view of another aspect is
    // stretched.
    painter.scale(described.size.width() / described.view.width(), described.size.height() / described.view.height());
    try {
        const Layout drawn = layout(path);
        ShapePainter(painter, *this, drawn.colour, drawn.width).draw(drawn.shapes);
    } catch (const ImageDescriptionError& error) {
        // ShapePainter knows the type of a faulty shape but not the image, so the path is added
        // here. For a fault in a nested image this is the path of the outer image being drawn.
        throw ImageDescriptionError(path + QStringLiteral(": ") + QString::fromStdString(error.what()));
    }
    return picture;
}

void ImageGenerator::writeAll(const QString& folder, const QString& resourceFile) const
{
    // Qt would quietly use another font in place of a missing one, so the run stops before a file
    // is written.
    if (!QFontDatabase().families().contains(m_fontFamily))
        throw std::runtime_error(QStringLiteral("the font \"%1\" is not installed").arg(m_fontFamily).toStdString());
    const QDir resourceDir = QFileInfo(resourceFile).absoluteDir();
    QString listing = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const QString& path : m_paths) {
        // The leading slash must go: absoluteFilePath() returns an absolute path as it is, without
        // the folder.
        const QString file = QDir(folder).absoluteFilePath(path.mid(1));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImageWriter writer(file);
        if (path.endsWith(".jpg"))
            writer.setQuality(90);
        if (!writer.write(draw(path)))
            throw std::runtime_error(QStringLiteral("%1: %2").arg(file, writer.errorString()).toStdString());
        // The alias gives the resource its path whatever the output folder is called, and the file
        // is named relative to the collection file, as rcc reads it. For "/images/a.png" the alias
        // is "images/a.png" under the prefix "/".
        listing += QStringLiteral("    <file alias=\"%1\">%2</file>\n")
                       .arg(path.mid(1).toHtmlEscaped(), resourceDir.relativeFilePath(file).toHtmlEscaped());
    }
    listing += QStringLiteral("</qresource>\n</RCC>\n");
    // Written only after the images have succeeded. QSaveFile replaces the old collection file on
    // commit(), so a failure leaves the old one whole, though images already written stay.
    QSaveFile out(resourceFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(listing.toUtf8()) < 0 || !out.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(resourceFile, out.errorString()).toStdString());
}
