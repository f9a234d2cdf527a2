/*
 * Draws the graphic EQ's bars and turns pointer input into band gains. Zq8GEQBands owns the
 * values; this item keeps a pointer to its map, received with the first curvesChanged, and reads
 * it when painting. Changes signalled by the bands are repainted through a timer, while strokes
 * write the map and request an update directly. componentCompleted must run before anything is
 * drawn, and poName has to be set before it.
 */
#include "graphs/Zq8GEQGraphItem.h"

#include "graphs/Zq8GEQBands.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

Zq8GEQGraphItem::Zq8GEQGraphItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_bands(new Zq8GEQBands(this))
    , m_repaintTimer(this)
{
    setPerformanceHint(QQuickPaintedItem::FastFBOResizing);
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    connect(m_bands, &Zq8GEQBands::curvesChanged, this, &Zq8GEQGraphItem::onCurvesChanged);
    connect(&m_repaintTimer, &QTimer::timeout, this, &Zq8GEQGraphItem::timerTick);
}

Zq8GEQGraphItem::~Zq8GEQGraphItem()
{
    m_repaintTimer.stop();
}

// Only stores the name; the bindings take it when componentCompleted configures them, so a later
// change does not rebind them.
void Zq8GEQGraphItem::setPoName(const QString& poName)
{
    if (m_poName == poName)
        return;
    m_poName = poName;
    emit poNameChanged(poName);
}

void Zq8GEQGraphItem::setCurrentBandIndex(int index)
{
    if (m_currentBandIndex == index)
        return;
    m_currentBandIndex = index;
    emit currentBandIndexChanged(index);
}

QVariantList Zq8GEQGraphItem::controlPoints() const
{
    QVariantList points;
    for (const QPointF& point : m_controlPoints)
        points << point;
    return points;
}

void Zq8GEQGraphItem::givePlotRectangle()
{
    // Half the height, because 0 dB lies in the middle of the item and the bands measure from
    // there up to +12 dB.
    m_bands->setBoundRectangle(QRectF(0, 0, width(), height() / 2));
}

void Zq8GEQGraphItem::componentCompleted()
{
    m_bands->configure(m_poName, Zq8GEQBands::BandCount);
    m_completed = true;
    givePlotRectangle();
}

void Zq8GEQGraphItem::dimensionsChanged()
{
    // Size changes before completion are skipped; componentCompleted passes the rectangle on
    // itself.
    if (m_completed)
        givePlotRectangle();
}

void Zq8GEQGraphItem::boundingRectChanged()
{
    if (height() <= 0 || width() <= 0)
        return;
    givePlotRectangle();
}

void Zq8GEQGraphItem::onCurvesChanged(QMap<QString, float>& m)
{
    // The map is a member of m_bands, a child of this item, so the pointer stays valid while the
    // item lives.
    m_values = &m;
    m_dirty = true;
    // A restart postpones the repaint until a burst is over.
    m_repaintTimer.start(RepaintMs);
}

void Zq8GEQGraphItem::timerTick()
{
    // The timer repeats, so it goes on ticking after a burst; the flag limits the repaint to the
    // first tick after a change.
    if (!m_dirty)
        return;
    update(QRect());
    m_dirty = false;
}

void Zq8GEQGraphItem::setControlPoint(int pointID, int x, int y)
{
    m_bands->setBandFromPoint(pointID, x, y);
}

void Zq8GEQGraphItem::reDrawBands(int previousX, int x, int y)
{
    // One column per label: a width of 310 gives 31 columns of 10 pixels, so x = 58 falls in band
    // 5.
    const double step = width() / m_bands->bandLabels().size();
    if (step <= 0)
        return;
    const int band = static_cast<int>(x / step);
    if (previousX == 0) {
        drawBand(band, y);
        return;
    }
    const int previous = static_cast<int>(previousX / step);
    if (std::abs(previous - band) <= 1) {
        drawBand(band, y);
        return;
    }
    // A fast stroke leaves no band between its two points untouched.
    const int direction = band > previous ? 1 : -1;
    // Includes both ends, all at the new row: with columns of 10 pixels, a move from 25 to 58
    // writes bands 2, 3, 4 and 5.
    for (int k = previous; k != band + direction; k += direction)
        drawBand(k, y);
}

float Zq8GEQGraphItem::gainAtRow(int y) const
{
    const double h = height();
    if (h <= 0)
        return 0.0f;
    // The middle row gives 0 and the top +12: at h = 240, row 60 gives (120 - 60) * 24 / 240 = 6
    // dB. Rows outside the item are held at the limits.
    return static_cast<float>(std::clamp((h / 2 - y) * 2 * MaxGain / h, -double{MaxGain}, double{MaxGain}));
}

void Zq8GEQGraphItem::drawBand(int band, int y)
{
    const QStringList labels = m_bands->bandLabels();
    // Strokes can run past the last column, as x equal to the width gives band 31, so the index is
    // checked here for all callers.
    if (band < 0 || band >= labels.size())
        return;
    const float gain = gainAtRow(y);
    // The bar moves at once; the binding sends the value.
    m_bands->values()[labels.at(band)] = gain;
    // setBandValue does not touch the map, hence the separate write above; as no curvesChanged
    // comes from that write, the update is requested here.
    m_bands->setBandValue(labels.at(band), gain);
    update(QRect());
}

void Zq8GEQGraphItem::paint(QPainter* painter)
{
    // m_values stays null until the first curvesChanged, so nothing is painted before a value has
    // arrived or been set.
    if (!m_completed || !m_values || m_values->isEmpty())
        return;
    paintBars(*painter);
    // The knobs are refreshed before the signal, so a listener that reads controlPoints on
    // repainted gets positions matching the bars just drawn.
    refreshControlPoints();
    emit repainted();
}

void Zq8GEQGraphItem::paintBars(QPainter& painter) const
{
    painter.setBrush(Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QStringList labels = m_bands->bandLabels();
    const double h = height();
    const double step = width() / labels.size();
    // The bar takes two thirds of its column, and the offset of step / 6 below centres it.
    const double barWidth = step - step / 3;
    for (int i = 0; i < labels.size(); ++i) {
        const double value = m_values->value(labels.at(i), 0.0f);
        // Half the height stands for 12 dB, hence 24: at h = 240, +6 dB gives -60, a bar from row
        // 62 down to 122.
        double d = -h * value / 24;
        if (d == 0)
            d = 2;
        const double left = step / 6 + i * step;
        const int top = static_cast<int>(h / 2 + 2);
        const int length = static_cast<int>(d);
        // A negative length grows upward from the middle.
        const QRect bar(static_cast<int>(left), length < 0 ? top + length : top, static_cast<int>(barWidth),
                        std::abs(length));
        // Green rises by 7 a band, from 25 to 235 at band 30, which stays within the 255 limit.
        painter.fillRect(bar, QColor(255, 25 + 7 * i, 0));
    }
}

void Zq8GEQGraphItem::refreshControlPoints()
{
    if (!m_values) {
        qDebug() << "return";
        return;
    }
    // The list grows on the first pass and is then updated in place; i is a band index, not a
    // position in the map's sorted keys.
    for (int i = 0; i < m_values->size(); ++i) {
        const QPointF point = m_bands->controlPoint(i);
        if (m_controlPoints.size() < i + 1)
            m_controlPoints.append(point);
        else if (m_controlPoints.at(i) != point)
            m_controlPoints[i] = point;
    }
}
