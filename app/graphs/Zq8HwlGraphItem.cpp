/*
 * Paints the plotter's band curves and limits how often that happens. componentCompleted hands the
 * name, band count and rectangle to the plotter; each curvesChanged then only stores a pointer and
 * sets a dirty flag, and the repeating timer turns the flag into one update. paint draws nothing
 * until the item is completed and a first curve signal has arrived.
 */
#include "graphs/Zq8HwlGraphItem.h"

#include "graphs/Zq8HwlCurvePlotter.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

Zq8HwlGraphItem::Zq8HwlGraphItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_plotter(new Zq8HwlCurvePlotter(this, SamplingStep))
{
    setPerformanceHint(QQuickPaintedItem::FastFBOResizing);
    connect(m_plotter, &Zq8HwlCurvePlotter::curvesChanged, this, &Zq8HwlGraphItem::onCurvesChanged);
    connect(&m_repaintTimer, &QTimer::timeout, this, &Zq8HwlGraphItem::timerTick);
}

// The plotter is a child object, deleted by the QObject base after this class's own members are
// gone. Its connections are cut here so that no curve signal can reach the item by then.
Zq8HwlGraphItem::~Zq8HwlGraphItem()
{
    m_repaintTimer.stop();
    m_plotter->disconnect(this);
}

void Zq8HwlGraphItem::setPoName(const QString& poName)
{
    if (m_poName == poName)
        return;
    m_poName = poName;
    emit poNameChanged(poName);
}

void Zq8HwlGraphItem::setBandCount(int count)
{
    if (m_bandCount == count)
        return;
    m_bandCount = count;
    emit bandCountChanged(count);
}

void Zq8HwlGraphItem::setCurrentBandIndex(int index)
{
    if (m_currentBandIndex == index)
        return;
    m_currentBandIndex = index;
    emit currentBandIndexChanged(index);
    m_plotter->setCurrentBandIndex(index);
}

// Half the height is the plotter's h, and drawCurves uses the same half as its middle. The two
// must stay equal for 0 dB to land on the top edge.
void Zq8HwlGraphItem::givePlotterRectangle()
{
    m_plotter->setBoundRectangle(QRectF(0, 0, width(), height() / 2));
}

void Zq8HwlGraphItem::componentCompleted()
{
    qDebug() << "Zq8HwlGraphItem::componentCompleted : " << m_poName << m_bandCount;
    // Name and band count are read only here, so both must be set before. The rectangle given
    // below falls inside the hold; the first curves come when the hold ends.
    m_plotter->initialise(m_poName, m_bandCount);
    m_completed = true;
    givePlotterRectangle();
}

void Zq8HwlGraphItem::dimensionsChanged()
{
    qDebug() << "Zq8HwlGraphItem::dimensionsChanged to: " << width() << "," << height();
    if (m_completed)
        givePlotterRectangle();
}

// Has no completed check: before initialise the plotter has no bands, so the rectangle is merely
// stored.
void Zq8HwlGraphItem::boundingRectChanged()
{
    qDebug() << "Zq8HwlGraphItem::boundingRectChanged : " << width() << " , " << height();
    if (width() > 0 && height() > 0)
        givePlotterRectangle();
}

void Zq8HwlGraphItem::onCurvesChanged(QList<QMap<float, float>>& m)
{
    // Points into the plotter's own list, which lives as long as the plotter; paint therefore sees
    // the latest curves without a copy.
    m_curves = &m;
    m_dirty = true;
    // A running timer is left alone. Restarting it on each change would keep putting the repaint
    // off while changes arrive faster than RepaintMs.
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(RepaintMs);
}

void Zq8HwlGraphItem::timerTick()
{
    if (!m_dirty)
        return;
    update(QRect());
    m_dirty = false;
}

void Zq8HwlGraphItem::paint(QPainter* painter)
{
    if (!m_completed || !m_curves || m_curves->isEmpty())
        return;
    drawCurves(*painter);
    emit repainted();
}

void Zq8HwlGraphItem::drawCurves(QPainter& painter) const
{
    painter.setBrush(Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QStringList colours = m_bandColors.toStringList();
    const qreal middle = height() / 2;
    // Leaves out the last entry, the plotter's spare empty map.
    for (int q = 0; q < m_curves->size() - 1; ++q) {
        const QMap<float, float>& curve = m_curves->at(q);
        if (curve.isEmpty())
            continue;
        // value() tolerates a colour list shorter than the number of bands, where at() would not.
        const QColor colour(colours.value(q));
        QPen pen(colour, 1);
        pen.setJoinStyle(Qt::BevelJoin);
        painter.setPen(pen);
        QPainterPath path(QPointF(0, 0));
        // QMap iterates in key order, so the path runs left to right. In an item 200 high, a value
        // of 40 is drawn at y = 60.
        for (auto point = curve.constBegin(); point != curve.constEnd(); ++point)
            path.lineTo(point.key(), middle - point.value());
        path.lineTo(curve.lastKey(), 0);
        // Stroked before the path is closed, so the outline has no line back along the top edge;
        // the fill then uses the closed shape.
        painter.drawPath(path);
        path.closeSubpath();
        QColor fill = colour;
        fill.setAlpha(127);
        painter.fillPath(path, fill);
    }
}
