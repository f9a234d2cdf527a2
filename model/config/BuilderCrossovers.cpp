/*
 * Translates crossover variants between template table entries, five-digit codes, channel counts
 * and the attributes of a crossover object. The five words of an IIR entry become the digits
 * format, mains, ways, sub format and subs, which Digits splits again for makeIirCrossover and
 * crossoverChannels. Zq8 variants need no code and are computed from three numbers in their entry.
 * Table lookups throw BuilderFailure for an unknown type, and the methods that go through many
 * variants run such calls under BuilderFailure::orFallback.
 */
#include "config/BuilderCrossovers.h"

#include "config/BuilderFailure.h"
#include "config/BuilderItemTypes.h"
#include "config/BuilderJson.h"
#include "config/BuilderTemplates.h"

#include <map>

using BuilderJson::element;
using BuilderJson::field;

namespace {

// A one-digit count after a fixed prefix ("Mains=2"); -1 when the word does not read.
int countAfterPrefix(const Json::Value& word, const std::string& prefix)
{
    if (!word.isString())
        return -1;
    const std::string text = word.asString();
    if (text.size() != prefix.size() + 1 || text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // "Mains=2" gives 2. A last character that is no digit gives a number outside 0 to 9, which
    // the callers' range checks turn away.
    return text.back() - '0';
}

// The position found serves as a digit of the code, so the order of the callers' word lists must
// not change. A value that is no string, or an unlisted word, gives -1.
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

} // namespace

// Splits by decimal place: 23421 gives format 2, mains 3, ways 4, sub format 2 and subs 1. Code 0
// gives five zeros.
BuilderCrossovers::Digits BuilderCrossovers::Digits::of(int code)
{
    Digits d;
    d.format = code / 10000 % 10;
    d.mains = code / 1000 % 10;
    d.ways = code / 100 % 10;
    d.subFormat = code / 10 % 10;
    d.subs = code % 10;
    return d;
}

const Json::Value& BuilderCrossovers::crossoverTypeTable(const std::string& type) const
{
    if (type == BuilderItemTypes::kOutCrossoverZq8)
        return m_templates.table(".crossoverZq8Types");
    if (type == BuilderItemTypes::kOutCrossoverIIR)
        return m_templates.table(".crossoverIIRTypes");
    if (type == BuilderItemTypes::kOutCrossoverFIR)
        return m_templates.table(".crossoverFIRTypes");
    throw BuilderFailure("unsupported crossoverType");
}

const Json::Value& BuilderCrossovers::crossoverTypeEntry(const std::string& type, const std::string& variant) const
{
    const Json::Value& entry = field(crossoverTypeTable(type), variant);
    // Throwing here lets callers read the entry's elements without checking for an array again.
    if (!entry.isArray())
        throw BuilderFailure("unsupported crossoverSecondaryType");
    return entry;
}

// The words "Stereo", "Mains=2", "3-Way", "Mono", "Subs=1" give 22311. A word that does not read
// gives 0, which no valid entry can yield since its first digit is at least 1; a variant without
// an array entry throws instead.
int BuilderCrossovers::crossoverVariantCode(const std::string& type, const std::string& variant) const
{
    static const std::vector<std::string> formats = {"", "Mono", "Stereo", "LCR"};
    static const std::vector<std::string> ways = {"", "Fullrange", "2-Way", "3-Way", "4-Way", "5-Way", "6-Way"};
    static const std::vector<std::string> subFormats = {"None", "Mono", "Stereo", "LCR", "Aux Fed"};

    const Json::Value& entry = crossoverTypeEntry(type, variant);
    const int d1 = wordIndex(element(entry, 0), formats);
    // Position 0 is only a filler that makes the digits start at 1, so an empty word is refused
    // like an unknown one.
    if (d1 < 1)
        return 0;
    const int d2 = countAfterPrefix(element(entry, 1), "Mains=");
    if (d2 < 1 || d2 > 6)
        return 0;
    const int d3 = wordIndex(element(entry, 2), ways);
    if (d3 < 1)
        return 0;
    const int d4 = wordIndex(element(entry, 3), subFormats);
    // Here position 0 is the word "None", a valid choice, so only -1 is refused.
    if (d4 < 0)
        return 0;
    const int d5 = countAfterPrefix(element(entry, 4), "Subs=");
    if (d5 < 0 || d5 > 3)
        return 0;
    return d1 * 10000 + d2 * 1000 + d3 * 100 + d4 * 10 + d5;
}

// Builds the same digits from zero-based settings. Main format 0 with main outputs 1, speaker mode
// 0 and a sub in use, not aux fed, with sub outputs 3 gives 12122.
int BuilderCrossovers::crossoverCode(int mainFormat, int mainOutputs, int speakerMode, bool subInUse, bool auxFed,
                                     int subOutputs)
{
    // Both tables are indexed by subOutputs: 0 to 2 stand for one to three mono subs, 3 for a
    // stereo pair and 4 for LCR.
    static const int subFormatDigit[5] = {1, 1, 1, 2, 3};
    static const int subCountDigit[5] = {1, 2, 3, 2, 3};

    const int d1 = mainFormat + 1;
    // Only a mono main format leaves the number of cabinets open; for the others it equals the
    // format digit, so mainOutputs is ignored.
    const int d2 = mainFormat != 0 ? mainFormat + 1 : mainOutputs + 1;
    const int d3 = speakerMode + 1;
    int d4 = 0;
    int d5 = 0;
    if (subInUse) {
        // The sub tables have five entries; anything else names no code.
        if (subOutputs < 0 || subOutputs > 4)
            return 0;
        // An aux feed replaces the format digit only; the number of subs still comes from the
        // table.
        d4 = auxFed ? 4 : subFormatDigit[subOutputs];
        d5 = subCountDigit[subOutputs];
    }
    return d1 * 10000 + d2 * 1000 + d3 * 100 + d4 * 10 + d5;
}

std::string BuilderCrossovers::crossoverVariantForCode(const std::string& type, int code) const
{
    if (type != BuilderItemTypes::kOutCrossoverIIR)
        return std::string();
    // Searched afresh each time so a change of templates is always seen; the
    // last variant in key order wins, as a later one would replace an earlier.
    std::string found;
    const Json::Value& table = crossoverTypeTable(type);
    if (!table.isObject())
        return found;
    for (const std::string& variant : table.getMemberNames()) {
        // A variant that fails or does not read counts as 0, and code 0 is never matched, so such
        // entries cannot be found.
        const int variantCode = BuilderFailure::orFallback(0, [&] { return crossoverVariantCode(type, variant); });
        if (variantCode == code && code != 0)
            found = variant;
    }
    return found;
}

// Lists the variants whose outputs fit from the given row on: row 0 allows up to 7 outputs, row 3
// up to 4. A failure on one variant gives false and an empty list, not a partial one.
bool BuilderCrossovers::availableCrossoverTypes(const std::string& type, int row, std::vector<std::string>& out) const
{
    const int limit = 7 - row;
    out.clear();
    const bool listed = BuilderFailure::orFallback(false, [&] {
        const Json::Value& table = crossoverTypeTable(type);
        std::map<int, std::string> kept;
        const bool ordered = type == BuilderItemTypes::kOutCrossoverIIR || type == BuilderItemTypes::kOutCrossoverZq8;
        int running = 0;
        if (table.isObject()) {
            for (const std::string& variant : table.getMemberNames()) {
                // IIR and Zq8 variants are sorted by the number from the templates; FIR ones are
                // numbered as they are kept, which leaves them in key order.
                const int order = ordered ? crossoverOrder(type, variant) : running + 1;
                int inputs = 0;
                int outputs = 0;
                // For FIR this leaves outputs at 0, so those variants pass for any row up to 7.
                crossoverChannels(type, variant, inputs, outputs);
                if (outputs <= limit) {
                    // The order is the key, so of two variants with the same number only the later
                    // one stays.
                    kept[order] = variant;
                    ++running;
                }
            }
        }
        for (const auto& entry : kept)
            out.push_back(entry.second);
        return true;
    });
    if (!listed)
        out.clear();
    return listed;
}

// Makes just enough of an object for a name lookup. A type other than IIR and Zq8 gets no ".type".
void BuilderCrossovers::crossoverTypeObject(const std::string& type, const std::string& variant, Json::Value& out)
{
    out = Json::Value(Json::objectValue);
    if (type == BuilderItemTypes::kOutCrossoverIIR)
        out[".type"] = "IIR " + variant;
    else if (type == BuilderItemTypes::kOutCrossoverZq8)
        out[".type"] = "Zq8 " + variant;
}

int BuilderCrossovers::crossoverOrder(const std::string& type, const std::string& variant) const
{
    Json::Value object;
    crossoverTypeObject(type, variant, object);
    const Json::Value n = m_templates.nameEntry("n", object);
    // A variant without a numeric "n" sorts as 0.
    return n.isNumeric() ? n.asInt() : 0;
}

bool BuilderCrossovers::makeZq8Crossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                                         int& outputs) const
{
    // A failed copy does not stop the work: the object is still filled in, and the failure is
    // reported by the return value at the end.
    const bool copied = m_templates.copyTemplate(object, BuilderItemTypes::kOutCrossoverZq8);
    const Json::Value& entry = field(m_templates.table(".crossoverZq8Types"), typeName);
    if (!entry.isArray())
        return false;
    object[".info"] = typeName;
    object[".type"] = "Zq8 " + typeName;
    if (!BuilderTemplates::applyNamePattern(object, name, row))
        return false;
    // Checked through field first, because the non-const object["Attributes"] would create a
    // missing member.
    if (!field(object, "Attributes").isObject())
        return false;
    Json::Value& attributes = object["Attributes"];
    attributes["NumSlots"] = element(entry, 0);
    attributes["NumBands"] = element(entry, 1);
    attributes["MonoSub"] = element(entry, 2);
    // Each slot has one output per band, and the sub adds its own: 2 slots, 3 bands and 1 sub make
    // 7. On an earlier return outputs keeps the caller's value.
    outputs = element(entry, 0).asInt() * element(entry, 1).asInt() + element(entry, 2).asInt();
    return copied;
}

