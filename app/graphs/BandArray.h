#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// The fixed set of band records a graph's mathematics keeps. A band count or a
// band index past the end is refused, and reported once per owner, instead of
// reaching memory outside the set.
template <typename Band, int Limit>
class BandArray
{
public:
    static constexpr int MaxBands = Limit;

    explicit BandArray(const char* owner) : m_owner(owner) {}

    int count() const { return m_count; }

    // A count outside 0..Limit leaves the count as it was.
    bool setCount(int count)
    {
        if (count < 0 || count > Limit) {
            refuse("band count", count);
            return false;
        }
        m_count = count;
        return true;
    }

    // Null for an index outside 0..Limit-1.
    Band* at(int index) { return holds(index) ? &m_bands[static_cast<std::size_t>(index)] : nullptr; }
    const Band* at(int index) const
    {
        return holds(index) ? &m_bands[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    bool holds(int index) const
    {
        if (index >= 0 && index < Limit)
            return true;
        refuse("band index", index);
        return false;
    }

    void refuse(const char* what, int value) const
    {
        if (m_refusalLogged)
            return;
        m_refusalLogged = true;
        qWarning("%s holds %d bands: %s %d ignored", m_owner, Limit, what, value);
    }

    std::array<Band, Limit> m_bands{};
    int m_count = 0;
    const char* m_owner;
    mutable bool m_refusalLogged = false;
};
