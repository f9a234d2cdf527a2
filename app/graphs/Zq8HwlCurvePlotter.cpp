/*
 * Turns control changes into one pixel curve per notch band. After initialise, a control's signal
 * is matched through the name-keyed bindings to a field of the bank, and computeBandCurve
 * redesigns and resamples that band. A new rectangle, or the end of the hold, recomputes all
 * bands. The results stay in m_curves, which curvesChanged hands out by reference after each band.
 */
#include "graphs/Zq8HwlCurvePlotter.h"

#include "controls/Zq8NumericalSV.h"
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"
#include "graphs/PixelColumns.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

const QString HwlParameters[] = {QStringLiteral("Frequency"), QStringLiteral("Gain"), QStringLiteral("Q")};

} // namespace

Zq8HwlCurvePlotter::Zq8HwlCurvePlotter(QObject* parent, int samplingStep)
    : QObject(parent)
    , m_samplingStep(samplingStep)
{
    m_bank.filterFamily = 3;
    m_startupHold.setSingleShot(true);
    connect(this, &Zq8HwlCurvePlotter::boundRectangleChanged, this, &Zq8HwlCurvePlotter::onBoundRectangleChanged);
    connect(&m_startupHold, &QTimer::timeout, this, &Zq8HwlCurvePlotter::timerTick);
}

void Zq8HwlCurvePlotter::initialise(const QString& poName, int bandCount)
{
    m_poName = poName;
    m_bandCount = m_bank.startBands(bandCount, poName);
    // Started before the controls are made, so their first values are only stored; timerTick then
    // draws them together.
    m_startupHold.start(StartupHoldMs);
    createNumSV();
}

void Zq8HwlCurvePlotter::createNumSV()
{
    qDebug() << "Zq8HwlCurvePlotter::createNumSV  ";
    for (int band = 0; band < m_bandCount; ++band) {
        for (const QString& parameter : HwlParameters) {
            auto* control = new Zq8NumericalSV(this);
            control->setPoName(m_poName);
            control->setSvName(QStringLiteral("Band_") + QString::number(band + 1) + QLatin1Char('_') + parameter);
            control->componentCompleted();
            // Keyed by the name the control itself reports, because onSVChanged looks its sender
            // up by svName().
            m_controls.insert(control->svName(), control);
            m_bindings.insert(control->svName(), {band, parameter});
            connect(control, &Zq8NumericalSV::valueChanged, this,
                    static_cast<void (Zq8HwlCurvePlotter::*)(float)>(&Zq8HwlCurvePlotter::onSVChanged));
        }
        m_curves.append(QMap<float, float>());
    }
    // An extra map that computeBandCurve never fills, as it refuses band >= m_bandCount. The graph
    // item draws size() - 1 curves, so without this entry the last band would not be drawn.
    m_curves.append(QMap<float, float>());
}

void Zq8HwlCurvePlotter::setBoundRectangle(const QRectF& rectangle)
{
    qDebug() << "setBoundRectangle :" << rectangle;
    m_boundRectangle = rectangle;
    emit boundRectangleChanged(rectangle);
}

void Zq8HwlCurvePlotter::onSVChanged(float value)
{
    auto* source = qobject_cast<Zq8NumericalSV*>(sender());
    const auto found = m_bindings.constFind(source ? source->svName() : QString());
    if (found == m_bindings.constEnd())
        return;
    FilterBand& record = *m_bank.band(found->band);
    // The last branch takes every name but Frequency and Gain, so a name added to HwlParameters
    // needs its own branch here or it would overwrite Q.
    float& field = found->parameter == QLatin1String("Frequency") ? record.frequency
                   : found->parameter == QLatin1String("Gain")    ? record.gain
                                                                  : record.Q;
    if (field == value)
        return;
    // Stored even during the hold, when the call below returns at once.
    field = value;
    computeBandCurve(found->band);
}

// The text is not read: a bound sender sets its band to Bell, and the curve is recomputed even if
// it was Bell already.
void Zq8HwlCurvePlotter::onSVChanged(QString&)
{
    auto* source = qobject_cast<Zq8NumericalSV*>(sender());
    const auto found = m_bindings.constFind(source ? source->svName() : QString());
    if (found == m_bindings.constEnd())
        return;
    m_bank.band(found->band)->type = FilterBand::Bell;
    computeBandCurve(found->band);
}

void Zq8HwlCurvePlotter::computeBandCurve(int band)
{
    if (m_startupHold.isActive() || band < 0 || band >= m_bandCount)
        return;
    // bandMagnitudeDb below gets the bank but no band number, so this band has to be designed
    // first.
    designBand(m_bank, band);
    const double width = m_boundRectangle.width();
    const float h = static_cast<float>(m_boundRectangle.height());
    const bool flat = m_bank.band(band)->gain == 0.0f;
    m_samplingStep = 1;
    sampleColumns(m_curves[band], pixelColumns(width), [this, width, h, flat](int x) {
        float c = 0.0f;
        if (!flat) {
            // Three decades span the width: at width 300, column 0 is 20 Hz, column 100 is 200 Hz
            // and column 200 is 2000 Hz.
            const float frequency = 20.0f * std::pow(10.0f, 3.0f * static_cast<float>(x) / static_cast<float>(width));
            const float level = std::clamp(bandMagnitudeDb(m_bank, frequency), -20.0f, 20.0f);
            // With h 100, a level of -6 dB gives c = -60 and a stored value of 40.
            c = h * level / 10.0f;
        }
        return h + c;
    });
    m_samplingStep = 1;
    emit curvesChanged(m_curves);
}

void Zq8HwlCurvePlotter::computeAllCurves()
{
    for (int band = 0; band < m_bandCount; ++band)
        computeBandCurve(band);
}

void Zq8HwlCurvePlotter::onBoundRectangleChanged(QRectF r)
{
    qDebug() << " Zq8HwlCurvePlotter::onBoundRectangleChanged " << r;
    computeAllCurves();
}

void Zq8HwlCurvePlotter::timerTick()
{
    // computeBandCurve returns while the timer is active, so a direct call during the hold would
    // draw nothing without this stop.
    m_startupHold.stop();
    computeAllCurves();
}
