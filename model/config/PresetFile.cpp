/*
 * Makes, trims and writes the JSON form of one preset record. Callers start from emptyRecord, let
 * the table fill it, change it in place with reduce and clearWizardChoices, and pass it to write
 * last.
 */
#include "config/PresetFile.h"

#include "common/JsonRead.h"
#include "config/ReplacingFile.h"

namespace {

// Matched as prefixes, so "InMixer2" is kept as well.
const char* const KeptPrefixes[] = {"CrossoverIIR", "MidRouter", "MidMixer", "InRouter", "InMixer"};

bool isObjectOrNull(const Json::Value& value)
{
    return value.isObject() || value.isNull();
}

} // namespace

Json::Value PresetFile::emptyRecord()
{
    Json::Value record(Json::objectValue);
    for (const char* column : {"BuilderConfig", "PresetName", "Settings"})
        record[column] = "";
    return record;
}

std::string PresetFile::text(const Json::Value& record)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(record);
#pragma GCC diagnostic pop
}

bool PresetFile::isKeptObject(const std::string& name)
{
    for (const char* prefix : KeptPrefixes) {
        if (name.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
            return true;
    }
    return false;
}

void PresetFile::reduce(Json::Value& record)
{
    if (!record.isObject())
        return;
    // Reading through a const reference keeps operator[] from adding missing members to the
    // record.
    const Json::Value& read = record;
    if (!read["Settings"].isObject() || !read["Settings"]["Preset"].isObject())
        return;
    Json::Value& chain = record["Settings"]["Preset"];
    // getMemberNames returns its own list, so removing members during the loop is allowed.
    for (const std::string& object : chain.getMemberNames()) {
        if (!isKeptObject(object))
            chain.removeMember(object);
    }
}

void PresetFile::clearWizardChoices(Json::Value& record)
{
    if (!record.isObject())
        return;
    Json::Value* level = &record;
    for (const char* member : {"Settings", "Node", "Wizard"}) {
        if (!isObjectOrNull(JsonRead::field(*level, member)))
            return;
        // Creates a missing level as null, which turns into an object at the next member access.
        level = &(*level)[member];
    }
    (*level)["ChoicesFromLastSetupApply"] = "null";
}

bool PresetFile::write(const std::string& path, const Json::Value& record)
{
    const std::string content = text(record);
    ReplacingFile file(path);
    // A failed write or finish stops the chain before the path is replaced.
    return file.write(content.data(), content.size()) && file.finish() && file.replace();
}
