/*
 * Turns the values of a crossover's band controls into curves. A control's signal reaches one of
 * the onSVChanged slots, which finds the band and role from the sender, stores the value in the
 * response and recomputes that band; a new rectangle recomputes them all. Both paths end in
 * computeBandCurve, which makes no curve until the start-up timer has run out. initialise has to
 * run first, since it makes the controls and the curve entries.
 */
#include "graphs/CrossoverCurvePlotter.h"

#include "controls/Zq8NumericalSV.h"
#include "controls/Zq8TextSV.h"
#include "settings/ConfigDataProvider.h"

namespace {

const QString HPFrequency = QStringLiteral("HPFrequency");
const QString Gain = QStringLiteral("Gain");
const QString LPFrequency = QStringLiteral("LPFrequency");
const QString HPType = QStringLiteral("HPType");
const QString LPType = QStringLiteral("LPType");
const QString Polarity = QStringLiteral("Polarity");

} // namespace

CrossoverCurvePlotter::CrossoverCurvePlotter(QObject* parent, int /*unused*/) : QObject(parent)
{
    m_startUp.setSingleShot(true);
    connect(this, &CrossoverCurvePlotter::boundRectangleChanged, this, &CrossoverCurvePlotter::onBoundRectangleChanged);
    connect(&m_startUp, &QTimer::timeout, this, &CrossoverCurvePlotter::timerTick);
}

void CrossoverCurvePlotter::initialise(const QString& poName, int bandCount)
{
    m_poName = poName;
    setBandCount(bandCount);
    // Started before the controls are made, so what they report meanwhile is stored in the
    // response without a redraw for each value; timerTick then draws the bands together.
    m_startUp.start(StartUpMs);
    const ConfigDataProvider block;
    m_numBands = block.value(QStringLiteral("Attributes/NumBands")).toInt();
    m_numSubCabinets = block.value(QStringLiteral("Attributes/NumSubCabinets")).toInt();
    createBandControls();
}

void CrossoverCurvePlotter::setBandCount(int bandCount)
{
    // A count the response cannot hold is refused there (and logged once).
    if (m_response.setBandCount(bandCount))
        m_bandCount = bandCount;
}

void CrossoverCurvePlotter::setCurrentBandIndex(int index)
{
    m_currentBandIndex = index;
}

void CrossoverCurvePlotter::setBoundRectangle(const QRectF& rectangle)
{
    m_boundRectangle = rectangle;
    emit boundRectangleChanged(rectangle);
}

// Bands count from 0 here and from 1 in the names: with NumBands 2, band 1 gives "Band_2_Gain" and
// band 2 gives "Sub_Gain", or an empty name when the object has no sub cabinets.
QString CrossoverCurvePlotter::svName(int band, const QString& role) const
{
    if (band < m_numBands)
        return QStringLiteral("Band_%1_%2").arg(band + 1).arg(role);
    if (m_numSubCabinets != 0)
        return QStringLiteral("Sub_") + role;
    return QString();
}

void CrossoverCurvePlotter::createBandControls()
{
    // Starts after the bands already made, so a second run adds no duplicates; one curve entry is
    // appended per band, which keeps the list index equal to the band.
    for (int band = m_curves.size(); band < m_bandCount; ++band) {
        const auto bind = [&](Zq8Control* control, const QString& role) {
            control->setPoName(m_poName);
            control->setSvName(svName(band, role));
            control->componentCompleted();
            m_roles.insert(control, {band, role});
        };
        for (const QString& role : {HPFrequency, Gain, LPFrequency}) {
            auto* control = new Zq8NumericalSV(this);
            bind(control, role);
            connect(control, &Zq8NumericalSV::valueChanged, this, qOverload<float>(&CrossoverCurvePlotter::onSVChanged));
        }
        for (const QString& role : {HPType, LPType, Polarity}) {
            auto* control = new Zq8TextSV(this);
            bind(control, role);
            connect(control, &Zq8TextSV::valueChanged, this, qOverload<QString>(&CrossoverCurvePlotter::onSVChanged));
        }
        m_response.resetBand(band);
        m_curves.append(QMap<float, float>());
    }
}

QObject* CrossoverCurvePlotter::bandControl(int band, const QString& role) const
{
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        if (it->band == band && it->role == role)
            return const_cast<QObject*>(it.key());
    }
    return nullptr;
}

void CrossoverCurvePlotter::onSVChanged(float value)
{
    // sender() is null when the slot is called directly instead of by a signal; the lookup then
    // finds nothing and the value is dropped.
    const auto found = m_roles.constFind(sender());
    if (found == m_roles.cend())
        return;
    const int band = found->band;
    if (found->role == HPFrequency)
        m_response.setHpFrequency(band, value);
    else if (found->role == Gain)
        m_response.setGain(band, value);
    else if (found->role == LPFrequency)
        m_response.setLpFrequency(band, value);
    computeBandCurve(band);
}

void CrossoverCurvePlotter::onSVChanged(QString value)
{
    const auto found = m_roles.constFind(sender());
    if (found == m_roles.cend())
        return;
    const int band = found->band;
    if (found->role == HPType)
        m_response.setHpType(band, value);
    else if (found->role == LPType)
        m_response.setLpType(band, value);
    // Polarity matches neither branch, so its change leaves the response as it is and only redraws
    // the same curve.
    computeBandCurve(band);
}

void CrossoverCurvePlotter::timerTick()
{
    // A single-shot timer is already inactive at its timeout; the stop serves a direct call,
    // because computeBandCurve draws nothing while the timer runs.
    m_startUp.stop();
    for (int band = 0; band < m_bandCount; ++band)
        computeBandCurve(band);
}

void CrossoverCurvePlotter::onBoundRectangleChanged(QRectF /*r*/)
{
    for (int band = 0; band < m_bandCount; ++band)
        computeBandCurve(band);
}

void CrossoverCurvePlotter::computeBandCurve(int band)
{
    m_response.width = static_cast<float>(m_boundRectangle.width());
    m_response.height = static_cast<float>(m_boundRectangle.height());
    if (m_startUp.isActive() || band >= m_curves.size())
        return;
    m_curves[band] = m_response.bandCurve(band);
    emit curvesChanged(m_curves);
}
