#pragma once

#include <QString>

// Which Qt Quick scene graph draws the window. Without a GPU, OpenGL is drawn
// by the CPU too (Mesa's software rasterizer, as on a virtual X server or a
// machine reached over the network), and Qt Quick's own software renderer
// starts in about half the time and with a fraction of the memory. A backend
// named in the environment (QT_QUICK_BACKEND, QMLSCENE_DEVICE) is left as it stands.
class SceneGraphBackend
{
public:
    // The backend to ask for, or an empty text to keep Qt's choice.
    static QString choose(bool environmentChooses, bool gpuPresent);
    // Whether the folder holds a DRM device node (card or render node).
    static bool gpuPresent(const QString& deviceFolder = QStringLiteral("/dev/dri"));
    static bool environmentChooses();
    // Before the first window is made.
    static void apply();
};
