#pragma once

#include "common/SQLiteKeyedTable.h"

#include <json/json.h>

#include <string>

namespace KstTest {

// Writes the hardware version into the presets database the way the application
// does before it starts the model; false when the database cannot take it.
inline bool storeHardwareVersion(const std::string &database,
                                 const Json::Value &version) {
  SQLiteKeyedTable presets(database, "Presets", "NameID");
  Json::Value layout;
  layout["BuilderConfig"] = Json::Value();
  layout["PresetName"] = Json::Value();
  layout["Settings"] = Json::Value();
  if (!presets.createTable(layout))
    return false;
  Json::Value document;
  document["globals"]["Settings"]["Node"][".rootSVs"]["HardwareVersion"] =
      version;
  return presets.storeRecord(document);
}

} // namespace KstTest
