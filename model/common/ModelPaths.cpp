/*
 * Builds the model's file layout from a base folder and keeps one process-wide copy of it. The
 * setter and getter copy the whole structure under a mutex, so a reader never sees a half-written
 * set or holds a reference into it.
 */
#include "common/ModelPaths.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex& pathsMutex()
{
    // Never destroyed, so it can still be locked while other statics are torn down.
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

ModelPaths& currentPaths()
{
    static ModelPaths* const paths = new ModelPaths();
    return *paths;
}

} // namespace

ModelPaths ModelPaths::inXmlFolder(const std::string& xmlFolder, const std::string& presetsDatabase)
{
    ModelPaths paths;
    paths.xmlFolder = xmlFolder;
    paths.designFile = xmlFolder + "ConfigurationFiles/Moravex/SonabrickMORAVEX.xml";
    paths.templatesFile = xmlFolder + "Objects/Moravex/MoravexConfigBuilderTemplates.json";
    paths.presetsDatabase = presetsDatabase;
    // Needs presetsDatabase set first: "/data/Presets.db" gives "/data/keys/presets.key", and an
    // empty path gives "./keys/presets.key".
    paths.presetsKeyFile = paths.presetsFolder() + "/keys/presets.key";
    paths.deviceAbstractionFolders = {xmlFolder + "DefinitionFiles/Zq8/DeviceAbstractions",
                                      xmlFolder + "DefinitionFiles/Moravex/DeviceAbstractions"};
    paths.processingObjectFolders = {xmlFolder + "DefinitionFiles/Zq8/ProcessingObjects",
                                     xmlFolder + "DefinitionFiles/Moravex/ProcessingObjects"};
    return paths;
}

ModelPaths ModelPaths::inDataFolder(const std::string& dataFolder)
{
    ModelPaths paths = inXmlFolder(dataFolder + "/xml/", dataFolder + "/Presets.db");
    paths.dataFolder = dataFolder;
    // Set again because the first value was derived while dataFolder was still empty.
    paths.presetsKeyFile = dataFolder + "/keys/presets.key";
    return paths;
}

std::string ModelPaths::presetsFolder() const
{
    if (!dataFolder.empty())
        return dataFolder;
    // A bare file name has no parent path, so the current folder stands in.
    const std::filesystem::path folder = std::filesystem::path(presetsDatabase).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

void setModelPaths(const ModelPaths& paths)
{
    std::lock_guard<std::mutex> lock(pathsMutex());
    currentPaths() = paths;
}

ModelPaths getModelPaths()
{
    std::lock_guard<std::mutex> lock(pathsMutex());
    return currentPaths();
}
