#include "graphs/FilterBank.h"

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
