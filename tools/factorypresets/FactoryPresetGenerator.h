#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// Makes the factory presets with the model's own code: each preset's
// BuilderConfig comes from the builder (the templates' default, with one
// crossover variant placed at row 1), is built, instantiated into the signal
// chain and collected with the configuration object's snapshot. Presets are
// written as 76.json to 100.json in the reduced form the factory restore
// reads; the factory database holds those rows, their copies 1 to 25, the
// working copy "0" as 76, and "globals" and "globalDefaults" of a fresh model
// without the password.
//
// Objects whose class the model does not register yet are left out of the
// chain before it is instantiated, and listed.
class FactoryPresetGenerator
{
public:
    struct Preset
    {
        int number;
        std::string name;
        // Empty for the templates' default.
        std::string crossoverVariant;
    };

    // resourcesFolder holds xml/; workFolder is an empty folder of the caller's.
    FactoryPresetGenerator(const std::string& resourcesFolder, const std::string& workFolder);
    ~FactoryPresetGenerator();
    FactoryPresetGenerator(const FactoryPresetGenerator&) = delete;
    FactoryPresetGenerator& operator=(const FactoryPresetGenerator&) = delete;

    static const std::vector<Preset>& presets();

    // The record of one preset; false with the reason when it cannot be made.
    bool makePreset(const Preset& preset, Json::Value& record, std::string& failure);
    // 76.json .. 100.json into the folder.
    bool writePresetFiles(const std::string& folder, std::string& failure);
    // The factory database from the preset files of a folder.
    bool writeDatabase(const std::string& presetFolder, const std::string& database, std::string& failure);

    // Class names left out of the chains so far, each once.
    const std::vector<std::string>& leftOut() const { return m_leftOut; }

    // The file text of a record: the styled form, a line end at the end.
    static std::string fileText(const Json::Value& record);

private:
    bool start(std::string& failure);
    Json::Value withoutMissingClasses(const Json::Value& built);

    std::string m_resources;
    std::string m_work;
    bool m_started = false;
    std::vector<std::string> m_leftOut;
};
