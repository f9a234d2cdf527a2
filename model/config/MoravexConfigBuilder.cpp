#include "config/MoravexConfigBuilder.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <new>
#include <sstream>

namespace {

const Json::Value& nullValue()
{
    static const Json::Value null;
    return null;
}

// Member lookups that never add members and never throw on a wrong type.
const Json::Value& field(const Json::Value& v, const std::string& key)
{
    if (!v.isObject())
        return nullValue();
    const Json::Value* found = v.find(key.data(), key.data() + key.size());
    return found ? *found : nullValue();
}

const Json::Value& element(const Json::Value& v, Json::ArrayIndex i)
{
    if (!v.isArray() || i >= v.size())
        return nullValue();
    return v[i];
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string replaceAll(std::string text, char what, const std::string& with)
{
    std::string out;
    for (char c : text) {
        if (c == what)
            out += with;
        else
            out += c;
    }
    return out;
}

struct CrossoverDigits
{
    int format = 0;
    int mains = 0;
    int ways = 0;
    int subFormat = 0;
    int subs = 0;
};

CrossoverDigits splitCode(int code)
{
    CrossoverDigits d;
    d.format = code / 10000 % 10;
    d.mains = code / 1000 % 10;
    d.ways = code / 100 % 10;
    d.subFormat = code / 10 % 10;
    d.subs = code % 10;
    return d;
}

int crossoverInputs(const CrossoverDigits& d)
{
    return d.format + (d.subFormat == 4 ? 1 : 0);
}

int crossoverOutputs(const CrossoverDigits& d)
{
    return d.mains * d.ways + d.subs;
}

// A one-digit count after a fixed prefix ("Mains=2"); -1 when the word does not read.
int countAfterPrefix(const Json::Value& word, const std::string& prefix)
{
    if (!word.isString())
        return -1;
    const std::string text = word.asString();
    if (text.size() != prefix.size() + 1 || text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    return text.back() - '0';
}

int wordIndex(const Json::Value& word, const std::vector<std::string>& words)
{
    if (!word.isString())
        return -1;
    const std::string text = word.asString();
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

const int kCrossoverColumn = 8;
const int kOutputEqColumn = 9;
const int kAutoEqColumn = 6;
const int kOutputColumn = 14;

std::mutex g_instanceMutex;
MoravexConfigBuilder* g_instance = nullptr;

} // namespace

const std::string MoravexConfigBuilder::kOutCrossoverZq8 = "Out_CrossoverZq8";
const std::string MoravexConfigBuilder::kOutCrossoverIIR = "Out_CrossoverIIR";
const std::string MoravexConfigBuilder::kOutCrossoverFIR = "Out_CrossoverFIR";
const std::string MoravexConfigBuilder::kOutPeqOrmun = "Out_PEQ_Ormun";
const std::string MoravexConfigBuilder::kOutput = "Output";
const std::string MoravexConfigBuilder::kInputRouter = "InputRouter";

MoravexConfigBuilder::MoravexConfigBuilder()
    : m_columnLayout(Json::objectValue)
{
}

MoravexConfigBuilder& MoravexConfigBuilder::instance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance)
        g_instance = new MoravexConfigBuilder();
    return *g_instance;
}

void MoravexConfigBuilder::destroyInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

std::unique_lock<std::recursive_mutex> MoravexConfigBuilder::lockSession() const
{
    return std::unique_lock<std::recursive_mutex>(m_session);
}

// ---------------------------------------------------------------- templates

std::string MoravexConfigBuilder::templatesPath(const std::string& dataFolder)
{
    return dataFolder + "/xml/Objects/Moravex/MoravexConfigBuilderTemplates.json";
}

bool MoravexConfigBuilder::loadTemplates(const std::string& filePath, std::string* error)
{
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + filePath;
        return false;
    }
    Json::CharReaderBuilder reader;
    Json::Value parsed;
    std::string errs;
    if (!Json::parseFromStream(reader, in, &parsed, &errs)) {
        if (error)
            *error = errs;
        return false;
    }
    setTemplates(parsed);
    return true;
}

void MoravexConfigBuilder::setTemplates(const Json::Value& templates)
{
    auto session = lockSession();
    m_templates = templates;
}

void MoravexConfigBuilder::setBuildMode(const std::string& mode)
{
    auto session = lockSession();
    m_buildMode = mode;
}

std::string MoravexConfigBuilder::buildMode() const
{
    auto session = lockSession();
    return m_buildMode;
}

std::string MoravexConfigBuilder::lastFailure() const
{
    auto session = lockSession();
    return m_failure;
}

std::string MoravexConfigBuilder::lastError() const
{
    auto session = lockSession();
    return m_error;
}

bool MoravexConfigBuilder::copyTemplate(Json::Value& target, const std::string& itemType) const
{
    target = Json::Value(Json::objectValue);
    const Json::Value& tpl = field(m_templates, itemType);
    if (!tpl.isObject())
        return false;
    target = tpl;
    return true;
}

Json::Value MoravexConfigBuilder::defaultConfig() const
{
    const Json::Value& def = field(m_templates, ".default");
    return def.isObject() ? def : Json::Value();
}

int MoravexConfigBuilder::itemSpan(const Json::Value& item) const
{
    if (item.isNull())
        return 1;
    if (!item.isArray() || item.empty())
        return -1;
    const std::string type = item[0].isString() ? item[0].asString() : std::string();
    if (contains(type, "Mid_Mixer") || contains(type, "Mid_Router") || contains(type, "In_Mixer")
        || contains(type, "In_Router") || type == kOutput)
        return 1;
    if (type == kOutCrossoverZq8 || type == kOutCrossoverIIR || type == kOutCrossoverFIR) {
        int inputs = 0;
        int outputs = 0;
        itemCrossoverChannels(item, inputs, outputs);
        return outputs;
    }
    return element(item, 1).asInt();
}

bool MoravexConfigBuilder::setNumChans(Json::Value& object, int n)
{
    if (!field(field(object, "Attributes"), "NumChans").isNumeric())
        return false;
    object["Attributes"]["NumChans"] = n;
    return true;
}

std::string MoravexConfigBuilder::rowText(int row)
{
    return std::to_string(row);
}

bool MoravexConfigBuilder::applyNamePattern(Json::Value& object, std::string& name, int row) const
{
    if (!object.isObject() || !object.isMember(".builder"))
        return true;
    const Json::Value& pattern = field(object[".builder"], "NamePattern");
    if (!pattern.isString())
        return false;
    name = replaceAll(pattern.asString(), '#', rowText(row));
    object.removeMember(".builder");
    return true;
}

// ---------------------------------------------------------------- crossover code

const Json::Value& MoravexConfigBuilder::crossoverTypeTable(const std::string& type) const
{
    if (type == kOutCrossoverZq8)
        return field(m_templates, ".crossoverZq8Types");
    if (type == kOutCrossoverIIR)
        return field(m_templates, ".crossoverIIRTypes");
    if (type == kOutCrossoverFIR)
        return field(m_templates, ".crossoverFIRTypes");
    throw std::runtime_error("unsupported crossoverType");
}

const Json::Value& MoravexConfigBuilder::crossoverTypeEntry(const std::string& type, const std::string& variant) const
{
    const Json::Value& entry = field(crossoverTypeTable(type), variant);
    if (!entry.isArray())
        throw std::runtime_error("unsupported crossoverSecondaryType");
    return entry;
}