bool BuilderCrossovers::makeIirCrossover(Json::Value& object, std::string& name, int row, const std::string& typeName,
                                         int& outputs) const
{
    const bool copied = m_templates.copyTemplate(object, BuilderItemTypes::kOutCrossoverIIR);
    const Json::Value& entry = field(m_templates.table(".crossoverIIRTypes"), typeName);
    if (!entry.isArray())
        return false;
    object[".type"] = "IIR " + typeName;
    if (!BuilderTemplates::applyNamePattern(object, name, row))
        return false;
    if (!field(object, "Attributes").isObject())
        return false;

    const int code = crossoverVariantCode(BuilderItemTypes::kOutCrossoverIIR, typeName);
    if (code == 0)
        return false; // an entry that does not read as a crossover makes no crossover
    const Digits d = Digits::of(code);
    const int F = d.format, M = d.mains, W = d.ways, S = d.subFormat, N = d.subs;
    // More cabinets than the format has channels are told apart by number: Mono with "Mains=2"
    // sets CabByN, Stereo with "Mains=2" sets CabByBand.
    const int cabByN = M > F;
    const int cabByBand = !(M > F);
    // Two or three mono or aux fed subs go by number; other entries with subs go by format, such
    // as a single mono sub or a stereo pair.
    const int subByN = (S == 1 || S == 4) && (N == 2 || N == 3);
    const int subByFormat = N != 0 && subByN == 0;
    // LCR mains with a mono sub set SubSumMono, LCR with stereo subs SubSumStereo, and equal
    // formats SubNoSum. An aux fed sub sets only AuxSub.
    const int subSumMono = S == 1 && F > 1;
    const int subSumStereo = S == 2 && F > 2;
    const int subNoSum = S == F;
    const int auxSub = S == 4;
    // A sub that is not aux fed sets CutMain with mono mains and CutSub with wider ones.
    const int cutMain = F == 1 && S > 0 && S != 4;
    const int cutSub = F > 1 && S > 0 && S != 4;

    // Entries the DSP cannot realise are refused rather than half-configured.
    const bool sumsOk = subNoSum == 0 || subByN != subByFormat;
    const bool cabsOk = cabByN != cabByBand;
    // With a sub format, exactly one of the four flags must be set. Mono mains with stereo subs
    // set none and are refused.
    const bool oneSumOk = S == 0 || subSumMono + subSumStereo + subNoSum + auxSub == 1;
    // Matching formats without subs, such as Stereo, Stereo and "Subs=0", fail sumsOk, since
    // neither SubByN nor SubByFormat is set.
    if (!sumsOk || !cabsOk || !oneSumOk)
        return false;

    // Written only after all checks, so a refused entry leaves the template's attributes as they
    // were, though ".type" is already set by then.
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

    outputs = d.outputs();
    // Inputs come first: "2x5" is two in and five out.
    object[".info"] = std::to_string(d.inputs()) + "x" + std::to_string(outputs);
    return copied;
}

