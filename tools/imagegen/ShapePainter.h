#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>

class ImageGenerator;
class QPainter;

// Draws the shapes of an image description in the painter's current coordinates
// (the image's view box). Primitives: line (optionally with an arrow head), polygon,
// rect (optionally labelled), circle, arc, curve (smooth through its points) and
// text; figures: speaker, wedge, fader and graph; "use" draws another image's
// shapes (or inline shapes of a kind) scaled into a rectangle.
// A colour or fill of "clear" erases what lies below (a gap around a crossing stroke);
// a fill of "stroke" takes the stroke's colour, so tinted icons stay one colour.
class ShapePainter
{
public:
    ShapePainter(QPainter& painter, const ImageGenerator& generator, QColor colour, qreal width);

    void draw(const QJsonArray& shapes) const;

private:
    using Draw = void (ShapePainter::*)(const QJsonObject&) const;

    void line(const QJsonObject& shape) const;
    void polygon(const QJsonObject& shape) const;
    void rect(const QJsonObject& shape) const;
    void circle(const QJsonObject& shape) const;
    void arc(const QJsonObject& shape) const;
    void curve(const QJsonObject& shape) const;
    void text(const QJsonObject& shape) const;
    void speaker(const QJsonObject& shape) const;
    void wedge(const QJsonObject& shape) const;
    void fader(const QJsonObject& shape) const;
    void graph(const QJsonObject& shape) const;
    void use(const QJsonObject& shape) const;

    void setStyle(const QJsonObject& shape) const;
    QColor strokeColour(const QJsonObject& shape) const;
    qreal strokeWidth(const QJsonObject& shape) const;
    void drawDrivers(const QPointF& first, const QPointF& step, int ways, qreal radius) const;
    void drawLabel(const QRectF& box, const QString& text, const QJsonObject& shape) const;

    QPainter& m_painter;
    const ImageGenerator& m_generator;
    QColor m_colour;
    qreal m_width;
    int m_depth = 0;
};