int MoravexConfigBuilder::crossoverVariantCode(const std::string& type, const std::string& variant) const
{
    static const std::vector<std::string> formats = {"", "Mono", "Stereo", "LCR"};
    static const std::vector<std::string> ways = {"", "Fullrange", "2-Way", "3-Way", "4-Way", "5-Way", "6-Way"};
    static const std::vector<std::string> subFormats = {"None", "Mono", "Stereo", "LCR", "Aux Fed"};

    const Json::Value& entry = crossoverTypeEntry(type, variant);
    const int d1 = wordIndex(element(entry, 0), formats);
    if (d1 < 1)
        return 0;
    const int d2 = countAfterPrefix(element(entry, 1), "Mains=");
    if (d2 < 1 || d2 > 6)
        return 0;
    const int d3 = wordIndex(element(entry, 2), ways);
    if (d3 < 1)
        return 0;
    const int d4 = wordIndex(element(entry, 3), subFormats);
    if (d4 < 0)
        return 0;
    const int d5 = countAfterPrefix(element(entry, 4), "Subs=");
    if (d5 < 0 || d5 > 3)
        return 0;
    return d1 * 10000 + d2 * 1000 + d3 * 100 + d4 * 10 + d5;
}

int MoravexConfigBuilder::crossoverCode(int mainFormat, int mainOutputs, int speakerMode, bool subInUse, bool auxFed,
                                        int subOutputs)
{
    static const int subFormatDigit[5] = {1, 1, 1, 2, 3};
    static const int subCountDigit[5] = {1, 2, 3, 2, 3};

    const int d1 = mainFormat + 1;
    const int d2 = mainFormat != 0 ? mainFormat + 1 : mainOutputs + 1;
    const int d3 = speakerMode + 1;
    int d4 = 0;
    int d5 = 0;
    if (subInUse) {
        // The sub tables have five entries; anything else names no code.
        if (subOutputs < 0 || subOutputs > 4)
            return 0;
        d4 = auxFed ? 4 : subFormatDigit[subOutputs];
        d5 = subCountDigit[subOutputs];
    }
    return d1 * 10000 + d2 * 1000 + d3 * 100 + d4 * 10 + d5;
}

std::string MoravexConfigBuilder::crossoverVariantForCode(const std::string& type, int code) const
{
    if (type != kOutCrossoverIIR)
        return std::string();
    // Searched afresh each time so a change of templates is always seen; the
    // last variant in key order wins, as a later one would replace an earlier.
    std::string found;
    const Json::Value& table = crossoverTypeTable(type);
    if (!table.isObject())
        return found;
    for (const std::string& variant : table.getMemberNames()) {
        try {
            if (crossoverVariantCode(type, variant) == code && code != 0)
                found = variant;
        } catch (const std::exception&) {
        }
    }
    return found;
}