// Zq8 counts follow the same sum as makeZq8Crossover, and IIR counts come from the code's digits.
// Other types than the three throw.
void BuilderCrossovers::crossoverChannels(const std::string& itemType, const std::string& typeName, int& inputs,
                                          int& outputs) const
{
    if (itemType == BuilderItemTypes::kOutCrossoverZq8) {
        const Json::Value& entry = field(crossoverTypeTable(itemType), typeName);
        const int slots = element(entry, 0).asInt();
        inputs = slots;
        outputs = slots * element(entry, 1).asInt() + element(entry, 2).asInt();
        return;
    }
    if (itemType == BuilderItemTypes::kOutCrossoverIIR) {
        const int code = crossoverVariantCode(itemType, typeName);
        const Digits d = Digits::of(code);
        inputs = d.inputs();
        outputs = d.outputs();
        return;
    }
    // Both counts stay as the caller passed them, so callers have to set them beforehand.
    if (itemType == BuilderItemTypes::kOutCrossoverFIR)
        return;
    throw BuilderFailure();
}

// The item's first element is its type and the second its variant. Zeroing first makes an FIR item
// report 0 and 0.
void BuilderCrossovers::itemCrossoverChannels(const Json::Value& item, int& inputs, int& outputs) const
{
    inputs = 0;
    outputs = 0;
    crossoverChannels(element(item, 0).asString(), element(item, 1).asString(), inputs, outputs);
}
// Numbered cabinets become the format of the same width ("Mono x2" to Stereo, "Mono x3" to LCR),
// and aux fed or numbered subs become the Mono, Stereo or LCR subs of the same count. No
// replacement is itself a key, so one lookup gives the final name.
std::string BuilderCrossovers::autoEqCrossoverType(const std::string& iirTypeName)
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
    // A name without an entry, such as "Stereo Fullrange", comes back unchanged.
    return it == substitutes.end() ? iirTypeName : it->second;
}
