#pragma once

#include <QList>
#include <QMap>
#include <QQuickPaintedItem>
#include <QString>
#include <QTimer>
#include <QVariant>

class CrossoverCurvePlotter;
class QPainter;

// The response curves of one crossover object: one filled curve per band in
// the band's colour (bandColors[i]; the sub, the last band when isSubPresent,
// takes bandColors[5]). The screen draws the grid and the handles; repainted
// tells it when the curves were drawn. Changes of the curves are painted at
// most once per 50 ms.
class CrossoverGraphItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString poName READ poName WRITE setPoName NOTIFY poNameChanged)
    // Kept for the screens that set it; always empty.
    Q_PROPERTY(QString svName READ svName WRITE setSvName NOTIFY svNameChanged)
    Q_PROPERTY(QVariant bandColors READ bandColors WRITE setBandColors)
    Q_PROPERTY(bool isSubPresent READ isSubPresent WRITE setIsSubPresent)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount NOTIFY bandCountChanged)
    Q_PROPERTY(int currentBandIndex READ currentBandIndex WRITE setCurrentBandIndex NOTIFY currentBandIndexChanged)
public:
    static constexpr int RepaintMs = 50;
    // The sub's entry of bandColors.
    static constexpr int SubColorIndex = 5;

    explicit CrossoverGraphItem(QQuickItem* parent = nullptr);

    QString poName() const { return m_poName; }
    void setPoName(const QString& poName);
    QString svName() const { return QString(); }
    void setSvName(const QString& svName);
    QVariant bandColors() const { return m_bandColors; }
    void setBandColors(const QVariant& colors);
    bool isSubPresent() const { return m_isSubPresent; }
    void setIsSubPresent(bool present);
    int bandCount() const { return m_bandCount; }
    void setBandCount(int count);
    int currentBandIndex() const { return m_currentBandIndex; }
    void setCurrentBandIndex(int index);

    CrossoverCurvePlotter* plotter() const { return m_plotter; }

    // Binds the plotter to poName with bandCount bands; the screen calls it once.
    Q_INVOKABLE void componentCompleted();
    // The item's size changed: the plot follows it.
    Q_INVOKABLE void dimensionsChanged();

    void paint(QPainter* painter) override;

signals:
    void poNameChanged(QString poName);
    void svNameChanged(QString svName);
    void currentBandIndexChanged(int newIndex);
    void bandCountChanged(int newBandCount);
    void repainted();

public slots:
    void onCurvesChanged(QList<QMap<float, float>>& m);
    void boundingRectChanged();
    void timerTick();

private:
    // The plot is the item's width and half its height (the plotter spans twice its height).
    void passRectangle(qreal width, qreal height);
    void drawCurves(QPainter* painter, qreal height) const;
    QString curveColorName(const QStringList& names, int curve, int curveCount) const;

    QString m_poName;
    QVariant m_bandColors;
    bool m_isSubPresent = false;
    CrossoverCurvePlotter* m_plotter;
    const QList<QMap<float, float>>* m_curves = nullptr;
    bool m_completed = false;
    bool m_dirty = false;
    int m_currentBandIndex = 0;
    int m_bandCount = 0;
    QTimer m_repaint;
};