bool MoravexConfigBuilder::availableCrossoverTypes(const Json::Value& /*config*/, const std::string& type,
                                                   int /*column*/, int row, std::vector<std::string>& out) const
{
    const int limit = 7 - row;
    out.clear();
    try {
        const Json::Value& table = crossoverTypeTable(type);
        std::map<int, std::string> kept;
        const bool ordered = type == kOutCrossoverIIR || type == kOutCrossoverZq8;
        int running = 0;
        if (table.isObject()) {
            for (const std::string& variant : table.getMemberNames()) {
                const int order = ordered ? crossoverOrder(type, variant) : running + 1;
                int inputs = 0;
                int outputs = 0;
                crossoverChannels(type, variant, inputs, outputs);
                if (outputs <= limit) {
                    kept[order] = variant;
                    ++running;
                }
            }
        }
        for (const auto& entry : kept)
            out.push_back(entry.second);
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

void MoravexConfigBuilder::crossoverTypeObject(const std::string& type, const std::string& variant, Json::Value& out)
{
    out = Json::Value(Json::objectValue);
    if (type == kOutCrossoverIIR)
        out[".type"] = "IIR " + variant;
    else if (type == kOutCrossoverZq8)
        out[".type"] = "Zq8 " + variant;
}

int MoravexConfigBuilder::crossoverOrder(const std::string& type, const std::string& variant) const
{
    Json::Value object;
    crossoverTypeObject(type, variant, object);
    const Json::Value n = nameEntry("n", object);
    return n.isNumeric() ? n.asInt() : 0;
}

// ---------------------------------------------------------------- crossover tables

bool MoravexConfigBuilder::makeZq8Crossover(Json::Value& object, std::string& name, int row,
                                            const std::string& typeName, int& outputs) const
{
    const bool copied = copyTemplate(object, kOutCrossoverZq8);
    const Json::Value& entry = field(field(m_templates, ".crossoverZq8Types"), typeName);
    if (!entry.isArray())
        return false;
    object[".info"] = typeName;
    object[".type"] = "Zq8 " + typeName;
    if (!applyNamePattern(object, name, row))
        return false;
    if (!field(object, "Attributes").isObject())
        return false;
    Json::Value& attributes = object["Attributes"];
    attributes["NumSlots"] = element(entry, 0);
    attributes["NumBands"] = element(entry, 1);
    attributes["MonoSub"] = element(entry, 2);
    outputs = element(entry, 0).asInt() * element(entry, 1).asInt() + element(entry, 2).asInt();
    return copied;
}

bool MoravexConfigBuilder::makeIirCrossover(Json::Value& object, std::string& name, int row,
                                            const std::string& typeName, int& outputs) const
{
    const bool copied = copyTemplate(object, kOutCrossoverIIR);
    const Json::Value& entry = field(field(m_templates, ".crossoverIIRTypes"), typeName);
    if (!entry.isArray())
        return false;
    object[".type"] = "IIR " + typeName;
    if (!applyNamePattern(object, name, row))
        return false;
    if (!field(object, "Attributes").isObject())
        return false;

    const int code = crossoverVariantCode(kOutCrossoverIIR, typeName);
    if (code == 0)
        return false; // an entry that does not read as a crossover makes no crossover
    const CrossoverDigits d = splitCode(code);
    const int F = d.format, M = d.mains, W = d.ways, S = d.subFormat, N = d.subs;
    const int cabByN = M > F;
    const int cabByBand = !(M > F);
    const int subByN = (S == 1 || S == 4) && (N == 2 || N == 3);
    const int subByFormat = N != 0 && subByN == 0;
    const int subSumMono = S == 1 && F > 1;
    const int subSumStereo = S == 2 && F > 2;
    const int subNoSum = S == F;
    const int auxSub = S == 4;
    const int cutMain = F == 1 && S > 0 && S != 4;
    const int cutSub = F > 1 && S > 0 && S != 4;

    // Entries the DSP cannot realise are refused rather than half-configured.
    const bool sumsOk = subNoSum == 0 || subByN != subByFormat;
    const bool cabsOk = cabByN != cabByBand;
    const bool oneSumOk = S == 0 || subSumMono + subSumStereo + subNoSum + auxSub == 1;
    if (!sumsOk || !cabsOk || !oneSumOk)
        return false;

    Json::Value& attributes = object["Attributes"];
    attributes["Format"] = F;
    attributes["NumMainCabinets"] = M;
    attributes["NumBands"] = W;
    attributes["SubFormat"] = S;
    attributes["NumSubCabinets"] = N;
    attributes["CabByN"] = cabByN;
    attributes["CabByBand"] = cabByBand;
    attributes["SubByN"] = subByN;
    attributes["SubByFormat"] = subByFormat;
    attributes["SubSumMono"] = subSumMono;
    attributes["SubSumStereo"] = subSumStereo;
    attributes["SubNoSum"] = subNoSum;
    attributes["AuxSub"] = auxSub;
    attributes["CutMain"] = cutMain;
    attributes["CutSub"] = cutSub;

    outputs = crossoverOutputs(d);
    object[".info"] = rowText(crossoverInputs(d)) + "x" + rowText(outputs);
    return copied;
}

void MoravexConfigBuilder::crossoverChannels(const std::string& itemType, const std::string& typeName, int& inputs,
                                             int& outputs) const
{
    if (itemType == kOutCrossoverZq8) {
        const Json::Value& entry = field(crossoverTypeTable(itemType), typeName);
        const int slots = element(entry, 0).asInt();
        inputs = slots;
        outputs = slots * element(entry, 1).asInt() + element(entry, 2).asInt();
        return;
    }
    if (itemType == kOutCrossoverIIR) {
        const int code = crossoverVariantCode(itemType, typeName);
        if (code == 0) {
            inputs = 0;
            outputs = 0;
            return;
        }
        const CrossoverDigits d = splitCode(code);
        inputs = crossoverInputs(d);
        outputs = crossoverOutputs(d);
        return;
    }
    if (itemType == kOutCrossoverFIR)
        return;
    throw SilentFailure();
}

void MoravexConfigBuilder::itemCrossoverChannels(const Json::Value& item, int& inputs, int& outputs) const
{
    inputs = 0;
    outputs = 0;
    crossoverChannels(element(item, 0).asString(), element(item, 1).asString(), inputs, outputs);
}

std::string MoravexConfigBuilder::autoEqCrossoverType(const std::string& iirTypeName)
{
    static const std::map<std::string, std::string> substitutes = {
        {"Mono Fullrange with Aux Fed Sub", "Mono Fullrange with Mono Sub"},
        {"Mono x2 Fullrange", "Stereo Fullrange"},
        {"Mono x2 Fullrange with Mono Sub", "Stereo Fullrange with Mono Sub"},
        {"Mono x2 Fullrange with Aux Fed Sub", "Stereo Fullrange with Mono Sub"},
        {"Stereo Fullrange with Aux Fed Sub", "Stereo Fullrange with Mono Sub"},
        {"Mono x2 Fullrange with Mono x2 Subs", "Stereo Fullrange with Stereo Subs"},
        {"Mono x2 Fullrange with Aux Fed Sub x2", "Stereo Fullrange with Stereo Subs"},
        {"Stereo Fullrange with Mono x2 Subs", "Stereo Fullrange with Stereo Subs"},
        {"Stereo Fullrange with Aux Fed Sub x2", "Stereo Fullrange with Stereo Subs"},
        {"Mono x3 Fullrange", "LCR Fullrange"},
        {"Mono x3 Fullrange with Mono Sub", "LCR Fullrange with Mono Sub"},
        {"Mono x3 Fullrange with Aux Fed Sub", "LCR Fullrange with Mono Sub"},
        {"LCR Fullrange with Aux Fed Sub", "LCR Fullrange with Mono Sub"},
        {"Mono x3 Fullrange with Mono x2 Subs", "LCR Fullrange with Stereo Subs"},
        {"Mono x3 Fullrange with Aux Fed Sub x2", "LCR Fullrange with Stereo Subs"},
        {"LCR Fullrange with Mono x2 Subs", "LCR Fullrange with Stereo Subs"},
        {"LCR Fullrange with Aux Fed Sub x2", "LCR Fullrange with Stereo Subs"},
        {"Mono x3 Fullrange with Mono x3 Subs", "LCR Fullrange with LCR Subs"},
        {"Mono x3 Fullrange with Aux Fed Sub x3", "LCR Fullrange with LCR Subs"},
        {"LCR Fullrange with Mono x3 Subs", "LCR Fullrange with LCR Subs"},
        {"LCR Fullrange with Aux Fed Sub x3", "LCR Fullrange with LCR Subs"},
        {"Mono 2-Way with Aux Fed Sub", "Mono 2-Way with Mono Sub"},
        {"Mono x2 2-Way", "Stereo 2-Way"},
        {"Mono x2 2-Way with Mono Sub", "Stereo 2-Way with Mono Sub"},
        {"Mono x2 2-Way with Aux Fed Sub", "Stereo 2-Way with Mono Sub"},
        {"Stereo 2-Way with Aux Fed Sub", "Stereo 2-Way with Mono Sub"},
        {"Mono x2 2-Way with Mono x2 Subs", "Stereo 2-Way with Stereo Subs"},
        {"Mono x2 2-Way with Aux Fed Sub x2", "Stereo 2-Way with Stereo Subs"},
        {"Stereo 2-Way with Mono x2 Subs", "Stereo 2-Way with Stereo Subs"},
        {"Stereo 2-Way with Aux Fed Sub x2", "Stereo 2-Way with Stereo Subs"},
        {"Mono x3 2-Way", "LCR 2-Way"},
        {"Mono 3-Way with Aux Fed Sub", "Mono 3-Way with Mono Sub"},
        {"Mono x2 3-Way", "Stereo 3-Way"},
    };
    const auto it = substitutes.find(iirTypeName);
    return it == substitutes.end() ? iirTypeName : it->second;
}

// ---------------------------------------------------------------- copy and paste

bool MoravexConfigBuilder::listContains(const Json::Value& list, const std::string& text)
{
    if (!list.isArray())
        return false;
    for (const Json::Value& item : list) {
        if (item.isString() && item.asString() == text)
            return true;
    }
    return false;
}

bool MoravexConfigBuilder::copyPasteCompatible(const std::string& typeA, const std::string& typeB) const
{
    if (typeA == typeB)
        return true;
    const Json::Value& groups = field(m_templates, ".copyPasteCompatibility");
    if (!groups.isArray())
        return false;
    for (const Json::Value& group : groups) {
        if (listContains(group, typeA) && listContains(group, typeB))
            return true;
    }
    return false;
}

Json::Value MoravexConfigBuilder::copyPasteTypeGroup(const std::string& itemType) const
{
    const Json::Value& groups = field(m_templates, ".copyPasteTypeCompatibility");
    if (!groups.isArray())
        return Json::Value();
    for (const Json::Value& group : groups) {
        if (listContains(group, itemType))
            return group;
    }
    return Json::Value();
}

// ---------------------------------------------------------------- the build

namespace {

// Fails a build with one of its own texts.
[[noreturn]] void failBuild(const char* text)
{
    throw std::runtime_error(text);
}

bool truncatesTo(const Json::Value& v, double wanted)
{
    return v.isNumeric() && std::trunc(v.asDouble()) == wanted;
}

bool isText(const Json::Value& v, const char* wanted)
{
    return v.isString() && v.asString() == wanted;
}

std::string styled(const Json::Value& v)
{
    Json::StyledWriter writer;
    return writer.write(v);
}

} // namespace

bool MoravexConfigBuilder::buildConfig(Json::Value& output, const Json::Value& config)
{
    auto session = lockSession();
    m_failure.clear();
    m_error.clear();
    try {
        if (!m_templates.isObject())
            failBuild("Templates do not exist.");
        if (!truncatesTo(field(m_templates, ".version"), 19))
            failBuild("Templates are wrong version.");
        if (!config.isObject())
            failBuild("Unexpected format for builder config.");
        if (!isText(field(config, "Format"), "BuilderConfig"))
            failBuild("Format must be BuilderConfig");
        if (!isText(field(config, "Device"), "Moravex"))
            failBuild("Device must be Moravex.");
        if (!truncatesTo(field(config, "Version"), 5))
            failBuild("Unsupported builder config version.");

        // Built aside so the caller may pass the same value as config and output.
        Json::Value built(Json::objectValue);
        addFixedObjects(built);
        layoutColumns(built, config);
        buildGridsDisplay(built["gridsDisplay"]);
        buildGridsOA(built["gridsOA"]);
        buildWires(built);
        if (!validateWires(built))
            failBuild("Wiring is invalid.");
        if (!validateGrids(built))
            failBuild("Grids are invalid.");
        built[".builderConfig"] = config;
        output.swap(built);
        return true;
    } catch (const std::bad_alloc&) {
        m_failure = "Unclassified failure.";
    } catch (const std::runtime_error& e) {
        m_failure = *e.what() ? e.what() : "Unclassified failure.";
    } catch (const Json::Exception& e) {
        m_failure = *e.what() ? e.what() : "Unclassified failure.";
    } catch (...) {
        m_failure = "Unclassified failure.";
    }
    output = Json::Value();
    return false;
}

// ---------------------------------------------------------------- column layout

namespace {

const char* const kMidColumns[] = {"Column_Mid_Mixer", "Column_Mid_AutoEQ", "Column_Mid_Insert"};

bool isMidColumn(const std::string& name)
{
    for (const char* mid : kMidColumns) {
        if (name == mid)
            return true;
    }
    return false;
}

// Shortest decimal text of a gain ("-120", "0", "-4.5"), whatever the locale.
std::string gainText(double gain)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, gain);
    return std::string(buffer, result.ptr);
}

Json::Value& objectMember(Json::Value& object, const char* key)
{
    Json::Value& member = object[key];
    if (!member.isObject())
        member = Json::Value(Json::objectValue);
    return member;
}

// No column has more than six rows; a longer span is malformed.
const int kMaxSpan = 6;

} // namespace

