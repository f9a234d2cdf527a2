// imagegen: draws the client's images from their description file.
// Usage: imagegen <description file> <output folder> <resource file (.qrc)>
// Images land below the output folder at their resource paths; the resource file
// lists them under the prefix "/", so they resolve as ":/images/...".

#include "imagegen/ImageGenerator.h"

#include <QFile>
#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: imagegen <description file> <output folder> <resource file>\n";
        return 2;
    }
    // Text needs the font database of a GUI application; it never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFile description(QString::fromLocal8Bit(argv[1]));
    if (!description.open(QIODevice::ReadOnly)) {
        std::cerr << "imagegen: " << argv[1] << ": " << description.errorString().toStdString() << "\n";
        return 1;
    }
    try {
        ImageGenerator(description.readAll())
            .writeAll(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& error) {
        std::cerr << "imagegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
