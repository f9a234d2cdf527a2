#pragma once

#include <string>
#include <vector>

// Where the model finds its files: the XML folder with the design file and
// the definition folders (read in this order, the sister product's first),
// the builder templates, and in the data folder the presets database, the
// factory-preset folders and the key that protects stored secrets. The
// data folder is empty when the model runs from an XML folder alone; the
// presets folder is then the one that holds the presets database.
struct ModelPaths
{
    // Empty when the model runs from an XML folder alone.
    std::string dataFolder;
    std::string xmlFolder;
    std::string designFile;
    std::string templatesFile;
    std::string presetsDatabase;
    std::string presetsKeyFile;
    std::vector<std::string> deviceAbstractionFolders;
    std::vector<std::string> processingObjectFolders;

    // The layout inside one XML folder (which ends in "/"); the data folder is
    // the one that holds the presets database.
    static ModelPaths inXmlFolder(const std::string& xmlFolder, const std::string& presetsDatabase);
    // The application's layout: dataFolder + "/xml/" and dataFolder + "/Presets.db".
    static ModelPaths inDataFolder(const std::string& dataFolder);
    // The data folder, or the presets database's folder without one.
    std::string presetsFolder() const;
};

// Process-wide; set before the model thread starts.
void setModelPaths(const ModelPaths& paths);
ModelPaths getModelPaths();
