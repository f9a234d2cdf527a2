#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariant>

class Zq8HwlCurvePlotter;

// The feedback-suppression graph: each notch filter as a filled notch in its
// band colour hanging from the top edge (0 dB) towards the bottom (-20 dB),
// over 20 Hz to 20 kHz. Curve changes repaint at most every 100 ms.
class Zq8HwlGraphItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString poName READ poName WRITE setPoName NOTIFY poNameChanged)
    Q_PROPERTY(QString svName READ svName WRITE setSvName NOTIFY svNameChanged)
    Q_PROPERTY(QVariant bandColors READ bandColors WRITE setBandColors)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount NOTIFY bandCountChanged)
    Q_PROPERTY(int currentBandIndex READ currentBandIndex WRITE setCurrentBandIndex NOTIFY currentBandIndexChanged)
public:
    static constexpr int RepaintMs = 100;
    // The plotter's sampling step as the item asks for it.
    static constexpr int SamplingStep = 10;

    explicit Zq8HwlGraphItem(QQuickItem* parent = nullptr);
    ~Zq8HwlGraphItem() override;

    QString poName() const { return m_poName; }
    void setPoName(const QString& poName);
    QString svName() const { return QString(); }
    void setSvName(const QString&) {}
    QVariant bandColors() const { return m_bandColors; }
    void setBandColors(const QVariant& colors) { m_bandColors = colors; }
    int bandCount() const { return m_bandCount; }
    // Counts only before componentCompleted.
    void setBandCount(int count);
    int currentBandIndex() const { return m_currentBandIndex; }
    void setCurrentBandIndex(int index);

    Q_INVOKABLE void componentCompleted();
    Q_INVOKABLE void dimensionsChanged();

    void paint(QPainter* painter) override;

    Zq8HwlCurvePlotter& plotter() { return *m_plotter; }

signals:
    void poNameChanged(QString poName);
    void svNameChanged(QString svName);
    void currentBandIndexChanged(int newIndex);
    void controlPointsChanged(QVariantList a);
    void bandCountChanged(int c);
    void repainted();

public slots:
    void onCurvesChanged(QList<QMap<float, float>>& m);
    void boundingRectChanged();
    void timerTick();

private:
    void givePlotterRectangle();
    void drawCurves(QPainter& painter) const;

    QString m_poName;
    QVariant m_bandColors;
    Zq8HwlCurvePlotter* m_plotter;
    const QList<QMap<float, float>>* m_curves = nullptr;
    bool m_completed = false;
    bool m_dirty = false;
    int m_currentBandIndex = 0;
    int m_bandCount = 0;
    QTimer m_repaintTimer;
};
