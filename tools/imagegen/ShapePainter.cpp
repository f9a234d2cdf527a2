/*
 * Paints a list of JSON shapes through a QPainter whose coordinates the caller has already scaled
 * to view units. draw() finds the method for each shape's type, sets the pen and brush from the
 * shape's common keys and calls the method between save() and restore(), so that one shape's
 * settings do not reach the next. Coordinates are read by small helpers that throw
 * ImageDescriptionError when numbers are missing or malformed. A nested image goes through use(),
 * which asks ImageGenerator for its layout and runs another ShapePainter on the same QPainter.
 */
#include "imagegen/ShapePainter.h"

#include "imagegen/ImageDescriptionError.h"
#include "imagegen/ImageGenerator.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

// count 0 asks for an even number of at least four (a list of points).
QVector<qreal> shapeNumbers(const QJsonObject& shape, const QString& key, int count)
{
    const QJsonArray array = shape.value(key).toArray();
    // An absent key reads as an empty array and fails here. With count 0, six numbers pass as
    // three points and five are refused; line() and curve() rely on getting at least two points.
    const bool fits = count == 0 ? array.size() >= 4 && array.size() % 2 == 0 : array.size() == count;
    if (!fits)
        throw ImageDescriptionError(
            QStringLiteral("%1: \"%2\" needs %3 numbers")
                .arg(shape.value("type").toString(), key,
                     count == 0 ? QStringLiteral("an even count (at least 4) of") : QString::number(count)));
    QVector<qreal> numbers;
    for (const QJsonValue& value : array) {
        if (!value.isDouble())
            throw ImageDescriptionError(QStringLiteral("%1: \"%2\" holds a value that is not a number")
                                            .arg(shape.value("type").toString(), key));
        numbers.append(value.toDouble());
    }
    return numbers;
}

QRectF shapeRect(const QJsonObject& shape)
{
    const QVector<qreal> r = shapeNumbers(shape, QStringLiteral("rect"), 4);
    // The last two numbers are the width and height, not the opposite corner.
    return QRectF(r[0], r[1], r[2], r[3]);
}

QPointF shapePoint(const QJsonObject& shape, const QString& key)
{
    const QVector<qreal> p = shapeNumbers(shape, key, 2);
    return QPointF(p[0], p[1]);
}

QPolygonF shapePoints(const QJsonObject& shape)
{
    const QVector<qreal> n = shapeNumbers(shape, QStringLiteral("points"), 0);
    QPolygonF points;
    for (int i = 0; i + 1 < n.size(); i += 2)
        points << QPointF(n[i], n[i + 1]);
    return points;
}

// A smooth path through every point (Catmull-Rom segments as cubic Beziers).
QPainterPath smoothPath(const QPolygonF& p)
{
    // The list must not be empty: first() needs a point. curve() gets two or more from
    // shapePoints(), and graph() checks its own points.
    QPainterPath path(p.first());
    const int last = p.size() - 1;
    for (int i = 0; i < last; ++i) {
        // At either end the missing neighbour is replaced by the end point itself.
        const QPointF before = p[std::max(i - 1, 0)];
        const QPointF after = p[std::min(i + 2, last)];
        // The direction at a point is that from its previous to its next neighbour, and a sixth of
        // that distance sets the Bezier handle. For 0,0 then 6,6 then 12,0 the handles beside the
        // middle point are 4,6 and 8,6: they lie on one straight line through it, so the curve has
        // no corner there.
        path.cubicTo(p[i] + (p[i + 1] - before) / 6, p[i + 1] - (after - p[i]) / 6, p[i + 1]);
    }
    return path;
}

// Driver sizes of a one-, two- and three-way box, smallest (highest band) first.
QVector<qreal> driverScales(int ways)
{
    // The list must hold as many entries as there are ways, since drawDrivers() indexes it by way.
    // shapeWays() keeps the number within 1 to 3.
    if (ways == 2)
        return {0.6, 1.0};
    if (ways == 3)
        return {0.45, 0.7, 1.0};
    return {1.0};
}

int shapeWays(const QJsonObject& shape)
{
    // toInt() gives the default 1 for an absent key and also for a value that is not a whole
    // number, such as 2.5.
    const int ways = shape.value("ways").toInt(1);
    if (ways < 1 || ways > 3)
        throw ImageDescriptionError(
            QStringLiteral("%1: \"ways\" must be 1, 2 or 3").arg(shape.value("type").toString()));
    return ways;
}

} // namespace

