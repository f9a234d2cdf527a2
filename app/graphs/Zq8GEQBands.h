#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>

class Zq8NumericalSV;

// The 31 bands of a graphic EQ ("20 Hz" to "20.0 kHz", each -12 to +12 dB):
// one numeric binding per band, the latest value of each, and the
// conversions between values and the plot, W wide and H high from the 0 dB
// line to +12 dB.
class Zq8GEQBands : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF boundRectangle READ boundRectangle WRITE setBoundRectangle NOTIFY boundRectangleChanged)
public:
    static constexpr int BandCount = 31;

    explicit Zq8GEQBands(QObject* parent = nullptr);

    // Binds bandCount bands of the object (the first of the labels).
    void configure(const QString& poName, int bandCount);
    QRectF boundRectangle() const { return m_boundRectangle; }
    // Always notifies.
    void setBoundRectangle(const QRectF& rectangle);
    // Band i's knob: x = W i / 32, y up from the 0 dB line, at the band's latest value.
    QPoint controlPoint(int band) const;
    // Writes band i's gain from a row (y from the top of the item); its bar
    // and knob take that gain at once.
    void setBandFromPoint(int band, int x, int y);
    // Writes the named band's gain.
    void setBandValue(const QString& name, float value);
    QStringList bandLabels() const { return m_labels; }
    QMap<QString, float>& values() { return m_values; }

signals:
    void curvesChanged(QMap<QString, float>& m);
    void boundRectangleChanged(QRectF m);

public slots:
    void onSVChanged(float value);

private:
    QRectF m_boundRectangle;
    QHash<QString, Zq8NumericalSV*> m_controls;
    QMap<QString, float> m_values;
    int m_bandCount = 0;
    QString m_poName;
    QStringList m_labels;
};
