/*
 * Turns an XML curve document into index and magnitude pairs. The file reader and the text reader
 * differ only in the loader they pass on; one shared routine runs that loader, checks the root
 * name and gathers the points. Standard exceptions thrown while loading or reading attributes
 * become an Unusable outcome, and the caller's vector is replaced only when the whole document was
 * accepted.
 */
#include "wizard/MeasurementCurve.h"

#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"
#include "values/StringFormat.h"
#include "values/TypeFunctions.h"

#include <cmath>
#include <exception>

namespace {

MeasurementCurve::Outcome readDocument(const Kst::XmlDocument& document, const std::string& rootName,
                                       std::vector<MeasurementCurve::Point>& points)
{
    const Kst::XmlElement::Children top = document.children();
    if (top.begin() == top.end() || (*top.begin()).name() != rootName)
        return MeasurementCurve::Outcome::OtherKind;
    // Collected apart from the caller's vector, so a bad point halfway through leaves points as it
    // was.
    std::vector<MeasurementCurve::Point> read;
    for (const Kst::XmlElement point : (*top.begin()).children()) {
        if (point.name() != "DataPoint")
            continue;
        const int index = point.attribute<int>("Index");
        if (index < 0)
            return MeasurementCurve::Outcome::Unusable;
        // Index 671 is the last one kept; 672 and above are passed over before their magnitude is
        // read, so a bad value there does not reject the document.
        if (index >= MeasurementCurve::Points)
            continue;
        const float magnitude = point.attribute<float>("Magnitude");
        if (!std::isfinite(magnitude))
            return MeasurementCurve::Outcome::Unusable;
        read.push_back({index, magnitude});
    }
    points = std::move(read);
    return MeasurementCurve::Outcome::Read;
}

template <class Load>
MeasurementCurve::Outcome readWith(Load load, const std::string& rootName, std::vector<MeasurementCurve::Point>& points)
{
    try {
        return readDocument(load(), rootName, points);
    } catch (const std::exception&) {
        return MeasurementCurve::Outcome::Unusable;
    }
}

} // namespace

MeasurementCurve::Outcome MeasurementCurve::readFile(const std::string& path, const std::string& rootName,
                                                     std::vector<Point>& points)
{
    return readWith([&path] { return Kst::XmlDocument::load(path); }, rootName, points);
}

MeasurementCurve::Outcome MeasurementCurve::readText(const std::string& text, const std::string& rootName,
                                                     std::vector<Point>& points)
{
    return readWith([&text] { return Kst::XmlDocument::parse(text); }, rootName, points);
}

std::string MeasurementCurve::magnitudeText(float magnitude)
{
    return Kst::toString(magnitude, Kst::StringFormat(1, Kst::StringFormat::StripZeros));
}
