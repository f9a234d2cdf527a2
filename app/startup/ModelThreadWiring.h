#pragma once

class ModelThreadObject;
class ViewLoader;

// The main view's requests reach the model thread (queued, in order: the
// presets-database transfers, the hardware-version write, start and stop;
// starts and stops are also counted as they are made) and the thread's
// answers reach the view: started, stopped, failed, and the transfers'
// progress, end and error as the view's own signals.
void connectModelThread(ViewLoader& view, ModelThreadObject& modelThread);
