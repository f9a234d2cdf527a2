/*
 * Picks Qt Quick's renderer at start-up: apply() asks for the software one only when the
 * environment names none and no DRM node is found, and otherwise changes nothing.
 */
#include "startup/SceneGraphBackend.h"

#include <QDebug>
#include <QDir>
#include <QQuickWindow>

QString SceneGraphBackend::choose(bool environmentChooses, bool gpuPresent)
{
    if (environmentChooses || gpuPresent)
        return QString();
    return QStringLiteral("software");
}

bool SceneGraphBackend::gpuPresent(const QString& deviceFolder)
{
    // Device nodes are not regular files, so without QDir::System the list would leave them out
    // and a machine with a GPU would look like one without.
    const QStringList nodes = QDir(deviceFolder).entryList({QStringLiteral("card*"), QStringLiteral("renderD*")},
                                                           QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    return !nodes.isEmpty();
}

bool SceneGraphBackend::environmentChooses()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE");
}

void SceneGraphBackend::apply()
{
    const QString backend = choose(environmentChooses(), gpuPresent());
    if (backend.isEmpty())
        return;
    qDebug().noquote() << "No GPU: Qt Quick draws with its" << backend << "renderer.";
    QQuickWindow::setSceneGraphBackend(backend);
}
