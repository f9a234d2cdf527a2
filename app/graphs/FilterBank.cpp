/*
 * Holds the equaliser bands of a curve plotter and gives them their starting values; the band
 * array underneath does the range checks.
 */
#include "graphs/FilterBank.h"

#include <QDebug>

#include <algorithm>

int FilterBank::bandCount() const
{
    return m_bands.count();
}

bool FilterBank::setBandCount(int count)
{
    return m_bands.setCount(count);
}

FilterBand* FilterBank::band(int index)
{
    return m_bands.at(index);
}

const FilterBand* FilterBank::band(int index) const
{
    return m_bands.at(index);
}

int FilterBank::startBands(int count, const QString& owner)
{
    if (count > MaxBands)
        qWarning().noquote() << owner + " has " + QString::number(count) + " bands; only the first "
                                    + QString::number(MaxBands) + " are drawn";
    // Limited first, so setCount accepts it and at(i) below is never null; a negative count
    // becomes 0 without a warning.
    const int kept = std::clamp(count, 0, MaxBands);
    m_bands.setCount(kept);
    for (int i = 0; i < kept; ++i) {
        FilterBand& record = *m_bands.at(i);
        record.gain = 0.0f;
        record.frequency = 22000.0f;
        record.Q = 1.0f;
        record.type = FilterBand::Bell;
    }
    return kept;
}