// The painter is used in place and must outlive this object. The colour and width are the stroke
// for shapes that name none.
ShapePainter::ShapePainter(QPainter& painter, const ImageGenerator& generator, QColor colour, qreal width)
    : m_painter(painter)
    , m_generator(generator)
    , m_colour(colour)
    , m_width(width)
{
}

void ShapePainter::draw(const QJsonArray& shapes) const
{
    // A new shape type needs an entry here as well as its method. The table is built once, at the
    // first call.
    static const QHash<QString, Draw> kinds = {
        {"line", &ShapePainter::line},     {"polygon", &ShapePainter::polygon}, {"rect", &ShapePainter::rect},
        {"circle", &ShapePainter::circle}, {"arc", &ShapePainter::arc},         {"curve", &ShapePainter::curve},
        {"text", &ShapePainter::text},     {"speaker", &ShapePainter::speaker}, {"wedge", &ShapePainter::wedge},
        {"fader", &ShapePainter::fader},   {"graph", &ShapePainter::graph},     {"use", &ShapePainter::use},
    };
    for (const QJsonValue& value : shapes) {
        const QJsonObject shape = value.toObject();
        // value() returns a null member pointer for a type that is not in the table.
        const Draw draw = kinds.value(shape.value("type").toString());
        if (!draw)
            throw ImageDescriptionError(
                QStringLiteral("unknown shape type \"%1\"").arg(shape.value("type").toString()));
        // Covers what setStyle() changes as well as what the shape's method changes, including the
        // translation and scale made by use().
        m_painter.save();
        setStyle(shape);
        (this->*draw)(shape);
        m_painter.restore();
    }
}

QColor ShapePainter::strokeColour(const QJsonObject& shape) const
{
    // m_colour is the kind's default, or the replacement given by an enclosing "use" shape.
    return shape.contains("colour") ? m_generator.colour(shape.value("colour").toString()) : m_colour;
}

qreal ShapePainter::strokeWidth(const QJsonObject& shape) const
{
    return shape.value("width").toDouble(m_width);
}

void ShapePainter::setStyle(const QJsonObject& shape) const
{
    // "clear" in either key turns the whole shape into an eraser, outline and filling alike, which
    // cuts transparent holes into an image with alpha. It is caught first because colour() would
    // look it up as a role.
    const bool erase = shape.value("colour").toString() == "clear" || shape.value("fill").toString() == "clear";
    if (erase)
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Black only stands for an opaque pen here. Clear mode ignores the colour, but a transparent
    // one would switch the pen off below.
    const QColor colour = erase ? QColor(Qt::black) : strokeColour(shape);
    QPen pen(colour, strokeWidth(shape), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Dash lengths count in pen widths: a stroke of 3 gives 6 units on and 6 off, and the round
    // caps lengthen each dash by half a width at both ends.
    if (shape.value("dash").toBool())
        pen.setDashPattern({2.0, 2.0});
    m_painter.setPen(colour.alpha() == 0 ? QPen(Qt::NoPen) : pen);
    // Shapes are unfilled by default. "stroke" fills with the outline's colour and so follows a
    // colour replaced by "use".
    const QString fill = shape.value("fill").toString(QStringLiteral("none"));
    if (erase)
        m_painter.setBrush(Qt::black);
    else
        m_painter.setBrush(fill == "stroke" ? colour : m_generator.colour(fill));
}

void ShapePainter::line(const QJsonObject& shape) const
{
    const QPolygonF points = shapePoints(shape);
    m_painter.drawPolyline(points);
    if (!shape.value("arrow").toBool())
        return;
    const QPointF tip = points.last();
    const QPointF from = points[points.size() - 2];
    const qreal length = std::hypot(tip.x() - from.x(), tip.y() - from.y());
    // Two equal points at the end give no direction, so the line stays without a head.
    if (length <= 0)
        return;
    const QPointF along = (tip - from) / length;
    const QPointF across(-along.y(), along.x());
    // The head grows with the stroke. For a width of 2.5 it is 8: on a line ending at 100,0 and
    // pointing right, the tip is at 102.4 and the back corners are at 92, 5.6 to either side. The
    // tip goes past the end point so that it covers the line's round cap.
    const qreal head = 3.2 * strokeWidth(shape);
    m_painter.setBrush(m_painter.pen().color());
    m_painter.drawPolygon(QVector<QPointF>{tip + along * head * 0.3, tip - along * head + across * head * 0.7,
                                           tip - along * head - across * head * 0.7});
}

void ShapePainter::polygon(const QJsonObject& shape) const
{
    m_painter.drawPolygon(shapePoints(shape));
}

void ShapePainter::rect(const QJsonObject& shape) const
{
    const QRectF box = shapeRect(shape);
    const qreal radius = shape.value("radius").toDouble(0);
    // A radius of 0 gives square corners.
    m_painter.drawRoundedRect(box, radius, radius);
    if (shape.contains("text"))
        drawLabel(box, shape.value("text").toString(), shape);
}

void ShapePainter::drawLabel(const QRectF& box, const QString& text, const QJsonObject& shape) const
{
    QFont font(m_generator.fontFamily());
    // Without "size" the letters take half the box height, so a box 32 high gets 16 pixels. "bold"
    // defaults to true here, unlike in text().
    font.setPixelSize(qRound(shape.value("size").toDouble(box.height() * 0.5)));
    font.setBold(shape.value("bold").toBool(true));
    m_painter.setFont(font);
    // "colour" already means the outline of the box, so the label has a key of its own. It
    // replaces the pen, which is why rect() draws the box first.
    m_painter.setPen(m_generator.colour(shape.value("textColour").toString(QStringLiteral("text"))));
    m_painter.drawText(box, Qt::AlignCenter, text);
}

void ShapePainter::circle(const QJsonObject& shape) const
{
    // A missing "r" counts as 0, while a missing "at" throws.
    const qreal r = shape.value("r").toDouble();
    m_painter.drawEllipse(shapePoint(shape, QStringLiteral("at")), r, r);
}

// Angles in degrees, counter-clockwise from three o'clock.
void ShapePainter::arc(const QJsonObject& shape) const
{
    const qreal r = shape.value("r").toDouble();
    const QPointF at = shapePoint(shape, QStringLiteral("at"));
    m_painter.setBrush(Qt::NoBrush);
    // Qt measures angles in sixteenths of a degree, so 90 becomes 1440. A negative "span" runs
    // clockwise.
    m_painter.drawArc(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), qRound(shape.value("from").toDouble() * 16),
                      qRound(shape.value("span").toDouble() * 16));
}

