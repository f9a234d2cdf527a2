#pragma once

#include <QMap>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariant>

class Zq8GEQBands;

// The graphic-EQ graph: one bar per band from the middle line (+-12 dB at
// the edges), red-orange at 20 Hz to yellow at 20 kHz. Value changes repaint
// 50 ms after the last of a burst; controlPoints give each band's knob after
// every repaint. A knob drag (setControlPoint) or a stroke across the bars
// (reDrawBands) writes the bands under it.
class Zq8GEQGraphItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString poName READ poName WRITE setPoName NOTIFY poNameChanged)
    Q_PROPERTY(QString svName READ svName WRITE setSvName NOTIFY svNameChanged)
    Q_PROPERTY(QVariant bandColors READ bandColors WRITE setBandColors)
    Q_PROPERTY(int currentBandIndex READ currentBandIndex WRITE setCurrentBandIndex NOTIFY currentBandIndexChanged)
    Q_PROPERTY(QVariantList controlPoints READ controlPoints WRITE setControlPoints NOTIFY controlPointsChanged)
public:
    static constexpr int RepaintMs = 50;
    // The gain of the edges of a stroke.
    static constexpr float MaxGain = 12.0f;

    explicit Zq8GEQGraphItem(QQuickItem* parent = nullptr);
    ~Zq8GEQGraphItem() override;

    QString poName() const { return m_poName; }
    void setPoName(const QString& poName);
    QString svName() const { return m_svName; }
    void setSvName(const QString&) {}
    QVariant bandColors() const { return m_bandColors; }
    void setBandColors(const QVariant& colors) { m_bandColors = colors; }
    int currentBandIndex() const { return m_currentBandIndex; }
    void setCurrentBandIndex(int index);
    QVariantList controlPoints() const;
    void setControlPoints(const QVariantList&) {}

    Q_INVOKABLE void setControlPoint(int pointID, int x, int y);
    // A stroke from previousX (0 for its first point) to (x, y), in the
    // item's pixels: every band between the two columns takes the row's gain.
    Q_INVOKABLE void reDrawBands(int previousX, int x, int y);
    Q_INVOKABLE void componentCompleted();
    Q_INVOKABLE void dimensionsChanged();

    void paint(QPainter* painter) override;

    Zq8GEQBands& bands() { return *m_bands; }
    // The gain a stroke at row y gives: the bar then reaches the finger.
    float gainAtRow(int y) const;

signals:
    void poNameChanged(QString poName);
    void svNameChanged(QString svName);
    void currentBandIndexChanged(int newIndex);
    void controlPointsChanged(QVariantList a);
    void repainted();

public slots:
    void onCurvesChanged(QMap<QString, float>& m);
    void boundingRectChanged();
    void timerTick();

private:
    void givePlotRectangle();
    void drawBand(int band, int y);
    void paintBars(QPainter& painter) const;
    void refreshControlPoints();

    QString m_poName;
    QString m_svName;
    QVariant m_bandColors;
    Zq8GEQBands* m_bands;
    QMap<QString, float>* m_values = nullptr;
    bool m_completed = false;
    bool m_dirty = false;
    int m_currentBandIndex = 0;
    QTimer m_repaintTimer;
    QList<QPointF> m_controlPoints;
};
