#pragma once

#include <QMap>

#include <cmath>

// The whole pixel columns x = 0, 1, 2, ... left of a plot width.
inline int pixelColumns(double width)
{
    return width > 0 ? static_cast<int>(std::ceil(width)) : 0;
}

// Sets curve to one point per column (key x, value valueAt(x)). A curve that
// already has exactly these columns keeps its points and only takes the new
// values, so a recomputation at an unchanged width allocates nothing.
template <typename ValueAt>
void sampleColumns(QMap<float, float>& curve, int columns, ValueAt valueAt)
{
    if (curve.size() == columns && (columns == 0 || curve.lastKey() == static_cast<float>(columns - 1))) {
        int x = 0;
        for (auto point = curve.begin(); point != curve.end(); ++point, ++x)
            point.value() = valueAt(x);
        return;
    }
    curve.clear();
    for (int x = 0; x < columns; ++x)
        curve.insert(curve.constEnd(), static_cast<float>(x), valueAt(x));
}
