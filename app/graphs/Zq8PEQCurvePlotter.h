#pragma once

#include "graphs/FilterBank.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class Zq8Control;

// The non-visual half of the parametric-EQ graph. For one parametric-EQ object
// it binds five state variables per band ("Band_<n>_Frequency", "_Gain",
// "_Q", "_Slope", "_Type"), keeps their values in a filter bank and turns them
// into curves sampled at every pixel column of the plot: one per band and the
// combined one last, each a height above the 0 dB line in pixels. The plot is
// W wide and H high from the 0 dB line to +20 dB; the frequency axis runs
// from 20 Hz to 22 kHz on a log scale. For the first 200 ms after configure
// the values that arrive are kept but nothing is drawn; then every change of
// one band recomputes that band and the combined curve.
class Zq8PEQCurvePlotter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF boundRectangle READ boundRectangle WRITE setBoundRectangle NOTIFY boundRectangleChanged)
public:
    static constexpr int StartupHoldMs = 200;

    explicit Zq8PEQCurvePlotter(QObject* parent = nullptr);

    // Binds bandCount bands of the object (at most FilterBank::MaxBands; a
    // larger count is cut and logged) and starts the start-up hold.
    void configure(const QString& poName, int bandCount);
    int bandCount() const { return m_bandCount; }

    QRectF boundRectangle() const { return m_boundRectangle; }
    // Always notifies.
    void setBoundRectangle(const QRectF& rectangle);

    // Band i's point: x from the left, y up from the 0 dB line, from its
    // Frequency and Gain controls' values; none until the processor has given
    // a positive frequency and a gain (and for values no plot could show).
    std::optional<QPoint> controlPoint(int band) const;
    // Writes band i's frequency and gain from a point (x from the left, y from the top).
    void setBandFromPoint(int band, int x, int y);
    float frequencyToX(float frequency) const;
    float levelToY(float level) const;

    const QList<QMap<float, float>>& curves() const { return m_curves; }

signals:
    void curvesChanged(QList<QMap<float, float>>& m);
    void boundRectangleChanged(QRectF m);

public slots:
    void onBoundRectangleChanged(QRectF r);
    void onSVChanged(float value);
    void onSVChanged(QString value);
    void timerTick();

private:
    struct Binding
    {
        int band = 0;
        QString parameter;
    };

    void createNumSV();
    void updateBandCurve(int band);
    void updateAllCurves();
    float bandPixelValue(int x) const;
    template <typename Control>
    Control* control(int band, const QString& parameter) const;

    QList<QMap<float, float>> m_curves;
    // Each band curve's values by column, for summing the combined curve.
    std::vector<std::vector<float>> m_samples;
    FilterBank m_bank;
    QRectF m_boundRectangle;
    QHash<QString, Zq8Control*> m_controls;
    QHash<QString, Binding> m_bindings;
    int m_bandCount = 0;
    QString m_poName;
    QTimer m_startupHold;
    float m_decadeSpan = 3.0413923f;
    float m_lowerEnd = 1.30103f;
};