bool MoravexConfigBuilder::addFixedObjects(Json::Value& output) const
{
    static const char* const normal[] = {"SignalGenerator", "RTARouter", "RTA", "MidMeters"};
    static const char* const viraRi[] = {"FindChirpGain", "LevelAssist", "ViraRI", "AutoEQMixer"};
    static const char* const always[] = {"InputMeters",  "InputGains", "Meters123", "MetersABC",
                                         "OutputMeters", "Inputs1",    "Inputs2",   "Inputs3",
                                         "Outputs1",     "Outputs2",   "Outputs3"};
    for (const char* name : viraRiMode() ? viraRi : normal)
        addFixedObject(output, name);
    for (const char* name : always)
        addFixedObject(output, name);
    return true;
}

bool MoravexConfigBuilder::addFixedObject(Json::Value& output, const std::string& name) const
{
    Json::Value object;
    const bool copied = copyTemplate(object, name);
    object.removeMember(".builder");
    output[name] = object;
    return copied;
}

bool MoravexConfigBuilder::makeItemObject(Json::Value& object, std::string& name, const std::string& itemType, int row,
                                          int channels) const
{
    const bool copied = copyTemplate(object, itemType);
    if (!applyNamePattern(object, name, row))
        return false;
    if (channels > 0) {
        if (!field(object, "Attributes").isObject())
            return false;
        object["Attributes"]["NumChans"] = channels;
    }
    return copied;
}

bool MoravexConfigBuilder::makeMixer(Json::Value& object, std::string& name, const std::string& itemType, int row,
                                     int itemNumber) const
{
    if (!makeItemObject(object, name, itemType, row, 0))
        return false;
    int inputs = field(field(object, "Attributes"), "NumInputs").asInt();
    const bool mixer = contains(itemType, "Mixer");
    if (!mixer)
        inputs = 0;
    // Inputs 1 to 14 in the usual case; sized to the mixer so a larger one stays in bounds.
    std::vector<double> gains(static_cast<size_t>(std::max(14, inputs)), -120.0);
    if (inputs > 0)
        gains[static_cast<size_t>(inputs - 1)] = 0.0;
    if (mixer)
        gains[static_cast<size_t>((itemNumber - 1) % 3)] = 0.0;
    for (int i = 1; i <= inputs; ++i) {
        Json::Value& values = objectMember(object, "SVValues");
        values["Output_1_Input_" + std::to_string(i) + "_Gain"] = gainText(gains[static_cast<size_t>(i - 1)]);
    }
    return true;
}

