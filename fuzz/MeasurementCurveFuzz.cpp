// The measurement curve reader on arbitrary text: it never fails outwards, a
// curve it reads holds only points a curve parameter takes, and those points
// written back as a file read back unchanged.

#include "wizard/MeasurementCurve.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRoot(const std::string& text, const char* root)
{
    std::vector<MeasurementCurve::Point> points;
    if (MeasurementCurve::readText(text, root, points) != MeasurementCurve::Outcome::Read)
        return;
    std::ostringstream file;
    file.precision(9);
    file << "<" << root << ">";
    for (const MeasurementCurve::Point& point : points) {
        check(point.index >= 0 && point.index < MeasurementCurve::Points);
        check(std::isfinite(point.magnitude));
        check(!MeasurementCurve::magnitudeText(point.magnitude).empty());
        file << "<DataPoint Index=\"" << point.index << "\" Magnitude=\"" << point.magnitude << "\"/>";
    }
    file << "</" << root << ">";
    std::vector<MeasurementCurve::Point> again;
    check(MeasurementCurve::readText(file.str(), root, again) == MeasurementCurve::Outcome::Read);
    check(again.size() == points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        check(again[i].index == points[i].index && again[i].magnitude == points[i].magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRoot(text, "TargetCurveData");
    checkRoot(text, "MicrophoneResponse");
    return 0;
}
