/*
 * Maps values to travel positions and back, segment by segment. The constructor only records
 * whether the lists fit, so callers check isValid first: the conversions index both lists
 * unchecked.
 */
#include "controls/SegmentScale.h"

SegmentScale::SegmentScale(const QList<double>& boundaries, const QList<double>& lengths)
    : m_boundaries(boundaries)
    , m_lengths(lengths)
{
    m_valid = boundaries.size() > 1 && lengths.size() == boundaries.size() - 1;
    for (int k = 0; m_valid && k < lengths.size(); ++k)
        m_valid = boundaries.at(k) < boundaries.at(k + 1) && lengths.at(k) > 0;
}

double SegmentScale::toPosition(double value) const
{
    const int segments = m_lengths.size();
    for (int k = segments - 1; k >= 0; --k) {
        if (value < m_boundaries.at(k))
            continue;
        double below = 0;
        for (int i = 0; i < k; ++i)
            below += m_lengths.at(i);
        // With -120, -48, -30, 0 and 5.88, 5.88, 88.24, the value -15 gives 15 * 88.24 / 30 +
        // 11.76 = 55.88.
        return (value - m_boundaries.at(k)) * m_lengths.at(k) / (m_boundaries.at(k + 1) - m_boundaries.at(k)) + below;
    }
    return value;
}

double SegmentScale::toValue(double position) const
{
    double sum = 0;
    for (int i = 0; i < m_lengths.size(); ++i) {
        sum += m_lengths.at(i);
        if (sum >= position) {
            // The share of this segment already passed: position 55.88 leaves 44.12 of 88.24, so
            // half of -30 to 0, which is -15.
            const double fraction = (m_lengths.at(i) - (sum - position)) / m_lengths.at(i);
            return m_boundaries.at(i) + fraction * (m_boundaries.at(i + 1) - m_boundaries.at(i));
        }
    }
    return m_boundaries.last();
}
