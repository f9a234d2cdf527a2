/*
 * Keeps each band's parameters in a filter bank and samples them into pixel curves, and converts
 * between plot coordinates and frequency or level. A control's signal finds its band and field by
 * name, stores the value and calls updateBandCurve, which redesigns the band, resamples it and
 * sums all bands again from m_samples. m_curves and m_samples are sized by createNumSV, so
 * configure has to run before any curve can be made. The graph item uses the same conversions for
 * its overlays and for dragging a band's point.
 */
#include "graphs/Zq8PEQCurvePlotter.h"

#include "controls/Zq8NumericalSV.h"
#include "controls/Zq8TextSV.h"
#include "graphs/FilterDesign.h"
#include "graphs/FilterMagnitude.h"
#include "graphs/PixelColumns.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ln 20 and ln(22000 / 20): the frequency axis in natural logarithms.
constexpr double LnLowest = 2.995732273553991;
constexpr double LnSpan = 7.0030654587864625;
constexpr float MaxLevel = 20.0f;
// Far outside any plot, well inside int.
constexpr double PointLimit = 1e6;

const QString NumericParameters[] = {QStringLiteral("Frequency"), QStringLiteral("Gain"), QStringLiteral("Q"),
                                     QStringLiteral("Slope")};
const QString TypeParameter = QStringLiteral("Type");

// Bands count from 0 in the code and from 1 in names: band 0 with Gain gives "Band_1_Gain".
// Creation and lookup both build names here, so they cannot drift apart.
QString bandSvName(int band, const QString& parameter)
{
    return QStringLiteral("Band_") + QString::number(band + 1) + QLatin1Char('_') + parameter;
}

// The match is exact, including case and the space; any other text, an empty one too, becomes
// Other.
std::int32_t bandTypeFromText(const QString& text)
{
    if (text == QLatin1String("Bell"))
        return FilterBand::Bell;
    if (text == QLatin1String("Low Shelf"))
        return FilterBand::LowShelf;
    if (text == QLatin1String("High Shelf"))
        return FilterBand::HighShelf;
    return FilterBand::Other;
}

} // namespace

Zq8PEQCurvePlotter::Zq8PEQCurvePlotter(QObject* parent)
    : QObject(parent)
{
    m_bank.filterFamily = 1;
    m_startupHold.setSingleShot(true);
    connect(this, &Zq8PEQCurvePlotter::boundRectangleChanged, this, &Zq8PEQCurvePlotter::onBoundRectangleChanged);
    connect(&m_startupHold, &QTimer::timeout, this, &Zq8PEQCurvePlotter::timerTick);
}

void Zq8PEQCurvePlotter::configure(const QString& poName, int bandCount)
{
    m_poName = poName;
    m_bandCount = m_bank.startBands(bandCount, poName);
    m_startupHold.start(StartupHoldMs);
    // Base-10 logarithms of the axis: 10^1.30103 is 20 Hz, and 3.0413923 decades more is 22000 Hz.
    // frequencyToX repeats both numbers, so they must change together.
    m_decadeSpan = 3.0413923f;
    m_lowerEnd = 1.30103f;
    createNumSV();
}

void Zq8PEQCurvePlotter::createNumSV()
{
    // Returning here leaves m_curves and m_samples empty although m_bandCount is already set;
    // updateBandCurve checks for that.
    if (m_poName.isEmpty()) {
        qWarning() << "PONAME EMPTY ABORTING NumSV Creation";
        return;
    }
    for (int band = 0; band < m_bandCount; ++band) {
        // Names the control before completing it, then files it under the name it reports, which
        // is the key the slots look up by sender. Numeric and text controls share the two tables,
        // hence the base type.
        const auto bind = [&](Zq8Control* made, const QString& parameter) {
            made->setPoName(m_poName);
            made->setSvName(bandSvName(band, parameter));
            made->componentCompleted();
            m_controls.insert(made->svName(), made);
            m_bindings.insert(made->svName(), {band, parameter});
        };
        for (const QString& parameter : NumericParameters) {
            auto* number = new Zq8NumericalSV(this);
            number->setEntityName(QStringLiteral("AEQ NumSV"));
            bind(number, parameter);
            // onSVChanged is overloaded, so the cast picks the float version.
            connect(number, &Zq8NumericalSV::valueChanged, this,
                    static_cast<void (Zq8PEQCurvePlotter::*)(float)>(&Zq8PEQCurvePlotter::onSVChanged));
        }
        auto* type = new Zq8TextSV(this);
        type->setEntityName(QStringLiteral("AEQ TextSV"));
        bind(type, TypeParameter);
        connect(type, &Zq8TextSV::valueChanged, this,
                static_cast<void (Zq8PEQCurvePlotter::*)(QString)>(&Zq8PEQCurvePlotter::onSVChanged));

        m_curves.append(QMap<float, float>());
    }
    // The combined curve, at index m_bandCount, directly after the bands.
    m_curves.append(QMap<float, float>());
    m_samples.assign(static_cast<std::size_t>(m_bandCount), std::vector<float>());
}

