#pragma once

#include "laws/ControlLaw.h"
#include "laws/zelMcControlLaw.h"
#include "laws/zelSnapRow.h"
#include "values/TypeFunctions.h"

namespace Kst {

// Snaps the snap-display number of a Zel law onto its snap table (or onto a
// plain step grid when the table is empty). Laws without snap-display numbers
// are left alone.
template <typename T>
class SnapDisplayUnits : public ControlLaw<T>::Validator
{
public:
    // The table is held by reference: it belongs to the law whose chain holds
    // this validator, so it lives as long as the validator.
    explicit SnapDisplayUnits(const zelSnapTable& table)
        : m_step(1.0)
        , m_table(table)
    {
    }
    explicit SnapDisplayUnits(double step)
        : m_step(step)
        , m_table(zelEmptySnapTable)
    {
    }
    SnapDisplayUnits()
        : m_step(1.0)
        , m_table(zelEmptySnapTable)
    {
    }
    ~SnapDisplayUnits() override = default;

    bool apply(const ControlLaw<T>& law, const T&, const T&, bool, bool, T& value) const override
    {
        const auto* zel = dynamic_cast<const zelMcControlLaw<T>*>(&law);
        if (zel == nullptr)
            return false;
        const T before = value;
        const double d = toDouble(zel->toSnapDisplay(value));
        value = zel->fromSnapDisplay(target(d));
        return !(value == before);
    }

    double getStep() const { return m_step; }

private:
    double target(double d) const
    {
        if (m_table.empty())
            return roundToNearest(d / m_step) * m_step;
        if (m_table.front().limit > d)
            return m_table.front().limit;
        double prev = m_table.front().limit;
        bool haveSplit = false;
        double split = 0.0;
        for (const zelSnapRow& row : m_table) {
            if (row.split) {
                haveSplit = true;
                split = row.limit;
                continue;
            }
            if (row.limit > d) {
                if (haveSplit)
                    return split > d ? prev : row.limit;
                return roundToNearest(d / row.step) * row.step;
            }
            prev = row.limit;
            haveSplit = false;
        }
        return prev;
    }

    double m_step;
    const zelSnapTable& m_table;
};

} // namespace Kst
