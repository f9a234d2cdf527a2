/*
 * Keeps the gains of a graphic EQ in one map keyed by band label and ties each to its numeric
 * binding. Values arriving from a binding and knob drags both update the map and then emit
 * curvesChanged with a reference to it, so a receiver sees later changes too. configure must run
 * first, since without it there are no bindings to write to.
 */
#include "graphs/Zq8GEQBands.h"

#include "controls/Zq8NumericalSV.h"

#include <algorithm>

Zq8GEQBands::Zq8GEQBands(QObject* parent)
    : QObject(parent)
    , m_labels({"20 Hz",    "25 Hz",    "31.5 Hz",  "40 Hz",    "50 Hz",   "63 Hz",    "80 Hz",   "100 Hz",
                "125 Hz",   "160 Hz",   "200 Hz",   "250 Hz",   "315 Hz",  "400 Hz",   "500 Hz",  "630 Hz",
                "800 Hz",   "1.0 kHz",  "1.25 kHz", "1.6 kHz",  "2.0 kHz", "2.5 kHz",  "3.15 kHz", "4.0 kHz",
                "5.0 kHz",  "6.3 kHz",  "8.0 kHz",  "10.0 kHz", "12.5 kHz", "16.0 kHz", "20.0 kHz"})
{
}

void Zq8GEQBands::configure(const QString& poName, int bandCount)
{
    m_poName = poName;
    m_bandCount = std::clamp(bandCount, 0, static_cast<int>(m_labels.size()));
    for (int i = 0; i < m_bandCount; ++i) {
        auto* band = new Zq8NumericalSV(this);
        band->setPoName(poName);
        band->setSvName(m_labels.at(i));
        // The binding gets both names before it is completed, and is connected only afterwards,
        // when its map entry exists.
        band->componentCompleted();
        m_controls.insert(m_labels.at(i), band);
        m_values.insert(m_labels.at(i), 0.0f);
        connect(band, &Zq8NumericalSV::valueChanged, this, &Zq8GEQBands::onSVChanged);
    }
}

void Zq8GEQBands::setBoundRectangle(const QRectF& rectangle)
{
    m_boundRectangle = rectangle;
    emit boundRectangleChanged(rectangle);
}

void Zq8GEQBands::onSVChanged(float value)
{
    // The sender tells which band changed, so this slot does nothing when called directly rather
    // than through a signal.
    auto* band = qobject_cast<Zq8NumericalSV*>(sender());
    if (!band)
        return;
    m_values[band->svName()] = value;
    emit curvesChanged(m_values);
}

QPoint Zq8GEQBands::controlPoint(int band) const
{
    // The value the bar is drawn with, so the knob stands on its bar whether
    // the processor, a stroke or a knob set it last.
    const double value = m_values.value(m_labels.value(band), 0.0f);
    // The offset is signed and measured from the 0 dB line: with a height of 120, +6 dB gives 60
    // and -6 dB gives -60.
    return QPoint(static_cast<int>(m_boundRectangle.width() * band / 32),
                  static_cast<int>(m_boundRectangle.height() * value / 12));
}

void Zq8GEQBands::setBandFromPoint(int band, int, int y)
{
    Zq8NumericalSV* control = m_controls.value(m_labels.value(band));
    const double height = m_boundRectangle.height();
    if (!control || height <= 0)
        return;
    // The rectangle covers only 0 to +12 dB, so rows below it give negative gains: at height 120,
    // y = 0 gives 12, y = 120 gives 0 and y = 240 gives -12.
    const auto gain = static_cast<float>((height - y) * 12 / height);
    m_values[control->svName()] = gain;
    control->setValueWithoutFeedback(gain);
    emit curvesChanged(m_values);
}

// Leaves the map alone and emits nothing; a caller that wants the bar to move writes values()
// itself. An unknown name is ignored.
void Zq8GEQBands::setBandValue(const QString& name, float value)
{
    if (Zq8NumericalSV* control = m_controls.value(name))
        control->setValueWithoutFeedback(value);
}
