#pragma once

#include "graphs/CrossoverResponse.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTimer>

// The non-visual half of the crossover graph: for one crossover object it owns
// one control per band parameter (high- and low-pass frequency and type, gain,
// polarity of "Band_<n>_..." or, past the object's NumBands, "Sub_..."), keeps
// the bands' response from their values and turns each band into a curve
// sampled every 4 pixels (x from the left, y from the bottom, 2 * height for
// the whole -60..+20 dB span). Values of the first 100 ms after initialise are
// collected and drawn at once.
class CrossoverCurvePlotter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF boundRectangle READ boundRectangle WRITE setBoundRectangle NOTIFY boundRectangleChanged)
public:
    static constexpr int StartUpMs = 100;

    // The number is kept for the graph item that passes it; nothing uses it.
    explicit CrossoverCurvePlotter(QObject* parent = nullptr, int unused = 10);

    // Binds the plotter to the object and makes the band controls; once.
    void initialise(const QString& poName, int bandCount);
    void setBandCount(int bandCount);
    void setCurrentBandIndex(int index);

    QRectF boundRectangle() const { return m_boundRectangle; }
    // Always announces the rectangle, which redraws every band.
    void setBoundRectangle(const QRectF& rectangle);

    const QList<QMap<float, float>>& curves() const { return m_curves; }
    const CrossoverResponse& response() const { return m_response; }
    QString poName() const { return m_poName; }
    int bandCount() const { return m_bandCount; }
    int currentBandIndex() const { return m_currentBandIndex; }
    // The control of a band's role ("HPFrequency", "Gain", "LPFrequency",
    // "HPType", "LPType", "Polarity"); null when there is none.
    QObject* bandControl(int band, const QString& role) const;

signals:
    void curvesChanged(QList<QMap<float, float>>& m);
    void boundRectangleChanged(QRectF m);

public slots:
    void onBoundRectangleChanged(QRectF r);
    void onSVChanged(float value);
    void onSVChanged(QString value);
    void timerTick();

private:
    struct BandRole
    {
        int band;
        QString role;
    };

    void createBandControls();
    QString svName(int band, const QString& role) const;
    void computeBandCurve(int band);

    QList<QMap<float, float>> m_curves;
    CrossoverResponse m_response;
    QRectF m_boundRectangle;
    // Each control's band and role, found from the control that sent a value:
    // several bands past NumBands share the "Sub_" names.
    QHash<const QObject*, BandRole> m_roles;
    int m_bandCount = 0;
    int m_currentBandIndex = 0;
    QString m_poName;
    int m_numBands = 0;
    int m_numSubCabinets = 0;
    QTimer m_startUp;
};
