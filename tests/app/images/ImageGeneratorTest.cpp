/*
 * Feeds small JSON descriptions to the image generator and checks both the drawn pixels and the
 * errors raised for faulty input. The describe helper wraps the image entries of a case in a fixed
 * frame of colours, font and kinds, so that a case states only what it is about. The parameterized
 * test runs each faulty entry through construction and drawing and looks for a given text in the
 * error.
 */
#include "imagegen/ImageGenerator.h"
#include "imagegen/ImageDescriptionError.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A description with one image of each shape-drawing kind; a case replaces a part.
QByteArray describe(const QString& images, const QString& kinds = QString())
{
    // The kinds text lands right after the mixer entry, so it must start with a comma when not
    // empty. The images text is the inside of the array, with entries separated by commas. Both go
    // in through one arg call, so a percent sign followed by a digit inside them is not replaced
    // again.
    const QString text = QStringLiteral(R"({
        "colours": {"text": "#FFFFFF", "accent": "#2D9CDB", "bg": "#121212", "surfaceHigh": "#2C2C2C",
                    "outline": "#3A3A3A", "textDisabled": "#666666"},
        "font": "DejaVu Sans",
        "kinds": {"icon": {"size": [48, 48], "view": [24, 24]}, "mixer": {"size": [480, 270], "background": "bg"}%1},
        "images": [%2]})")
                             .arg(kinds, images);
    return text.toUtf8();
}

struct DescriptionFault
{
    const char* images;
    // A part of the expected error text, not the whole of it.
    const char* message;
};

class ImageDescriptionFaults : public ::testing::TestWithParam<DescriptionFault>
{};

TEST(ImageGenerator, DrawsAnIconAtItsKindsSizeFromItsViewBox)
{
    // The 24-unit view is drawn at 48 pixels, so units double: the rectangle from x = 12 to 24
    // covers pixels 24 to 48. Pixel 36 lies inside it and pixel 6 outside, where the icon must
    // stay transparent.
    const ImageGenerator generator(describe(
        R"({"path": "/images/Home/A.png", "kind": "icon", "shapes": [{"type": "rect", "rect": [12, 0, 12, 24], "fill": "stroke"}]})"));
    const QImage icon = generator.draw("/images/Home/A.png");
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(icon.pixelColor(36, 24), QColor(Qt::white));
    EXPECT_EQ(icon.pixelColor(6, 24).alpha(), 0);
}

TEST_P(ImageDescriptionFaults, AreReportedWithTheImage)
{
    try {
        const ImageGenerator generator(describe(QString::fromUtf8(GetParam().images)));
        // A fault may surface in the constructor or only when an image is drawn, so every path is
        // drawn inside the same try block.
        for (const QString& path : generator.paths())
            generator.draw(path);
        FAIL() << "no fault reported";
    } catch (const ImageDescriptionError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Messages that begin with a path also pin that the error names the image. The last entry ends in
// a comma, which makes the whole description invalid JSON, so its error gives an offset instead.
INSTANTIATE_TEST_SUITE_P(
    Description, ImageDescriptionFaults,
    ::testing::Values(
        DescriptionFault{R"({"path": "/images/A.png", "kind": "poster"})", "unknown image kind \"poster\""},
        DescriptionFault{R"({"path": "/elsewhere/A.png", "kind": "icon"})", "a path is \"/images/...\""},
        DescriptionFault{R"({"path": "/images/../A.png", "kind": "icon"})", "a path is \"/images/...\""},
        DescriptionFault{R"({"path": "/images/A.gif", "kind": "icon"})", "a path is \"/images/...\""},
        DescriptionFault{R"({"path": "/images/A.png", "kind": "icon"}, {"path": "/images/A.png", "kind": "icon"})",
                         "/images/A.png: described twice"},
        DescriptionFault{R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "star"}]})",
                         "/images/A.png: unknown shape type \"star\""},
        DescriptionFault{
            R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "line", "points": [1, 2], "colour": "text"}]})",
            "/images/A.png: line: \"points\" needs"},
        DescriptionFault{
            R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "circle", "at": [1, 2], "r": 1, "colour": "pink"}]})",
            "/images/A.png: unknown colour \"pink\""},
        DescriptionFault{
            R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "use", "image": "/images/A.png", "rect": [0, 0, 24, 24]}]})",
            "in a circle"},
        DescriptionFault{
            R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "use", "image": "/images/B.png", "rect": [0, 0, 24, 24]}]})",
            "no image \"/images/B.png\""},
        DescriptionFault{
            R"({"path": "/images/M.png", "kind": "mixer", "title": "Mix", "output": "Out", "sources": ["A", "B"], "feeds": ["C"]})",
            "\"C\" feeds but is not a source"},
        DescriptionFault{
            R"({"path": "/images/M.png", "kind": "mixer", "sources": ["A"], "feeds": ["A"], "output": "Out"})",
            "\"title\" is missing"},
        DescriptionFault{
            R"({"path": "/images/A.png", "kind": "icon", "shapes": [{"type": "speaker", "rect": [0, 0, 9, 9], "ways": 4}]})",
            "\"ways\" must be 1, 2 or 3"},
        DescriptionFault{R"({"path": "/images/A.png", "kind": "icon"},)", "offset"}));

} // namespace