void ShapePainter::curve(const QJsonObject& shape) const
{
    // drawPath() would otherwise fill the area between the curve and the straight line joining its
    // ends.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(smoothPath(shapePoints(shape)));
}

// "at" places one line (its left end, middle or right end by "align", centred
// vertically); "rect" wraps the text inside the rectangle from its top left.
void ShapePainter::text(const QJsonObject& shape) const
{
    QFont font(m_generator.fontFamily());
    font.setPixelSize(qRound(shape.value("size").toDouble(16)));
    font.setBold(shape.value("bold").toBool(false));
    m_painter.setFont(font);
    const QString text = shape.value("text").toString();
    // "rect" wins when a shape has both keys, and "align" is then not read.
    if (shape.contains("rect")) {
        m_painter.drawText(shapeRect(shape), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    const QPointF at = shapePoint(shape, QStringLiteral("at"));
    const QString align = shape.value("align").toString(QStringLiteral("left"));
    // The rectangle only serves to align the line to the point, so it is made far wider than a
    // line of text. A size of 40 at 96, 94 with "left" gives a rectangle from 96, 54 that is 80
    // high, with its middle at 94. With "center" it reaches 2048 to each side of the point.
    const qreal wide = 4096;
    const qreal tall = font.pixelSize() * 2.0;
    if (align == "center")
        m_painter.drawText(QRectF(at.x() - wide / 2, at.y() - tall / 2, wide, tall), Qt::AlignCenter, text);
    else if (align == "right")
        m_painter.drawText(QRectF(at.x() - wide, at.y() - tall / 2, wide, tall), Qt::AlignRight | Qt::AlignVCenter,
                           text);
    else if (align == "left")
        m_painter.drawText(QRectF(at.x(), at.y() - tall / 2, wide, tall), Qt::AlignLeft | Qt::AlignVCenter, text);
    else
        throw ImageDescriptionError(QStringLiteral("text: unknown alignment \"%1\"").arg(align));
}

void ShapePainter::drawDrivers(const QPointF& first, const QPointF& step, int ways, qreal radius) const
{
    const QVector<qreal> scales = driverScales(ways);
    for (int i = 0; i < ways; ++i) {
        const QPointF centre = first + step * i;
        // "radius" is that of the largest driver, and the others are a fraction of it. Of two
        // drivers, the one at "first" is drawn at 0.6 and the next at full size.
        const qreal r = radius * scales[i];
        // The ring stays unfilled so that the box shows through; the brush is then set again for
        // the solid dot in its middle.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(centre, r, r);
        m_painter.setBrush(m_painter.pen().color());
        m_painter.drawEllipse(centre, r * 0.25, r * 0.25);
    }
}

// A loudspeaker box from the front, its drivers stacked from the smallest at the top.
void ShapePainter::speaker(const QJsonObject& shape) const
{
    const QRectF box = shapeRect(shape);
    const int ways = shapeWays(shape);
    m_painter.drawRoundedRect(box, box.width() * 0.08, box.width() * 0.08);
    // Each driver has an equal slot of the height. A two-way box of 100 by 200 has slots of 100
    // and centres at 50 and 150; the radius is the smaller of 38 and 40, so the drivers fit both
    // the width and the slot.
    const qreal slot = box.height() / ways;
    drawDrivers(QPointF(box.center().x(), box.top() + slot / 2), QPointF(0, slot), ways,
                std::min(box.width() * 0.38, slot * 0.4));
}

// A floor monitor from the front: a trapezoid with its drivers side by side.
void ShapePainter::wedge(const QJsonObject& shape) const
{
    const QRectF box = shapeRect(shape);
    const int ways = shapeWays(shape);
    // The top edge is shorter than the bottom edge by this much at each side, and the drivers keep
    // within the shorter width.
    const qreal inset = box.width() * 0.08;
    m_painter.drawPolygon(QVector<QPointF>{box.bottomLeft(), box.bottomRight(), QPointF(box.right() - inset, box.top()),
                                           QPointF(box.left() + inset, box.top())});
    // A two-way box of 100 by 50 has an inset of 8, slots of 42 and centres at 29 and 71, with a
    // radius of min(16, 16.8) = 16. The smaller driver is on the left.
    const qreal slot = (box.width() - 2 * inset) / ways;
    drawDrivers(QPointF(box.left() + inset + slot / 2, box.top() + box.height() * 0.55), QPointF(slot, 0), ways,
                std::min(box.height() * 0.32, slot * 0.4));
}

// A vertical fader: the track and the cap at "level" (0 bottom, 1 top).
void ShapePainter::fader(const QJsonObject& shape) const
{
    const QRectF box = shapeRect(shape);
    // A level outside 0 to 1 is moved to the nearer end, so the cap cannot leave the box.
    const qreal level = std::clamp(shape.value("level").toDouble(0.5), 0.0, 1.0);
    const qreal capHeight = box.height() * 0.14;
    m_painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
    // The cap travels the height less its own size. In a box 100 high it is 14 high, and its top
    // is at 0 for level 1, at 43 for 0.5 and at 86 for 0.
    const qreal capTop = box.top() + (1 - level) * (box.height() - capHeight);
    m_painter.setBrush(m_painter.pen().color());
    m_painter.drawRoundedRect(QRectF(box.left(), capTop, box.width(), capHeight), capHeight * 0.2, capHeight * 0.2);
}

// A frequency response: 20 Hz to 20 kHz on a log axis, "range" [low, high] in dB,
// grid lines every 6 dB and at each 1-2-5 frequency, each curve smoothed through
// its [Hz, dB] points.
void ShapePainter::graph(const QJsonObject& shape) const
{
    const QRectF box = shapeRect(shape);
    const QVector<qreal> range = shapeNumbers(shape, QStringLiteral("range"), 2);
    // Equal ends would make y() divide by zero, and a falling range would turn the plot upside
    // down.
    if (range[1] <= range[0])
        throw ImageDescriptionError(QStringLiteral("graph: \"range\" must rise"));
    // The axis spans three decades, hence the division by 3: 200 Hz lies at one third of the
    // width, 2000 Hz at two thirds and 20000 Hz at the right edge.
    const auto x = [&](qreal hz) { return box.left() + box.width() * std::log10(hz / 20.0) / 3.0; };
    // Painter coordinates grow downwards, so the upper limit is at the top. With a range of -24 to
    // 12, 0 dB lies 12 / 36, one third, below the top edge.
    const auto y = [&](qreal db) { return box.top() + box.height() * (range[1] - db) / (range[1] - range[0]); };

    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_generator.colour(QStringLiteral("plotBg")));
    m_painter.drawRect(box);
    // A graph takes its background, grid and label colours from fixed roles, so a description with
    // a graph must define them.
    const QColor minor = m_generator.colour(QStringLiteral("grid"));
    const QColor major = m_generator.colour(QStringLiteral("gridMajor"));
    for (qreal decade = 10; decade <= 10000; decade *= 10) {
        for (const qreal step : {2.0, 5.0, 10.0}) {
            const qreal hz = decade * step;
            // Drops 20 Hz and 20 kHz, which fall on the box's edges, and the steps of the last
            // decade beyond them. The first line left is 50 Hz.
            if (hz <= 20 || hz >= 20000)
                continue;
            m_painter.setPen(QPen(step == 10.0 ? major : minor, 1));
            m_painter.drawLine(QPointF(x(hz), box.top()), QPointF(x(hz), box.bottom()));
        }
    }
    // Starts at the first multiple of 6 not below the lower limit: a range of -20 to 10 gives
    // lines at -18, -12, -6, 0 and 6. These values are exact, so the test for 0 is reliable.
    for (qreal db = std::ceil(range[0] / 6) * 6; db <= range[1]; db += 6) {
        m_painter.setPen(QPen(db == 0 ? major : minor, 1));
        m_painter.drawLine(QPointF(box.left(), y(db)), QPointF(box.right(), y(db)));
    }
    QFont font(m_generator.fontFamily());
    font.setPixelSize(12);
    m_painter.setFont(font);
    m_painter.setPen(m_generator.colour(QStringLiteral("textSecondary")));
    // The labels stand inside the plot, just right of their grid lines and 2 units above the
    // bottom edge. They are drawn before the curves, which pass over them.
    const qreal labelTop = box.bottom() - 18;
    for (const auto& [hz, label] : {std::pair<qreal, const char*>{100, "100"}, {1000, "1k"}, {10000, "10k"}})
        m_painter.drawText(QRectF(x(hz) + 3, labelTop, 40, 16), Qt::AlignLeft | Qt::AlignVCenter,
                           QString::fromLatin1(label));

    for (const QJsonValue& value : shape.value("curves").toArray()) {
        const QJsonObject curve = value.toObject();
        QPolygonF points;
        for (const QJsonValue& point : curve.value("points").toArray()) {
            const QJsonArray pair = point.toArray();
            // The logarithm needs a frequency above 0. A frequency that is not a number reads as 0
            // and is refused as well.
            if (pair.size() != 2 || pair[0].toDouble() <= 0)
                throw ImageDescriptionError(QStringLiteral("graph: a curve point must be [Hz above 0, dB]"));
            points << QPointF(x(pair[0].toDouble()), y(pair[1].toDouble()));
        }
        // smoothPath() needs a first point, and a single one would give no curve.
        if (points.size() < 2)
            throw ImageDescriptionError(QStringLiteral("graph: a curve needs at least two points"));
        // The width comes from the graph shape and is shared by its curves, while the colour
        // belongs to the curve.
        m_painter.setPen(QPen(m_generator.colour(curve.value("colour").toString(QStringLiteral("accent"))),
                              strokeWidth(shape), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.save();
        // Cuts off the parts of a curve that lie beyond the range or the frequency axis, including
        // any overshoot from the smoothing.
        m_painter.setClipRect(box);
        m_painter.drawPath(smoothPath(points));
        m_painter.restore();
    }
}

// Another image's shapes ("image") or inline shapes of a kind ("kind" and "shapes"),
// fitted into "rect" with their aspect kept; "colour" replaces their default colour.
void ShapePainter::use(const QJsonObject& shape) const
{
    // "image" wins over "kind" when both are given.
    const ImageGenerator::Layout layout =
        shape.contains("image")
            ? m_generator.layout(shape.value("image").toString())
            : m_generator.kindLayout(shape.value("kind").toString(), shape.value("shapes").toArray());
    const QRectF box = shapeRect(shape);
    // The smaller ratio keeps the whole view inside the box. A view of 100 by 50 in a box of 208
    // by 208 is scaled by 2.08 and drawn 208 by 104, with 52 units free above and below.
    const qreal scale = std::min(box.width() / layout.view.width(), box.height() / layout.view.height());
    // The move must come before the scale, because its distances are in the units of the outer
    // image.
    m_painter.translate(box.center().x() - layout.view.width() * scale / 2,
                        box.center().y() - layout.view.height() * scale / 2);
    m_painter.scale(scale, scale);
    // Replaces only the default: inner shapes that name a colour keep it. Without "colour" the
    // used kind's own default applies, not that of the outer image. The width is in inner view
    // units and is scaled with the shapes.
    const QColor colour = shape.contains("colour") ? strokeColour(shape) : layout.colour;
    ShapePainter inner(m_painter, m_generator, colour, layout.width);
    inner.m_depth = m_depth + 1;
    // Each nested "use" adds one level. The limit ends a loop of images that would otherwise
    // recurse without end, and it also refuses plain nesting that goes deeper.
    if (inner.m_depth > 8)
        throw ImageDescriptionError(QStringLiteral("use: images use each other in a circle"));
    inner.draw(layout.shapes);
}
