/*
 * Paints the equaliser graph: filled band curves, the combined curve, and optional room, target
 * and result curves read from space-separated level texts. Curves arrive from the plotter as a
 * pointer to its list; a dirty flag and a repeating timer merge many signals into one update,
 * while the overlay setters request a repaint directly. Overlay points go through the plotter's
 * frequencyToX and levelToY, so they share its axes. The plotter is configured in
 * componentCompleted, and paint does nothing before that and the first curve signal.
 */
#include "graphs/Zq8PEQGraphItem.h"

#include "graphs/ResponseFrequencies.h"
#include "graphs/Zq8PEQCurvePlotter.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

namespace {

// A room or target text is usable with a level for every drawn entry.
constexpr int UsableItems = 624;
// Limits how many curves are painted, the combined one included.
constexpr int MaxCurves = 20;

// Empty parts are kept, so two spaces in a row yield an empty item and later levels keep their
// index. An empty text yields one empty item.
QStringList curveItems(const QString& text)
{
    return text.split(QLatin1Char(' '));
}

// An item that is not a number counts as 0 dB. The index must be within the list, which is why the
// painters check the size first.
float levelAt(const QStringList& items, int index)
{
    bool ok = false;
    const float level = items.at(index).toFloat(&ok);
    return ok ? level : 0.0f;
}

QPen curvePen(const QColor& colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

} // namespace

Zq8PEQGraphItem::Zq8PEQGraphItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_plotter(new Zq8PEQCurvePlotter(this))
{
    setPerformanceHint(QQuickPaintedItem::FastFBOResizing);
    connect(m_plotter, &Zq8PEQCurvePlotter::curvesChanged, this, &Zq8PEQGraphItem::onCurvesChanged);
    // The item follows its own size; dimensionsChanged ignores changes made before
    // componentCompleted.
    connect(this, &QQuickItem::widthChanged, this, &Zq8PEQGraphItem::dimensionsChanged);
    connect(this, &QQuickItem::heightChanged, this, &Zq8PEQGraphItem::dimensionsChanged);
    connect(&m_repaintTimer, &QTimer::timeout, this, &Zq8PEQGraphItem::timerTick);
}

Zq8PEQGraphItem::~Zq8PEQGraphItem()
{
    m_repaintTimer.stop();
}

void Zq8PEQGraphItem::setPoName(const QString& poName)
{
    if (m_poName == poName)
        return;
    m_poName = poName;
    emit poNameChanged(poName);
}

void Zq8PEQGraphItem::setBandCount(int count)
{
    if (m_bandCount == count)
        return;
    m_bandCount = count;
    emit bandCountChanged(count);
}

void Zq8PEQGraphItem::setCurrentBandIndex(int index)
{
    if (m_currentBandIndex == index)
        return;
    m_currentBandIndex = index;
    emit currentBandIndexChanged(index);
}

// A band without a point becomes a null entry rather than being left out, so an entry's index
// stays the band's index.
QVariantList Zq8PEQGraphItem::controlPoints() const
{
    QVariantList points;
    for (const std::optional<QPointF>& point : m_controlPoints)
        points << (point ? QVariant(*point) : QVariant::fromValue(nullptr));
    return points;
}

void Zq8PEQGraphItem::setShowRoomCurve(bool show)
{
    m_showRoomCurve = show;
    repaint();
}

void Zq8PEQGraphItem::setRoomCurveString(const QString& curve)
{
    m_roomCurveString = curve;
    repaint();
}

void Zq8PEQGraphItem::setTargetCurveString(const QString& curve)
{
    m_targetCurveString = curve;
    repaint();
}

void Zq8PEQGraphItem::setFinalResultantVisible(bool visible)
{
    m_finalResultantVisible = visible;
    repaint();
}

// A null rectangle asks for the whole item to be redrawn.
void Zq8PEQGraphItem::repaint()
{
    update(QRect());
}

// The plotter's height is the distance from the 0 dB line to +20 dB, half the item. The painting
// code takes height() / 2 as its middle line to match.
void Zq8PEQGraphItem::givePlotterRectangle()
{
    m_plotter->setBoundRectangle(QRectF(0, 0, width(), height() / 2));
}

void Zq8PEQGraphItem::componentCompleted()
{
    qDebug().noquote() << "Zq8PEQGraphItem::componentCompleted : " + m_poName;
    // The name and band count are handed over only here, so they must be set first. configure
    // starts the hold, so the rectangle given next is stored and the curves follow when the hold
    // ends.
    m_plotter->configure(m_poName, m_bandCount);
    m_completed = true;
    givePlotterRectangle();
}

void Zq8PEQGraphItem::dimensionsChanged()
{
    if (m_completed)
        givePlotterRectangle();
}

// Skips empty sizes but not an uncompleted item: the plotter then has no bands, so it just stores
// the rectangle.
void Zq8PEQGraphItem::boundingRectChanged()
{
    qDebug() << "Zq8PEQGraphItem::boundingRectChanged : " << width() << " , " << height();
    if (height() <= 0 || width() <= 0)
        return;
    givePlotterRectangle();
}

void Zq8PEQGraphItem::onCurvesChanged(QList<QMap<float, float>>& m)
{
    // Not a copy: it points at the plotter's list, and the plotter is a child of this item.
    m_curves = &m;
    m_dirty = true;
    // The timer repeats and is not restarted, so steady changes cannot keep delaying the repaint;
    // ticks without a change return early.
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(RepaintMs);
}

void Zq8PEQGraphItem::timerTick()
{
    if (!m_dirty)
        return;
    repaint();
    m_dirty = false;
}

// The point ID is the band's index, and y counts from the top of the item.
void Zq8PEQGraphItem::setControlPoint(int pointID, int x, int y)
{
    m_plotter->setBandFromPoint(pointID, x, y);
}

void Zq8PEQGraphItem::paint(QPainter* painter)
{
    // The helpers below use m_curves without checking it, and last() needs an entry, so they rely
    // on this test.
    if (!m_completed || !m_curves || m_curves->isEmpty())
        return;
    const QStringList room = curveItems(m_roomCurveString);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The room curve is painted first to lie behind the band curves; target and result come last,
    // on top. The result needs the room text but not the room curve's own switch.
    if (!m_roomCurveString.isEmpty() && m_showRoomCurve)
        paintRoomCurve(*painter, room);
    if (m_touchPointsVisible)
        refreshControlPoints();
    paintBandCurves(*painter);
    if (!m_targetCurveString.isEmpty())
        paintTargetCurve(*painter, curveItems(m_targetCurveString));
    if (!m_roomCurveString.isEmpty() && m_finalResultantVisible)
        paintResultCurve(*painter, room);
    emit repainted();
}

void Zq8PEQGraphItem::paintRoomCurve(QPainter& painter, const QStringList& room) const
{
    // At least 625 items are needed, so indexes 0 to 624 exist.
    if (room.size() <= UsableItems)
        return;
    const auto& frequencies = ResponseFrequencies::table();
    QColor fill = QColor::fromRgbF(0.69, 0.69, 0.69);
    fill.setAlpha(147);
    painter.setBrush(fill);
    painter.setPen(curvePen(roomCurveColor(), 2));
    const qreal middle = height() / 2;
    QPainterPath path(QPointF(0, middle));
    // Levels are negated because levelToY grows with the level while y grows downwards.
    for (int i = ResponseFrequencies::First; i <= ResponseFrequencies::Last; ++i)
        path.lineTo(m_plotter->frequencyToX(frequencies[static_cast<std::size_t>(i)]),
                    m_plotter->levelToY(-levelAt(room, i)));
    path.lineTo(20000, middle);
    path.closeSubpath();
    painter.drawPath(path);
}

// Brings the stored points in line with the controls, one per band; the combined curve has none.
// The list grows in index order, so an appended point lands at index i. Entries are replaced only
// when they differ.
void Zq8PEQGraphItem::refreshControlPoints()
{
    for (int i = 0; i < m_curves->size() - 1; ++i) {
        const std::optional<QPoint> value = m_plotter->controlPoint(i);
        const std::optional<QPointF> point = value ? std::optional<QPointF>(*value) : std::nullopt;
        if (m_controlPoints.size() < i + 1)
            m_controlPoints.append(point);
        else if (m_controlPoints.at(i) != point)
            m_controlPoints[i] = point;
    }
}

void Zq8PEQGraphItem::paintBandCurves(QPainter& painter) const
{
    painter.setBrush(Qt::transparent);
    const QStringList colours = m_bandColors.toStringList();
    const qreal middle = height() / 2;
    const int count = std::min(static_cast<int>(m_curves->size()), MaxCurves);
    for (int r = 0; r < count; ++r) {
        const QMap<float, float>& curve = m_curves->at(r);
        if (curve.isEmpty())
            continue;
        // Compared with the full list size, not the capped count, so that a band is not taken for
        // the combined curve when the cap cuts the list.
        const bool combined = r == m_curves->size() - 1;
        const QColor colour = combined ? QColor(Qt::white) : QColor(colours.value(r));
        painter.setPen(curvePen(colour, combined ? 2 : 1));
        QPainterPath path(QPointF(0, middle));
        for (auto point = curve.constBegin(); point != curve.constEnd(); ++point)
            path.lineTo(point.key(), middle - point.value());
        path.lineTo(curve.lastKey(), middle);
        // Stroked while still open, so no outline runs back along the 0 dB line; closing it then
        // gives the shape to fill.
        painter.drawPath(path);
        path.closeSubpath();
        if (!combined) {
            QColor fill = colour;
            fill.setAlpha(127);
            painter.fillPath(path, fill);
        }
    }
}

void Zq8PEQGraphItem::paintTargetCurve(QPainter& painter, const QStringList& target) const
{
    if (target.size() <= UsableItems)
        return;
    const auto& frequencies = ResponseFrequencies::table();
    painter.setBrush(Qt::transparent);
    painter.setPen(curvePen(targetCurveColor(), 3));
    // Starts at the left edge on the first level, not on the middle line as the room curve does,
    // so the loop begins one entry later.
    QPainterPath path(QPointF(m_plotter->frequencyToX(20), m_plotter->levelToY(-levelAt(target, ResponseFrequencies::First))));
    for (int i = ResponseFrequencies::First + 1; i <= ResponseFrequencies::Last; ++i)
        path.lineTo(m_plotter->frequencyToX(frequencies[static_cast<std::size_t>(i)]),
                    m_plotter->levelToY(-levelAt(target, i)));
    path.lineTo(20000, height() / 2);
    painter.drawPath(path);
}

// Adds the equaliser to the room response in pixels. In an item 200 high, a room level of 6 dB
// gives y = 70; a combined height of 30 there moves the point up to 40, which reads as 12 dB.
void Zq8PEQGraphItem::paintResultCurve(QPainter& painter, const QStringList& room) const
{
    if (room.size() <= UsableItems)
        return;
    const auto& frequencies = ResponseFrequencies::table();
    const QMap<float, float>& combined = m_curves->last();
    painter.setBrush(Qt::transparent);
    painter.setPen(curvePen(resultCurveColor(), 3));
    const qreal middle = height() / 2;
    QPainterPath path(QPointF(0, middle));
    for (int i = ResponseFrequencies::First; i <= ResponseFrequencies::Last; ++i) {
        const float x = m_plotter->frequencyToX(frequencies[static_cast<std::size_t>(i)]);
        // The EQ at the first column past x; none past the last column.
        const auto column = combined.upperBound(x);
        const float eq = column != combined.constEnd() ? column.value() : 0.0f;
        path.lineTo(x, m_plotter->levelToY(-levelAt(room, i)) - eq);
    }
    // lastKey() needs a non-empty map, so an empty combined curve ends the path at x = 0.
    path.lineTo(combined.isEmpty() ? 0.0f : combined.lastKey(), middle);
    painter.drawPath(path);
}