void Zq8PEQCurvePlotter::setBoundRectangle(const QRectF& rectangle)
{
    m_boundRectangle = rectangle;
    emit boundRectangleChanged(rectangle);
}

void Zq8PEQCurvePlotter::onSVChanged(float value)
{
    auto* source = qobject_cast<Zq8Control*>(sender());
    const auto found = m_bindings.constFind(source ? source->svName() : QString());
    if (found == m_bindings.constEnd())
        return;
    // The index was bound below m_bandCount, the count startBands returned.
    FilterBand& record = *m_bank.band(found->band);
    // Slope is the fallback for any other name. The Type control is not connected to this
    // overload, so its binding does not get here.
    float* field = found->parameter == QLatin1String("Frequency") ? &record.frequency
                   : found->parameter == QLatin1String("Gain")    ? &record.gain
                   : found->parameter == QLatin1String("Q")       ? &record.Q
                                                                  : &record.slope;
    // A NaN never equals what is stored.
    if (*field == value)
        return;
    *field = value;
    updateBandCurve(found->band);
}

void Zq8PEQCurvePlotter::onSVChanged(QString value)
{
    auto* source = qobject_cast<Zq8Control*>(sender());
    const auto found = m_bindings.constFind(source ? source->svName() : QString());
    if (found == m_bindings.constEnd())
        return;
    // Unlike the numeric slot this one does not compare with the stored type, so repeating the
    // same text still recomputes the curve.
    m_bank.band(found->band)->type = bandTypeFromText(value);
    updateBandCurve(found->band);
}

// Height in pixels above the 0 dB line at column x. Column 0 stands for 20 Hz and x = width for
// 22000 Hz; at a plot height of 100, a level of 6 dB gives 30.
float Zq8PEQCurvePlotter::bandPixelValue(int x) const
{
    const float width = static_cast<float>(m_boundRectangle.width());
    const float t = m_decadeSpan * static_cast<float>(x);
    const float frequency = std::pow(10.0f, t / width + m_lowerEnd);
    float level = bandMagnitudeDb(m_bank, frequency);
    // A NaN has no place in clamp's ordering, so it is passed on unclamped.
    if (!std::isnan(level))
        level = std::clamp(level, -MaxLevel, MaxLevel);
    return static_cast<float>(m_boundRectangle.height()) * level / MaxLevel;
}

void Zq8PEQCurvePlotter::updateBandCurve(int band)
{
    // The emptiness check covers a configure with an empty name: there m_samples has no element to
    // index below.
    if (m_startupHold.isActive() || m_curves.isEmpty())
        return;
    // Must precede the sampling: bandPixelValue passes only the bank and a frequency, no band
    // number.
    designBand(m_bank, band);
    const int columns = pixelColumns(m_boundRectangle.width());
    // With a gain of exactly 0 the filter is not evaluated and the band lies on the 0 dB line.
    const bool flat = m_bank.band(band)->gain == 0.0f;
    std::vector<float>& samples = m_samples[static_cast<std::size_t>(band)];
    samples.resize(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x)
        samples[static_cast<std::size_t>(x)] = flat ? 0.0f : bandPixelValue(x);
    sampleColumns(m_curves[band], columns, [&samples](int x) { return samples[static_cast<std::size_t>(x)]; });

    // Each band adds the mean of its samples at the column and the next one
    // (the band curves' points, kept as plain arrays). A band still sampled
    // at an older, narrower width adds nothing past its last column.
    QMap<float, float>& combined = m_curves[m_bandCount];
    sampleColumns(combined, columns, [this](int x) {
        const auto column = static_cast<std::size_t>(x);
        float sum = 0.0f;
        for (const std::vector<float>& bandSamples : m_samples) {
            if (column >= bandSamples.size())
                continue;
            // Samples 10 and 14 at columns x and x + 1 add 12. At the last column min() picks that
            // column again, so it adds its own value instead of reading past the end.
            sum += (bandSamples[column] + bandSamples[std::min(column + 1, bandSamples.size() - 1)]) / 2.0f;
        }
        return sum;
    });
    // Brings the combined curve back to the 0 dB line at its right end; last() needs a non-empty
    // map.
    if (!combined.isEmpty())
        combined.last() = 0.0f;
    emit curvesChanged(m_curves);
}

