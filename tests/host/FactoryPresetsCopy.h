#pragma once

#include <string>

// Gives a data folder without a "FactoryPresets" folder the shipped factory
// presets (the preset files and the database made from them at build time), as
// the application does at start, so a fresh data folder gets its presets
// database from them. A folder that has one is left as it is.
void copyFactoryPresets(const std::string& dataFolder);
