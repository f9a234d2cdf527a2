#pragma once

#include <string>
#include <vector>

// A 672-point magnitude curve (dB) as the measurement flows keep it in files:
// a root element named for its kind with "DataPoint" children, each with an
// "Index" (0..671) and a "Magnitude". Points may come in any order; points
// beyond the curve are skipped and other children are ignored.
class MeasurementCurve
{
public:
    static constexpr int Points = 672;

    struct Point
    {
        int index;
        float magnitude;
    };

    enum class Outcome
    {
        // The points are in points, in document order.
        Read,
        // The root element has another name: the file is not meant for this use.
        OtherKind,
        // Missing or unparsable file, a point without both attributes, or a
        // value no curve can hold (negative index, magnitude not finite).
        Unusable
    };

    static Outcome readFile(const std::string& path, const std::string& rootName, std::vector<Point>& points);
    static Outcome readText(const std::string& text, const std::string& rootName, std::vector<Point>& points);

    // A magnitude as the target text lists it: one decimal, zeros stripped.
    static std::string magnitudeText(float magnitude);
};