// Each pass also rebuilds the combined curve and emits. After a width change, only the last pass
// sums bands that all have the new width.
void Zq8PEQCurvePlotter::updateAllCurves()
{
    for (int band = 0; band < m_bandCount; ++band)
        updateBandCurve(band);
}

void Zq8PEQCurvePlotter::onBoundRectangleChanged(QRectF)
{
    updateAllCurves();
}

void Zq8PEQCurvePlotter::timerTick()
{
    m_startupHold.stop();
    updateAllCurves();
}

// Inverse of the column-to-frequency step in bandPixelValue. At width 300, 200 Hz is one decade
// above 20 Hz and gives 300 / 3.0413923, about 98.6. Frequencies off the axis land on its ends,
// and an empty plot gives 0.
float Zq8PEQCurvePlotter::frequencyToX(float frequency) const
{
    const double width = m_boundRectangle.width();
    if (m_boundRectangle.height() == 0 || width == 0)
        return 0.0f;
    const double clamped = std::clamp(static_cast<double>(frequency), 20.0, 22000.0);
    return static_cast<float>(width * (std::log10(clamped) - 1.30103) / 3.0413923);
}

// The result grows with the level: for a height of 100, -20 dB gives 0, 0 dB gives 100 and +20 dB
// gives 200. As y runs downwards on screen, the item passes the level negated: 6 dB goes in as -6
// and comes out as 70, 30 pixels above the middle.
float Zq8PEQCurvePlotter::levelToY(float level) const
{
    const double height = m_boundRectangle.height();
    if (height == 0 || m_boundRectangle.width() == 0)
        return 0.0f;
    const double clamped = std::clamp(static_cast<double>(level), -20.0, 20.0);
    return static_cast<float>(2.0 * height * ((clamped + 20.0) / 40.0));
}

// Null when no control has that name, as for a band out of range, or when it is of another type;
// callers must check.
template <typename Control>
Control* Zq8PEQCurvePlotter::control(int band, const QString& parameter) const
{
    return qobject_cast<Control*>(m_controls.value(bandSvName(band, parameter)));
}

std::optional<QPoint> Zq8PEQCurvePlotter::controlPoint(int band) const
{
    const Zq8NumericalSV* frequency = control<Zq8NumericalSV>(band, NumericParameters[0]);
    const Zq8NumericalSV* gain = control<Zq8NumericalSV>(band, NumericParameters[1]);
    // Written as !(value > 0) so that a NaN frequency is refused along with zero and negative
    // ones.
    if (!frequency || !gain || !(frequency->value() > 0) || gain->value() == Zq8NumericalSV::NoValue)
        return std::nullopt;
    const double x = m_boundRectangle.width() * (std::log(frequency->value()) - LnLowest) / LnSpan;
    const double y = m_boundRectangle.height() * gain->value() / 20.0;
    // Also refuses NaN and infinities: their conversion to int is undefined.
    const auto fits = [](double v) { return std::abs(v) < PointLimit; };
    if (!fits(x) || !fits(y))
        return std::nullopt;
    // The casts cut off the fraction: at width 300, 200 Hz is at 98.6 and gives x = 98.
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

// Undoes the mapping of controlPoint, except that y counts down from the top here. At a height of
// 100, y = 70 gives (100 - 70) * 20 / 100 = 6 dB. An empty plot is refused because both formulas
// divide by its size.
void Zq8PEQCurvePlotter::setBandFromPoint(int band, int x, int y)
{
    Zq8NumericalSV* frequency = control<Zq8NumericalSV>(band, NumericParameters[0]);
    Zq8NumericalSV* gain = control<Zq8NumericalSV>(band, NumericParameters[1]);
    const double width = m_boundRectangle.width();
    const double height = m_boundRectangle.height();
    if (!frequency || !gain || width <= 0 || height <= 0)
        return;
    frequency->setValueWithoutFeedback(static_cast<float>(std::exp(x / width * LnSpan + LnLowest)));
    gain->setValueWithoutFeedback(static_cast<float>((height - y) * 20.0 / height));
}
