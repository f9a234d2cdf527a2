#pragma once

#include <json/json.h>

#include <string>

// Preset files: one preset record ("BuilderConfig", "PresetName",
// "Settings") per file, in the JSON library's styled form.
class PresetFile
{
public:
    // A record whose members are the columns of a whole row, each "".
    static Json::Value emptyRecord();
    // The styled form: members in name order, three blanks per level, short
    // arrays of scalars on one line, a line end at the end.
    static std::string text(const Json::Value& record);
    // The factory form keeps only the chain's crossovers, routers and mixers.
    static bool isKeptObject(const std::string& name);
    // "Settings"."Preset" without the objects the factory form leaves out.
    static void reduce(Json::Value& record);
    // "Settings"."Node"."Wizard"."ChoicesFromLastSetupApply" becomes "null",
    // unless something on the way is neither an object nor null.
    static void clearWizardChoices(Json::Value& record);
    // Writes the text beside the path and renames it over the path.
    static bool write(const std::string& path, const Json::Value& record);
};
