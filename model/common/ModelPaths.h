#pragma once

#include <string>
#include <vector>

// Where the model finds its files: the XML folder with the design file and
// the definition folders (read in this order, the sister product's first),
// and the presets database; the application-data folder when the model runs
// from one.
struct ModelPaths
{
    // Empty when the model runs from an XML folder alone.
    std::string dataFolder;
    std::string xmlFolder;
    std::string designFile;
    std::string presetsDatabase;
    std::vector<std::string> deviceAbstractionFolders;
    std::vector<std::string> processingObjectFolders;

    // The layout inside one XML folder (which ends in "/").
    static ModelPaths inXmlFolder(const std::string& xmlFolder, const std::string& presetsDatabase);
    // The application's layout: dataFolder + "/xml/" and dataFolder + "/Presets.db".
    static ModelPaths inDataFolder(const std::string& dataFolder);
};

// Process-wide; set before the model thread starts.
void setModelPaths(const ModelPaths& paths);
ModelPaths getModelPaths();