bool MoravexConfigBuilder::layoutColumns(Json::Value& output, const Json::Value& config)
{
    m_columnLayout = Json::Value(Json::objectValue);
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray())
        return false;
    for (const Json::Value& items : columns) {
        if (!items.isArray() || items.empty() || !items[0].isString())
            return false;
        const std::string columnName = items[0].asString();
        if (viraRiMode() && isMidColumn(columnName))
            continue;
        Json::Value& layout = m_columnLayout[columnName];
        layout = Json::Value(Json::arrayValue);
        int row = 1;
        int itemNumber = 1;
        for (Json::ArrayIndex k = 1; k < items.size(); ++k, ++itemNumber) {
            const Json::Value& item = items[k];
            if (item.isNull()) {
                layout.append("EMPTY");
                ++row;
                continue;
            }
            if (!item.isArray() || item.empty() || !item[0].isString())
                return false;
            const std::string type = item[0].asString();
            Json::Value object;
            std::string name;
            // Items that make no named object with a class would leave the
            // configuration with nameless or classless objects: stop there.
            if (columnName == "Column_InputRouter") {
                if (!makeItemObject(object, name, kInputRouter, row, 0))
                    return false;
                const Json::Value& sources = element(itemAt(config, 0, 1), 1);
                Json::Value& attributes = objectMember(object, "Attributes");
                for (int slot = 1; slot <= 7; ++slot)
                    attributes["Slot" + std::to_string(slot) + "Source"] =
                        element(sources, static_cast<Json::ArrayIndex>(slot - 1));
                output[name] = object;
                row += 6;
            } else if (columnName == "Column_Output") {
                if (!makeItemObject(object, name, kOutput, row, 0))
                    return false;
                object[".info"] = rowText(row);
                objectMember(object, "Attributes")["OutputName"] = element(itemAt(config, kOutputColumn, row), 1);
                output[name] = object;
                layout.append(name);
                ++row;
            } else if (columnName == "Column_In_Mixer" || columnName == "Column_Mid_Mixer") {
                if (!makeMixer(object, name, type, row, itemNumber))
                    return false;
                output[name] = object;
                layout.append(name);
                ++row;
            } else {
                int span = 1;
                if (type == kOutCrossoverZq8 || type == kOutCrossoverIIR) {
                    if (!element(item, 1).isString())
                        return false;
                    std::string variant = item[1].asString();
                    bool made = false;
                    if (type == kOutCrossoverZq8) {
                        made = makeZq8Crossover(object, name, row, variant, span);
                    } else {
                        if (viraRiMode())
                            variant = autoEqCrossoverType(variant);
                        made = makeIirCrossover(object, name, row, variant, span);
                    }
                    if (!made)
                        return false;
                } else {
                    if (!element(item, 1).isNumeric())
                        return false;
                    span = item[1].asInt();
                    if (span < 0 || span > kMaxSpan)
                        return false;
                    if (!makeItemObject(object, name, type, row, span))
                        return false;
                    if (type == "In_Hwl")
                        objectMember(object, "Attributes")["ProcessDelay"] = 2 * itemNumber - 2;
                }
                output[name] = object;
                layout.append(name);
                for (int linked = 1; linked < span; ++linked)
                    layout.append("LINKED");
                row += span;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- wires and grids

const Json::Value& MoravexConfigBuilder::layoutList(const std::string& columnName) const
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& list = field(m_columnLayout, columnName);
    return list.isArray() ? list : empty;
}

bool MoravexConfigBuilder::addWire(Json::Value& wires, const std::string& source, int sourceOutput,
                                   const std::string& destination, int destinationInput)
{
    Json::Value from(Json::arrayValue);
    from.append(source);
    from.append(sourceOutput);
    Json::Value to(Json::arrayValue);
    to.append(destination);
    to.append(destinationInput);
    Json::Value wire(Json::arrayValue);
    wire.append(from);
    wire.append(to);
    wires.append(wire);
    return true;
}

void MoravexConfigBuilder::appendGridCell(Json::Value& row, const std::string& name)
{
    if (!row.isArray())
        row = Json::Value(Json::arrayValue);
    row.append(name);
}

void MoravexConfigBuilder::appendColumnRow(Json::Value& row, const Json::Value& layoutList, bool keepEmptyAndLinked)
{
    if (!row.isArray())
        row = Json::Value(Json::arrayValue);
    if (!layoutList.isArray())
        return;
    for (const Json::Value& cell : layoutList) {
        const std::string text = cell.asString();
        if (!keepEmptyAndLinked && (text == "EMPTY" || text == "LINKED"))
            continue;
        row.append(cell);
    }
}

namespace {

Json::Value grid(const std::string& name)
{
    Json::Value g(Json::objectValue);
    g["Name"] = name;
    g["Map"] = Json::Value(Json::arrayValue);
    return g;
}

Json::Value cells(std::initializer_list<const char*> names)
{
    Json::Value row(Json::arrayValue);
    for (const char* name : names)
        row.append(name);
    return row;
}

} // namespace

bool MoravexConfigBuilder::buildGridsDisplay(Json::Value& grids) const
{
    grids = Json::Value(Json::arrayValue);
    if (viraRiMode())
        return true;

    Json::Value in = grid("in");
    in["Map"].append(cells({"InputRouter"}));
    for (const char* column : {"Column_In_Mixer", "Column_In_Hwl", "Column_In_Insert1", "Column_In_Insert2"}) {
        Json::Value row;
        appendColumnRow(row, layoutList(column), true);
        in["Map"].append(row);
    }
    grids.append(in);

    Json::Value rta = grid("rta");
    rta["Map"].append(cells({"RTA"}));
    grids.append(rta);

    Json::Value out = grid("out");
    for (const char* column : {"Column_Mid_Mixer", "Column_Mid_AutoEQ", "Column_Mid_Insert", "Column_Out_Crossover",
                               "Column_Out_PEQ", "Column_Out_Limiter", "Column_Out_Delay", "Column_Output"}) {
        Json::Value row;
        appendColumnRow(row, layoutList(column), true);
        out["Map"].append(row);
    }
    grids.append(out);
    return true;
}

bool MoravexConfigBuilder::buildGridsOA(Json::Value& grids) const
{
    Json::Value oa = grid("POMap");
    Json::Value& map = oa["Map"];
    auto columnRow = [&](const char* column) {
        Json::Value row;
        appendColumnRow(row, layoutList(column), false);
        map.append(row);
    };

    map.append(cells({"InputRouter", "Output1", "Output2", "Output3", "Output4", "Output5", "Output6"}));
    if (viraRiMode())
        map.append(cells({"InputMeters", "Meters123", "MetersABC", "OutputMeters"}));
    else
        map.append(cells({"SignalGenerator", "RTARouter", "RTA", "InputMeters", "Meters123", "MetersABC", "MidMeters",
                          "OutputMeters"}));
    map.append(cells({"Inputs1"}));
    map.append(cells({"InputGains"}));
    for (const char* column : {"Column_In_Mixer", "Column_In_Hwl", "Column_In_Insert1", "Column_In_Insert2"})
        columnRow(column);
    map.append(cells({"Outputs1"}));
    map.append(cells({"Inputs2"}));
    if (viraRiMode()) {
        map.append(cells({"FindChirpGain", "LevelAssist", "ViraRI"}));
        map.append(cells({"AutoEQMixer"}));
    } else {
        for (const char* column : kMidColumns)
            columnRow(column);
    }
    map.append(cells({"Outputs2"}));
    map.append(cells({"Inputs3"}));
    columnRow("Column_Out_Crossover");
    columnRow("Column_Out_PEQ");
    for (const char* column : {"Column_Out_ZoneGain", "Column_Out_Gain"}) {
        if (!layoutList(column).empty())
            columnRow(column);
    }
    columnRow("Column_Out_Limiter");
    columnRow("Column_Out_Delay");
    map.append(cells({"Outputs3"}));

    grids = Json::Value(Json::arrayValue);
    grids.append(oa);
    return true;
}

bool MoravexConfigBuilder::buildWires(Json::Value& output) const
{
    Json::Value wires(Json::arrayValue);
    for (int k = 0; k <= 6; ++k)
        addWire(wires, "InputGains", k, "InputMeters", k);

    const Json::Value& inMixers = layoutList("Column_In_Mixer");
    for (Json::ArrayIndex i = 0; i < inMixers.size(); ++i) {
        if (inMixers[i].asString() != "EMPTY")
            addWire(wires, inMixers[i].asString(), 0, "Outputs1", static_cast<int>(i) + 3);
    }
    for (int k = 0; k <= 2; ++k)
        addWire(wires, "Inputs2", 3 + k, "Meters123", k);
    for (int k = 0; k <= 2; ++k)
        addWire(wires, "Inputs2", k, "MetersABC", k);

    if (!viraRiMode()) {
        for (int k = 0; k <= 14; ++k)
            addWire(wires, "Inputs2", k, "RTARouter", k);
        addWire(wires, "RTARouter", 0, "RTA", 0);
        addWire(wires, "SignalGenerator", 0, "Outputs2", 6);

        const Json::Value& midMixers = layoutList("Column_Mid_Mixer");
        for (const Json::Value& cell : midMixers) {
            const std::string name = cell.asString();
            if (name == "EMPTY")
                continue;
            const Json::Value& type = field(field(output, name), ".type");
            const std::string typeText = type.isString() ? type.asString() : std::string();
            int first = 0;
            int inputs = 0;
            if (typeText == "MidMixerABC" || typeText == "MidRouterABC") {
                first = 0;
                inputs = 4;
            } else if (typeText == "MidMixer123" || typeText == "MidRouter123") {
                first = 3;
                inputs = 4;
            } else if (typeText == "MidMixerInputs" || typeText == "FixedInputRoute") {
                first = 6;
                inputs = 8;
            } else {
                continue;
            }
            for (int k = 0; k <= inputs - 2; ++k)
                addWire(wires, "Inputs2", first + k, name, k);
            addWire(wires, "Inputs2", 13, name, inputs - 1);
        }
        for (Json::ArrayIndex i = 0; i < midMixers.size(); ++i) {
            if (midMixers[i].asString() != "EMPTY")
                addWire(wires, midMixers[i].asString(), 0, "MidMeters", static_cast<int>(i));
        }
    } else {
        addWire(wires, "Inputs2", 14, "FindChirpGain", 0);
        addWire(wires, "Inputs2", 14, "LevelAssist", 0);
        addWire(wires, "Inputs2", 14, "ViraRI", 0);
    }

    const Json::Value& delays = layoutList("Column_Out_Delay");
    int meter = 0;
    for (Json::ArrayIndex i = 0; i < delays.size(); ++i) {
        const std::string name = delays[i].asString();
        if (name == "EMPTY" || name == "LINKED")
            continue;
        int channels = 1;
        for (Json::ArrayIndex next = i + 1; next < delays.size() && delays[next].asString() == "LINKED"; ++next)
            ++channels;
        for (int k = 0; k < channels; ++k)
            addWire(wires, name, k, "OutputMeters", meter++);
    }

    for (int k = 0; k <= 7; ++k)
        addWire(wires, "Inputs1", k, "Outputs1", 8 + k);

    output["wires"] = wires;
    return true;
}

// ---------------------------------------------------------------- validation

bool MoravexConfigBuilder::validateWires(const Json::Value& output)
{
    if (!output.isObject()) {
        m_error += "expected config to be an object\n";
        return false;
    }
    const Json::Value& wires = field(output, "wires");
    if (!wires.isArray()) {
        m_error += "expected wires to be an array\n";
        return false;
    }
    for (const Json::Value& wire : wires) {
        auto fail = [&](const char* what) {
            m_error += styled(wire) + what;
            return false;
        };
        if (!wire.isArray())
            return fail(" expected array\n");
        if (wire.size() != 2)
            return fail(" expected array size=2\n");
        const Json::Value& src = wire[0];
        const Json::Value& dest = wire[1];
        if (!src.isArray())
            return fail(" expected array for src\n");
        if (!element(src, 0).isString())
            return fail(" expected string for src[0]\n");
        if (!element(src, 1).isNumeric())
            return fail(" expected number for src[1]\n");
        if (!dest.isArray())
            return fail(" expected array for dest\n");
        if (!element(dest, 0).isString())
            return fail(" expected string for dest[0]\n");
        if (!element(dest, 1).isNumeric())
            return fail(" expected number for dest[1]\n");
        const Json::Value& srcObject = field(output, src[0].asString());
        const Json::Value& destObject = field(output, dest[0].asString());
        if (!srcObject.isObject())
            return fail(" src PO not found\n");
        if (!destObject.isObject())
            return fail(" dest PO not found\n");
        const Json::Value& srcProperties = field(srcObject, "Properties");
        const Json::Value& destProperties = field(destObject, "Properties");
        if (!srcProperties.isObject())
            return fail(" src PO DSP not set\n");
        if (!destProperties.isObject())
            return fail(" dest PO DSP not set\n");
        const Json::Value& srcDsp = field(srcProperties, "DSP");
        const Json::Value& destDsp = field(destProperties, "DSP");
        if (!srcDsp.isString())
            return fail(" src PO DSP not set\n");
        if (!destDsp.isString())
            return fail(" dest PO DSP not set\n");
        if (srcDsp.asString() != destDsp.asString())
            return fail(" src and dest DSP don't match\n");
        if (srcDsp.asString().empty())
            return fail(" DSP is empty string\n");
    }
    return true;
}

bool MoravexConfigBuilder::validateGrids(const Json::Value& output)
{
    if (!output.isObject()) {
        m_error += "expected config to be an object\n";
        return false;
    }
    for (const std::string key : {"gridsOA", "gridsDisplay"}) {
        const Json::Value& grids = field(output, key);
        if (!grids.isArray()) {
            m_error += "expected " + key + " to be an array\n";
            return false;
        }
        for (const Json::Value& g : grids) {
            if (!g.isObject()) {
                m_error += "expected " + key + " to contain only objects\n";
                return false;
            }
            if (!field(g, "Name").isString()) {
                m_error += styled(g) + "expected " + key + "'s grids to have a 'Name'\n";
                return false;
            }
            const Json::Value& map = field(g, "Map");
            if (!map.isArray()) {
                m_error += styled(g) + "expected " + key + "'s grids to have a 'Map'\n";
                return false;
            }
            for (const Json::Value& row : map) {
                if (!row.isArray()) {
                    m_error += key + styled(g) + " expected array\n";
                    return false;
                }
                for (const Json::Value& cell : row) {
                    if (!cell.isString()) {
                        m_error += key + styled(g) + " expected string for grid item";
                        return false;
                    }
                    const std::string name = cell.asString();
                    if (name != "LINKED" && name != "EMPTY" && !field(output, name).isObject()) {
                        m_error += key + styled(g) + name + " po does not exist";
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- item lookup

namespace {

// Replaces elements [from, to) of an array with the given items.
void replaceRange(Json::Value& array, Json::ArrayIndex from, Json::ArrayIndex to, const std::vector<Json::Value>& with)
{
    Json::Value result(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < from && i < array.size(); ++i)
        result.append(array[i]);
    for (const Json::Value& item : with)
        result.append(item);
    for (Json::ArrayIndex i = to; i < array.size(); ++i)
        result.append(array[i]);
    array.swap(result);
}

bool isFixedColumn(int columnIndex)
{
    return columnIndex == 0 || columnIndex == 1 || columnIndex == 5 || columnIndex == 6 || columnIndex == 8
           || columnIndex == 14;
}

} // namespace

Json::Value& MoravexConfigBuilder::column(Json::Value& config, int columnIndex) const
{
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray() || columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw SilentFailure();
    return config["Columns"][columnIndex];
}

const Json::Value& MoravexConfigBuilder::column(const Json::Value& config, int columnIndex) const
{
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray() || columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw SilentFailure();
    return columns[columnIndex];
}

int MoravexConfigBuilder::findItemIndex(const Json::Value& config, int columnIndex, int row) const
{
    const Json::Value& columns = field(config, "Columns");
    if (!columns.isArray())
        throw std::runtime_error("columns is not an array");
    if (columnIndex < 0 || static_cast<Json::ArrayIndex>(columnIndex) >= columns.size())
        throw std::runtime_error("no item found at path");
    const Json::Value& items = columns[columnIndex];
    Json::ArrayIndex index = 1;
    int64_t startRow = 1; // wide: a hostile span must not overflow the walk
    while (startRow < row) {
        const int span = itemSpan(element(items, index));
        if (span < 0)
            throw std::runtime_error("bad item at path");
        startRow += span;
        ++index;
    }
    if (items.isArray() && index < items.size() && startRow == row)
        return static_cast<int>(index);
    throw std::runtime_error("no item found at path");
}

Json::Value& MoravexConfigBuilder::itemAt(Json::Value& config, int columnIndex, int row) const
{
    const int index = findItemIndex(config, columnIndex, row);
    return config["Columns"][columnIndex][index];
}

const Json::Value& MoravexConfigBuilder::itemAt(const Json::Value& config, int columnIndex, int row) const
{
    const int index = findItemIndex(config, columnIndex, row);
    return config["Columns"][columnIndex][index];
}

int MoravexConfigBuilder::itemRow(const Json::Value& config, int columnIndex, int itemIndex) const
{
    const Json::Value& items = column(config, columnIndex);
    int row = 1;
    for (int i = 1; i < itemIndex; ++i)
        row += itemSpan(element(items, static_cast<Json::ArrayIndex>(i)));
    return row;
}

std::string MoravexConfigBuilder::itemType(const Json::Value& config, int columnIndex, int row) const
{
    try {
        const Json::Value& type = element(itemAt(config, columnIndex, row), 0);
        return type.isString() ? type.asString() : std::string();
    } catch (...) {
        return std::string();
    }
}

std::string MoravexConfigBuilder::crossoverVariantAt(const Json::Value& config, int columnIndex, int row) const
{
    if (columnIndex != kCrossoverColumn)
        return std::string();
    try {
        const Json::Value& variant = element(itemAt(config, columnIndex, row), 1);
        return variant.isString() ? variant.asString() : std::string();
    } catch (...) {
        return std::string();
    }
}

bool MoravexConfigBuilder::isLinked(const Json::Value& config, int columnIndex, int row, int* span) const
{
    int found = 0;
    if (!isFixedColumn(columnIndex)) {
        try {
            found = itemSpan(itemAt(config, columnIndex, row));
        } catch (...) {
            found = 0;
        }
    }
    if (span)
        *span = found;
    return found > 1;
}

bool MoravexConfigBuilder::rowLimitHolds(int columnIndex, int row, int span)
{
    if (row < 1 || span < 1)
        return false;
    if (columnIndex >= 1 && columnIndex <= 4)
        return row + span < 5;
    if (columnIndex >= 5 && columnIndex <= 14)
        return row + span < 8;
    return false;
}

bool MoravexConfigBuilder::canLinkItems(const Json::Value& config, int columnIndex, int row, int span) const
{
    if (isFixedColumn(columnIndex) || !rowLimitHolds(columnIndex, row, span))
        return false;
    try {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        const Json::Value& items = column(config, columnIndex);
        bool sameType = true;
        int covered = 0;
        for (Json::ArrayIndex i = first; covered < span; ++i) {
            if (i >= items.size() || items[i].isNull())
                return false;
            if (element(items[i], 0) != element(items[first], 0))
                sameType = false;
            const int itemRows = itemSpan(items[i]);
            if (itemRows < 0)
                return false;
            covered += itemRows;
        }
        return columnIndex == kOutputEqColumn || sameType;
    } catch (...) {
        return false;
    }
}

bool MoravexConfigBuilder::linkItems(Json::Value& config, int columnIndex, int row, int span, bool protectAutoEq) const
{
    if (span <= 0 || (columnIndex == kAutoEqColumn && protectAutoEq))
        return false;
    if (columnIndex == 0 || columnIndex == kOutputColumn || columnIndex == 1 || columnIndex == 5)
        return false;
    if (columnIndex == kCrossoverColumn)
        return mergeCrossovers(config, row, span);
    if (!rowLimitHolds(columnIndex, row, span))
        return false;
    try {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        Json::Value& items = column(config, columnIndex);
        Json::Value linked = items[first];
        if (!linked.isArray())
            return false;
        linked[1] = span;
        bool sameType = true;
        int covered = 0;
        int lastRows = 0;
        Json::ArrayIndex i = first;
        for (; covered < span; ++i) {
            if (i >= items.size() || items[i].isNull())
                return false;
            if (element(items[i], 0) != element(items[first], 0))
                sameType = false;
            lastRows = itemSpan(items[i]);
            if (lastRows < 0)
                return false;
            covered += lastRows;
        }
        if (columnIndex == kOutputEqColumn)
            linked[0] = kOutPeqOrmun;
        else if (!sameType)
            return false;
        if (covered == span) {
            replaceRange(items, first, i, {linked});
            return true;
        }
        // The last item reaches past the wanted end: split it, then try again.
        if (!unlinkItem(config, columnIndex, row + covered - lastRows, protectAutoEq))
            return false;
        return linkItems(config, columnIndex, row, span, protectAutoEq);
    } catch (...) {
        return false;
    }
}

bool MoravexConfigBuilder::mergeCrossovers(Json::Value& config, int row, int span) const
{
    try {
        const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(findItemIndex(config, kCrossoverColumn, row));
        Json::Value& items = column(config, kCrossoverColumn);
        Json::Value merged = items[first];
        if (!merged.isArray())
            return false;
        merged[1] = span;
        int sum = 0;
        Json::ArrayIndex i = first;
        for (; sum < span; ++i) {
            if (i >= items.size())
                return false;
            int inputs = 0;
            int outputs = 0;
            itemCrossoverChannels(items[i], inputs, outputs);
            sum += outputs;
        }
        replaceRange(items, first, i, {merged});
        return true;
    } catch (...) {
        return false;
    }
}

bool MoravexConfigBuilder::unlinkItem(Json::Value& config, int columnIndex, int row, bool protectAutoEq) const
{
    if (columnIndex == kAutoEqColumn && protectAutoEq)
        return false;
    if (columnIndex == kCrossoverColumn)
        return splitCrossover(config, row);
    try {
        findItemIndex(config, columnIndex, row);
    } catch (...) {
        // No item starts here: split the one whose span covers the row, but
        // report that the asked-for item was not split.
        for (int above = row - 1; above >= 1; --above) {
            try {
                findItemIndex(config, columnIndex, above);
            } catch (...) {
                continue;
            }
            splitItem(config, columnIndex, above);
            break;
        }
        return false;
    }
    return splitItem(config, columnIndex, row);
}

bool MoravexConfigBuilder::splitItem(Json::Value& config, int columnIndex, int row) const
{
    try {
        const Json::ArrayIndex index = static_cast<Json::ArrayIndex>(findItemIndex(config, columnIndex, row));
        Json::Value& items = column(config, columnIndex);
        const int span = itemSpan(items[index]);
        if (span <= 1)
            return false;
        Json::Value piece = items[index];
        piece[1] = 1;
        if (columnIndex == kOutputEqColumn)
            piece[0] = kOutPeqOrmun;
        replaceRange(items, index, index + 1, std::vector<Json::Value>(static_cast<size_t>(span), piece));
        return true;
    } catch (...) {
        return false;
    }
}

bool MoravexConfigBuilder::splitCrossover(Json::Value& config, int row) const
{
    try {
        const Json::ArrayIndex index = static_cast<Json::ArrayIndex>(findItemIndex(config, kCrossoverColumn, row));
        Json::Value& items = column(config, kCrossoverColumn);
        int inputs = 0;
        int outputs = 0;
        itemCrossoverChannels(items[index], inputs, outputs);
        if (outputs <= 1)
            return false;
        Json::Value single(Json::arrayValue);
        single.append(kOutCrossoverIIR);
        single.append("Mono Fullrange");
        replaceRange(items, index, index + 1, std::vector<Json::Value>(static_cast<size_t>(outputs), single));
        for (int r = row; r < row + outputs; ++r)
            setOutputName(config, r, defaultOutputName(r));
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- input router

int MoravexConfigBuilder::inputSource(const Json::Value& config, int input) const
{
    if (input < 1 || input > 7)
        return -1;
    const Json::Value& router = itemAt(config, 0, 1);
    return element(element(router, 1), static_cast<Json::ArrayIndex>(input - 1)).asInt();
}

void MoravexConfigBuilder::setInputSource(Json::Value& config, int input, int source) const
{
    if (input < 1 || input > 7 || source < 0 || source > 14)
        return;
    Json::Value& router = itemAt(config, 0, 1);
    if (!element(router, 1).isArray() || router[1].size() < static_cast<Json::ArrayIndex>(input))
        return;
    router[1][input - 1] = source;
}

std::string MoravexConfigBuilder::sourceName(int source) const
{
    const std::string key = "Source" + std::to_string(source + 1) + "Name";
    const Json::Value& name = field(field(field(m_templates, kInputRouter), "Attributes"), key);
    return name.isString() ? name.asString() : std::string();
}

std::string MoravexConfigBuilder::inputSourceName(const Json::Value& config, int input) const
{
    if (input < 1 || input > 7)
        return std::string();
    try {
        return sourceName(inputSource(config, input));
    } catch (...) {
        return "InputSlot" + std::to_string(input);
    }
}

std::vector<int> MoravexConfigBuilder::inputRouterSwapOptions(const Json::Value& config, int input,
                                                              bool excludeUsed) const
{
    std::vector<int> options = {input - 1, 7, 8, 9, 10, 11, 12, 13, 14};
    if (!excludeUsed)
        return options;
    for (int other = 1; other <= 7; ++other) {
        if (other == input)
            continue;
        const int used = inputSource(config, other);
        for (auto it = options.begin(); it != options.end(); ++it) {
            if (*it == used) {
                options.erase(it);
                break;
            }
        }
    }
    return options;
}

// ---------------------------------------------------------------- names

namespace {

void replaceFirst(std::string& text, char what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, 1, with);
}

// Text of a scalar placeholder value; "ERROR" when it does not read as text.
std::string placeholderText(const Json::Value& value)
{
    if (value.isNull())
        return std::string();
    if (value.isString() || value.isNumeric() || value.isBool())
        return value.asString();
    return "ERROR";
}

std::vector<std::string> stringElements(const Json::Value& list)
{
    std::vector<std::string> out;
    if (!list.isArray())
        return out;
    for (const Json::Value& item : list) {
        if (item.isString())
            out.push_back(item.asString());
    }
    return out;
}

} // namespace

void MoravexConfigBuilder::setNameVariant(const std::string& key)
{
    auto session = lockSession();
    m_nameVariant = key;
}

void MoravexConfigBuilder::setNamesBuilderConfig(const Json::Value& config)
{
    auto session = lockSession();
    m_namesConfig = config;
}

Json::Value MoravexConfigBuilder::nameEntry(const std::string& form, const Json::Value& object) const
{
    const Json::Value& type = field(object, ".type");
    if (!type.isString())
        return Json::Value();
    const Json::Value& entry = field(field(m_templates, ".names"), type.asString());
    if (!entry.isObject())
        return Json::Value();
    Json::Value result = field(entry, form);
    const Json::Value& override = field(entry, m_nameVariant);
    if (override.isObject() && !field(override, form).isNull())
        result = field(override, form);
    return result;
}

std::string MoravexConfigBuilder::objectName(const std::string& form, const Json::Value& object) const
{
    const Json::Value value = nameEntry(form, object);
    if (!value.isString())
        return std::string();
    std::string text = value.asString();
    const std::string info = placeholderText(field(object, ".info"));
    if (text.find('#') != std::string::npos)
        replaceFirst(text, '#', info);

    const std::string type = field(object, ".type").asString();
    if (text.find('*') == std::string::npos)
        return text;
    if (type == "OutputName") {
        const Json::Value& outputName = field(field(object, "Attributes"), "OutputName");
        replaceFirst(text, '*', outputName.isNull() ? std::string("ERROR") : placeholderText(outputName));
    } else if (type == "FixedInputRoute") {
        const int input = info.empty() ? -1 : info[0] - '0';
        if (form == "long") {
            if (m_namesConfig.isNull())
                return std::string();
            replaceFirst(text, '*', inputSourceName(m_namesConfig, input));
        } else if (form == "short") {
            replaceFirst(text, '*', info.substr(0, 1));
        }
    }
    return text;
}

std::string MoravexConfigBuilder::longName(const Json::Value& object) const
{
    return objectName("long", object);
}

std::string MoravexConfigBuilder::shortName(const Json::Value& object) const
{
    return objectName("short", object);
}

void MoravexConfigBuilder::displayNames(std::vector<std::string>& out, const std::vector<std::string>& itemTypes) const
{
    out.clear();
    for (const std::string& type : itemTypes) {
        const std::string name = longName(field(m_templates, type));
        out.push_back(name.empty() ? type : name);
    }
}

std::string MoravexConfigBuilder::crossoverLabel(const Json::Value& object, bool keepStars) const
{
    std::string label = objectName("xover", object);
    if (!keepStars)
        label = replaceAll(label, '*', std::string());
    return label;
}

void MoravexConfigBuilder::crossoverTypeLabels(const std::string& type, std::vector<std::string>& out,
                                               const std::vector<std::string>& variants) const
{
    if (type != kOutCrossoverIIR) {
        out = variants;
        return;
    }
    out.clear();
    for (const std::string& variant : variants) {
        Json::Value object;
        crossoverTypeObject(type, variant, object);
        out.push_back(crossoverLabel(object, false));
    }
}

std::string MoravexConfigBuilder::wizardCrossoverLabel(int code, const std::string& mainSpeaker,
                                                       const std::string& subSpeaker) const
{
    const std::string variant = crossoverVariantForCode(kOutCrossoverIIR, code);
    if (variant.empty())
        return std::string();
    Json::Value object;
    crossoverTypeObject(kOutCrossoverIIR, variant, object);
    std::string label = crossoverLabel(object, true);
    replaceFirst(label, '*', " " + mainSpeaker);
    replaceFirst(label, '*', " " + subSpeaker);
    return label;
}

std::string MoravexConfigBuilder::crossoverImage(const std::string& type, const std::string& variant) const
{
    Json::Value object;
    crossoverTypeObject(type, variant, object);
    return objectName("imgCC", object);
}

std::string MoravexConfigBuilder::crossoverSpeakerImage(const std::string& type, const std::string& variant) const
{
    Json::Value object;
    crossoverTypeObject(type, variant, object);
    return objectName("imgSS", object);
}

std::string MoravexConfigBuilder::crossoverBandName(const Json::Value& object, int band) const
{
    const Json::Value bands = nameEntry("bands", object);
    if (!bands.isArray() || band < 1 || static_cast<Json::ArrayIndex>(band) > bands.size())
        return std::string();
    const Json::Value& name = bands[band - 1];
    return name.isString() ? name.asString() : std::string();
}

std::string MoravexConfigBuilder::variantBandName(const std::string& type, const std::string& variant, int band) const
{
    Json::Value object;
    crossoverTypeObject(type, variant, object);
    return crossoverBandName(object, band);
}

std::string MoravexConfigBuilder::crossoverOutputName(const std::string& type, const std::string& variant,
                                                      int output) const
{
    if (type != kOutCrossoverIIR)
        return std::string();
    const Json::Value& outputs = field(field(field(m_templates, ".names"), "IIR " + variant), "outputs");
    if (!outputs.isArray() || output < 1 || static_cast<Json::ArrayIndex>(output) > outputs.size())
        return std::string();
    const Json::Value& name = outputs[output - 1];
    return name.isString() ? name.asString() : std::string();
}

void MoravexConfigBuilder::recommendedOutputNames(std::vector<std::string>& out) const
{
    out = stringElements(field(m_templates, ".recommendedOutputNames"));
}

void MoravexConfigBuilder::recommendedInputNames(std::vector<std::string>& out) const
{
    out = stringElements(field(m_templates, ".recommendedInputNames"));
}

std::string MoravexConfigBuilder::defaultOutputName(int row)
{
    return "Output " + rowText(row);
}

std::string MoravexConfigBuilder::outputName(const Json::Value& config, int row) const
{
    if (row < 1 || row > 6)
        return std::string();
    const Json::Value& item = itemAt(config, kOutputColumn, row);
    if (!item.isArray())
        return std::string();
    const Json::Value& name = element(item, 1);
    return name.isString() ? name.asString() : std::string();
}

void MoravexConfigBuilder::setOutputName(Json::Value& config, int row, const std::string& name) const
{
    if (row < 1 || row > 6)
        return;
    Json::Value& item = itemAt(config, kOutputColumn, row);
    Json::Value output(Json::arrayValue);
    output.append(kOutput);
    output.append(name);
    item = output;
}
