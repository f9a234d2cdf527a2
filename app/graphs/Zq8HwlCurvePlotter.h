#pragma once

#include "graphs/FilterBank.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTimer>

class Zq8NumericalSV;

// The non-visual half of the feedback-suppression graph: for one feedback
// suppressor it binds each notch filter's "Band_<n>_Frequency", "_Gain" and
// "_Q", and turns each filter's response into a curve with one point per
// pixel column over 20 Hz to 20 kHz, the value h + h L / 10 for a level L
// clamped to +-20 dB (h the plot's height, half the item's): drawn from the
// middle of the item, 0 dB is its top edge and -20 dB its bottom. Values that
// arrive in the first 200 ms are kept without drawing.
class Zq8HwlCurvePlotter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF boundRectangle READ boundRectangle WRITE setBoundRectangle NOTIFY boundRectangleChanged)
public:
    static constexpr int StartupHoldMs = 200;

    explicit Zq8HwlCurvePlotter(QObject* parent = nullptr, int samplingStep = 1);

    // Binds bandCount filters of the object (at most FilterBank::MaxBands; a
    // larger count is cut and logged) and starts the start-up hold.
    void initialise(const QString& poName, int bandCount);
    void setCurrentBandIndex(int index) { m_currentBandIndex = index; }
    QRectF boundRectangle() const { return m_boundRectangle; }
    // Always notifies.
    void setBoundRectangle(const QRectF& rectangle);
    const QList<QMap<float, float>>& curves() const { return m_curves; }

signals:
    void curvesChanged(QList<QMap<float, float>>& m);
    void boundRectangleChanged(QRectF m);

public slots:
    void onBoundRectangleChanged(QRectF r);
    void onSVChanged(float value);
    void onSVChanged(QString& value);
    void timerTick();

private:
    struct Binding
    {
        int band = 0;
        QString parameter;
    };

    void createNumSV();
    void computeBandCurve(int band);
    void computeAllCurves();

    QList<QMap<float, float>> m_curves;
    FilterBank m_bank;
    QRectF m_boundRectangle;
    QHash<QString, Zq8NumericalSV*> m_controls;
    QHash<QString, Binding> m_bindings;
    int m_bandCount = 0;
    int m_currentBandIndex = 0;
    QString m_poName;
    QTimer m_startupHold;
    int m_samplingStep;
};
