#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariant>

#include <optional>

class Zq8PEQCurvePlotter;

// The parametric- and automatic-EQ graph: a filled curve per band in the
// band colours, the white combined response, and for automatic EQ the grey
// room response, the target curve and the expected result (room plus EQ).
// The plot's 0 dB line is the middle of the item, +-20 dB its edges, the
// frequency axis 20 Hz to 22 kHz. Curve changes repaint at most every
// 100 ms; controlPoints give each band's point after every repaint (null
// until the band's values have come), and
// setControlPoint writes a dragged point back as the band's frequency and gain.
class Zq8PEQGraphItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString poName READ poName WRITE setPoName NOTIFY poNameChanged)
    Q_PROPERTY(QString svName READ svName WRITE setSvName NOTIFY svNameChanged)
    Q_PROPERTY(QVariant bandColors READ bandColors WRITE setBandColors)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount)
    Q_PROPERTY(int currentBandIndex READ currentBandIndex WRITE setCurrentBandIndex NOTIFY currentBandIndexChanged)
    Q_PROPERTY(QVariantList controlPoints READ controlPoints WRITE setControlPoints NOTIFY controlPointsChanged)
    Q_PROPERTY(bool showRoomCurve READ showRoomCurve WRITE setShowRoomCurve)
    Q_PROPERTY(QString roomCurveString READ roomCurveString WRITE setRoomCurveString)
    Q_PROPERTY(QString targetCurveString READ targetCurveString WRITE setTargetCurveString)
    Q_PROPERTY(bool finalResultantVisible READ finalResultantVisible WRITE setFinalResultantVisible)
    // The pens of the automatic EQ's curves, for a legend.
    Q_PROPERTY(QColor roomCurveColor READ roomCurveColor CONSTANT)
    Q_PROPERTY(QColor targetCurveColor READ targetCurveColor CONSTANT)
    Q_PROPERTY(QColor resultCurveColor READ resultCurveColor CONSTANT)
public:
    static constexpr int RepaintMs = 100;

    explicit Zq8PEQGraphItem(QQuickItem* parent = nullptr);
    ~Zq8PEQGraphItem() override;

    QString poName() const { return m_poName; }
    void setPoName(const QString& poName);
    QString svName() const { return m_svName; }
    void setSvName(const QString&) {}
    QVariant bandColors() const { return m_bandColors; }
    void setBandColors(const QVariant& colors) { m_bandColors = colors; }
    int bandCount() const { return m_bandCount; }
    // Counts only before componentCompleted.
    void setBandCount(int count);
    int currentBandIndex() const { return m_currentBandIndex; }
    void setCurrentBandIndex(int index);
    QVariantList controlPoints() const;
    void setControlPoints(const QVariantList&) {}
    bool showRoomCurve() const { return m_showRoomCurve; }
    void setShowRoomCurve(bool show);
    QString roomCurveString() const { return m_roomCurveString; }
    void setRoomCurveString(const QString& curve);
    QString targetCurveString() const { return m_targetCurveString; }
    void setTargetCurveString(const QString& curve);
    bool finalResultantVisible() const { return m_finalResultantVisible; }
    void setFinalResultantVisible(bool visible);
    static QColor roomCurveColor() { return QColor::fromRgbF(0.6, 0.6, 0.6); }
    static QColor targetCurveColor() { return QColor::fromRgbF(0.85, 0.72, 0.11); }
    static QColor resultCurveColor() { return QColor::fromRgbF(0.56, 0.79, 0.23); }

    // A dragged point's centre (x, y from the item's top left) becomes band pointID's frequency and gain.
    Q_INVOKABLE void setControlPoint(int pointID, int x, int y);
    // Binds the bands and sizes the plot.
    Q_INVOKABLE void componentCompleted();
    // False freezes controlPoints.
    Q_INVOKABLE void setTouchPointsVisible(bool v) { m_touchPointsVisible = v; }

    void paint(QPainter* painter) override;

    Zq8PEQCurvePlotter& plotter() { return *m_plotter; }

signals:
    void poNameChanged(QString poName);
    void svNameChanged(QString svName);
    void currentBandIndexChanged(int newIndex);
    void controlPointsChanged(QVariantList a);
    void bandCountChanged(int c);
    void repainted();

public slots:
    void dimensionsChanged();
    void onCurvesChanged(QList<QMap<float, float>>& m);
    void boundingRectChanged();
    void timerTick();

private:
    void givePlotterRectangle();
    void repaint();
    void paintRoomCurve(QPainter& painter, const QStringList& room) const;
    void refreshControlPoints();
    void paintBandCurves(QPainter& painter) const;
    void paintTargetCurve(QPainter& painter, const QStringList& target) const;
    void paintResultCurve(QPainter& painter, const QStringList& room) const;

    QString m_poName;
    QString m_svName;
    QVariant m_bandColors;
    Zq8PEQCurvePlotter* m_plotter;
    const QList<QMap<float, float>>* m_curves = nullptr;
    int m_currentBandIndex = 0;
    int m_bandCount = 0;
    QTimer m_repaintTimer;
    bool m_completed = false;
    bool m_dirty = false;
    bool m_showRoomCurve = false;
    QString m_roomCurveString;
    QString m_targetCurveString;
    bool m_touchPointsVisible = true;
    bool m_finalResultantVisible = false;
    // None for a band whose values have not come yet.
    QList<std::optional<QPointF>> m_controlPoints;
};
