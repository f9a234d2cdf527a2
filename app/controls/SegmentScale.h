#pragma once

#include <QList>

// A piecewise-linear scale of meters and faders: n + 1 ascending boundaries in
// the state variable's unit and n segment shares of the travel in percent
// (output meters -120, -48, -30, 0 with 5.88, 5.88, 88.24). Lists of other
// sizes, boundaries that do not ascend or shares that are not positive make
// no scale.
class SegmentScale
{
public:
    SegmentScale(const QList<double>& boundaries, const QList<double>& lengths);

    bool isValid() const { return m_valid; }
    // The position of a value: below the lowest boundary the value itself,
    // above the top one past 100 along the top segment.
    double toPosition(double value) const;
    // The value at a position; past the last segment the top boundary.
    double toValue(double position) const;

private:
    QList<double> m_boundaries;
    QList<double> m_lengths;
    bool m_valid = false;
};
