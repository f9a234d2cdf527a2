/*
 * Paints the plotter's curves and passes the item's properties and size on to it. The name and
 * band count have to be set before componentCompleted, which binds the plotter with the values
 * held at that moment. From then on a changed curve marks the item dirty, the repaint timer turns
 * that into an update, and paint reads the plotter's own list through a stored pointer.
 */
#include "graphs/CrossoverGraphItem.h"

#include "graphs/CrossoverCurvePlotter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

// A curve the screen passed no colour for.
const QString FallbackCurveColor = QStringLiteral("#B3B3B3");

} // namespace

CrossoverGraphItem::CrossoverGraphItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_plotter(new CrossoverCurvePlotter(this, 10))
{
    setPerformanceHint(QQuickPaintedItem::FastFBOResizing, true);
    connect(m_plotter, &CrossoverCurvePlotter::curvesChanged, this, &CrossoverGraphItem::onCurvesChanged);
    connect(&m_repaint, &QTimer::timeout, this, &CrossoverGraphItem::timerTick);
}

void CrossoverGraphItem::setPoName(const QString& poName)
{
    if (poName == m_poName)
        return;
    m_poName = poName;
    emit poNameChanged(poName);
}

void CrossoverGraphItem::setSvName(const QString& /*svName*/) {}

void CrossoverGraphItem::setBandColors(const QVariant& colors)
{
    m_bandColors = colors;
}

void CrossoverGraphItem::setIsSubPresent(bool present)
{
    m_isSubPresent = present;
}

void CrossoverGraphItem::setBandCount(int count)
{
    m_bandCount = count;
    m_plotter->setBandCount(count);
}

void CrossoverGraphItem::setCurrentBandIndex(int index)
{
    if (index == m_currentBandIndex)
        return;
    m_currentBandIndex = index;
    emit currentBandIndexChanged(index);
    m_plotter->setCurrentBandIndex(index);
}

void CrossoverGraphItem::componentCompleted()
{
    m_plotter->initialise(m_poName, m_bandCount);
    m_completed = true;
    // This only records the size: the plotter's start-up timer is running by now, so the first
    // curves come when it expires.
    passRectangle(width(), height());
}

void CrossoverGraphItem::dimensionsChanged()
{
    if (m_completed)
        passRectangle(width(), height());
}

void CrossoverGraphItem::boundingRectChanged()
{
    if (width() > 0 && height() > 0)
        passRectangle(width(), height());
}

void CrossoverGraphItem::passRectangle(qreal width, qreal height)
{
    m_plotter->setBoundRectangle(QRectF(0, 0, width, height / 2));
}

void CrossoverGraphItem::onCurvesChanged(QList<QMap<float, float>>& m)
{
    // The list belongs to the plotter, a child of this item; keeping its address lets paint see
    // later changes without a copy.
    m_curves = &m;
    m_dirty = true;
    // A running timer is not restarted, or a steady stream of changes would keep postponing the
    // repaint.
    if (!m_repaint.isActive())
        m_repaint.start(RepaintMs);
}

void CrossoverGraphItem::timerTick()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    update();
}

void CrossoverGraphItem::paint(QPainter* painter)
{
    if (!m_completed || !m_curves || m_curves->isEmpty())
        return;
    drawCurves(painter, height());
    emit repainted();
}

QString CrossoverGraphItem::curveColorName(const QStringList& names, int curve, int curveCount) const
{
    // With a sub and three curves, curve 2 takes colour 5; without a sub it takes colour 2.
    const int index = m_isSubPresent && curve == curveCount - 1 ? SubColorIndex : curve;
    return index < names.size() ? names.at(index) : FallbackCurveColor;
}

void CrossoverGraphItem::drawCurves(QPainter* painter, qreal height) const
{
    painter->setBrush(QColor(Qt::transparent));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QStringList names = m_bandColors.toStringList();
    const int count = m_curves->size();
    for (int q = 0; q < count; ++q) {
        const QColor outline(curveColorName(names, q, count));
        QColor fill = outline;
        fill.setAlpha(127);
        QPen pen(outline, 1);
        pen.setJoinStyle(Qt::BevelJoin);
        painter->setPen(pen);

        QPainterPath path(QPointF(0, height));
        const QMap<float, float>& curve = m_curves->at(q);
        // The map yields its points by ascending x, so the path runs left to right. y is flipped,
        // since the painter counts from the top: value 150 in an item 200 pixels high lands at 50.
        for (auto point = curve.cbegin(); point != curve.cend(); ++point)
            path.lineTo(point.key(), height - point.value());
        path.lineTo(0, height);
        painter->drawPath(path);
        path.closeSubpath();
        painter->fillPath(path, fill);
    }
}
