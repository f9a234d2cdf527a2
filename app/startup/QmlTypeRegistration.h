#pragma once

// Registers the client's QML types, each under a module of its own name,
// version 1.0 ("import Zq8Settings 1.0").
void registerQmlTypes();
