/*
 * Joins the view's requests to the model thread's slots, and the thread's answers back to the
 * view. A start or stop request is connected twice: one connection counts it directly in the
 * emitting thread, the other calls the slot that carries it out. Calling this again for the same
 * pair would deliver everything twice.
 */
#include "startup/ModelThreadWiring.h"

#include "offline/ModelThreadObject.h"
#include "view/ViewLoader.h"

void connectModelThread(ViewLoader& view, ModelThreadObject& modelThread)
{
    // Counted as they are made, so the thread knows of a request still on its way.
    const auto note = [&modelThread] { modelThread.noteModelRequest(); };
    // Connected ahead of the slots for the same signals: connections are served in the order they
    // were made, so a request is counted before it is handed over.
    QObject::connect(&view, &ViewLoader::startOfflineModel, &modelThread, note, Qt::DirectConnection);
    QObject::connect(&view, &ViewLoader::stopOfflineModel, &modelThread, note, Qt::DirectConnection);
    // The default connection type queues a call when the receiver lives in another thread than the
    // emitter.
    QObject::connect(&view, &ViewLoader::receiveDB, &modelThread, &ModelThreadObject::onReceiveDB);
    QObject::connect(&view, &ViewLoader::sendDB, &modelThread, &ModelThreadObject::onSendDB);
    QObject::connect(&view, &ViewLoader::updateHarwareVersionInPresetsDB, &modelThread,
                     &ModelThreadObject::onUpdateHarwareVersionInPresetsDB);
    QObject::connect(&view, &ViewLoader::startOfflineModel, &modelThread, &ModelThreadObject::onStartOfflineModel);
    QObject::connect(&view, &ViewLoader::stopOfflineModel, &modelThread, &ModelThreadObject::onStopOfflineModel);
    QObject::connect(&modelThread, &ModelThreadObject::offlineModelStarted, &view, &ViewLoader::onOfflineModelStarted);
    QObject::connect(&modelThread, &ModelThreadObject::offlinedModelStopped, &view,
                     &ViewLoader::onOfflineModelStopped);
    QObject::connect(&modelThread, &ModelThreadObject::offlineModelFailed, &view, &ViewLoader::onOfflineModelFailed);
    QObject::connect(&modelThread, &ModelThreadObject::syncProgess, &view, &ViewLoader::syncProgress);
    QObject::connect(&modelThread, &ModelThreadObject::syncFinished, &view, &ViewLoader::syncFinished);
    QObject::connect(&modelThread, &ModelThreadObject::syncError, &view, &ViewLoader::syncError);
}
