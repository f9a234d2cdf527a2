/*
 * Translates the builder's JSON into a device design: a child object per grid cell and the wires
 * between them. The grid is an array of columns, each an array of object names that lead to
 * entries in the built configuration. build walks it column by column, adds each object and wires
 * its inputs to outputs that findSourceChannel finds further left; explicit wires from the JSON
 * follow. A wire must join two objects with the same DSP text. The free functions at the end check
 * a finished design for unknown classes and empty the preset virtual device.
 */
#include "config/PresetChainDesign.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "config/PresetChain.h"
#include "objects/Node.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "objects/Wire.h"
#include "parsers/DesignObjectInstance.h"
#include "parsers/DesignVDInstance.h"
#include "parsers/DeviceDesign.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const char* const DSPInputClass = "DSPInput";
const char* const DSPOutputClass = "DSPOutput";

// An attribute as a count: numbers as they are, texts read as numbers.
int attributeInt(const Json::Value& attributes, const char* name)
{
    const Json::Value& value = attributes[name];
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isNumeric()) {
        const double number = value.asDouble();
        // Checked before the cast, since converting a double beyond the range of int is undefined.
        // Fractions are cut, so 2.9 becomes 2.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(number);
    }
    if (value.isString()) {
        try {
            return std::stoi(value.asString());
        } catch (const std::logic_error&) {
            // No number, or one beyond an int.
            return 0;
        }
    }
    return 0;
}

bool has(const Json::Value& attributes, const char* name)
{
    return attributes.isMember(name);
}

// An unknown name gives 0 instead of an exception, so the layout goes on; checkClassesKnown
// examines the ids of the finished design.
Kst::UWord classIdOf(const std::string& className)
{
    try {
        return Kst::OxaObjectFactory::classIdFromName(Kst::OxaString(className));
    } catch (const Kst::KstException&) {
        return 0;
    }
}

// Properties, Attributes and SVValues are each optional. Their values pass through valueText, so
// numbers and booleans arrive as text.
Kst::OxaObjectSettings objectSettings(const Json::Value& entry)
{
    Kst::OxaObjectSettings settings;
    const auto each = [&](const char* member, const auto& take) {
        const Json::Value& values = entry[member];
        if (!values.isObject())
            return;
        for (const std::string& name : values.getMemberNames())
            take(Kst::OxaString(name), Kst::OxaValue(Kst::OxaString(PresetChainDesign::valueText(values[name]))));
    };
    each("Properties",
         [&](const Kst::OxaString& name, const Kst::OxaValue& value) { settings.setProperty(name, value); });
    each("Attributes",
         [&](const Kst::OxaString& name, const Kst::OxaValue& value) { settings.setAttributeValue(name, value); });
    each("SVValues", [&](const Kst::OxaString& name, const Kst::OxaValue& value) { settings.setSvValue(name, value); });
    return settings;
}

std::string textOf(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

const Json::Value& entryOf(const Json::Value& built, const std::string& name)
{
    // One null value, made on first use and never freed, so the returned reference stays valid.
    // Member lookups in it give null again, which lets callers chain lookups for unknown names.
    static const Json::Value* const none = new Json::Value();
    return built.isObject() && built.isMember(name) ? built[name] : *none;
}

} // namespace

PresetChainDesign::PresetChainDesign(const Json::Value& built, const Json::Value& gridMap)
    : m_built(built)
    , m_map(gridMap)
{
}

// jsoncpp calls a real without a fraction integral, so 2.0 becomes "2", while 2.5 goes through
// asString. Unsigned is tried first to keep values above the signed 64-bit range. Null, arrays and
// objects give an empty text.
std::string PresetChainDesign::valueText(const Json::Value& value)
{
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    if (value.isIntegral())
        return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    if (value.isString() || value.isNumeric())
        return value.asString();
    return std::string();
}

// The first of NumSlots, NumInputs and NumChans that is present decides, and 1 stands when none
// is. Format or AuxSub overrides them with their sum: Format 5 and AuxSub 1 give 6 even beside
// NumChans 2. Without an attributes object the count is 0, and build wires nothing to the object.
int PresetChainDesign::inputChannelCount(const Json::Value& attributes)
{
    if (!attributes.isObject())
        return 0;
    int count = 1;
    if (has(attributes, "NumSlots"))
        count = attributeInt(attributes, "NumSlots");
    else if (has(attributes, "NumInputs"))
        count = attributeInt(attributes, "NumInputs");
    else if (has(attributes, "NumChans"))
        count = attributeInt(attributes, "NumChans");
    if (has(attributes, "Format") || has(attributes, "AuxSub"))
        count = attributeInt(attributes, "Format") + attributeInt(attributes, "AuxSub");
    return count;
}

int PresetChainDesign::outputChannelCount(const Json::Value& attributes)
{
    if (!attributes.isObject())
        return 0;
    int count = 1;
    if (has(attributes, "NumOutputs"))
        count = attributeInt(attributes, "NumOutputs");
    else if (has(attributes, "NumChans"))
        count = attributeInt(attributes, "NumChans");
    // Slot and cabinet attributes replace the plain count. NumBands 2, NumSlots 3 and MonoSub 1
    // give 2 * 3 + 1 = 7; without slots, NumBands 2, NumMainCabinets 4 and NumSubCabinets 2 give 2
    // * 4 + 2 = 10.
    if (has(attributes, "NumSlots") || has(attributes, "NumMainCabinets") || has(attributes, "NumSubCabinets")
        || has(attributes, "MonoSub")) {
        const int bands = attributeInt(attributes, "NumBands");
        const int slots = attributeInt(attributes, "NumSlots");
        count = slots != 0
                    ? bands * slots + attributeInt(attributes, "MonoSub")
                    : bands * attributeInt(attributes, "NumMainCabinets") + attributeInt(attributes, "NumSubCabinets");
    }
    return count;
}

void PresetChainDesign::gridObjectInfo(const Json::Value& built, const Json::Value& gridMap, Json::ArrayIndex column,
                                       Json::ArrayIndex row, std::string& className, std::string& objectName,
                                       int& outputCount)
{
    objectName = textOf(gridMap[column][row]);
    const Json::Value& entry = entryOf(built, objectName);
    className = textOf(entry["ClassName"]);
    outputCount = outputChannelCount(entry["Attributes"]);
}

// On entry channel counts through the outputs of the whole column, top row first; on success it is
// the port on sourceName. With objects of 2 and 4 outputs, channel 3 falls in 2 to 5 and becomes
// port 1 of the second. When a column has too few outputs, the search moves left with the same
// channel number, and column keeps the place reached, even on failure.
bool PresetChainDesign::findSourceChannel(const Json::Value& built, const Json::Value& gridMap, std::string& sourceName,
                                          int& column, int& channel)
{
    while (column >= 0 && column < static_cast<int>(gridMap.size()) && gridMap[column].isArray()) {
        const Json::Value& cells = gridMap[column];
        long long first = 0;
        std::string lastClass;
        for (Json::ArrayIndex row = 0; row < cells.size(); ++row) {
            std::string className;
            std::string objectName;
            int outputs = 0;
            gridObjectInfo(built, gridMap, static_cast<Json::ArrayIndex>(column), row, className, objectName, outputs);
            if (outputs > 0 && channel >= first && channel < first + outputs) {
                sourceName = objectName;
                channel = static_cast<int>(channel - first);
                return true;
            }
            first += outputs > 0 ? outputs : 0;
            lastClass = className;
        }
        // A column whose last object is a DSPInput bounds the chain, so the search goes no further
        // left.
        if (column == 0 || lastClass == DSPInputClass)
            return false;
        --column;
    }
    return false;
}

bool PresetChainDesign::getObjectProperty(const Json::Value& built, const std::string& object,
                                          const std::string& property, std::string& value)
{
    const Json::Value& properties = entryOf(built, object)["Properties"];
    if (!properties.isObject() || !properties.isMember(property))
        return false;
    value = valueText(properties[property]);
    return true;
}

// DSPs are compared as texts, so 1 matches "1". result is overwritten on failure and untouched on
// success.
bool PresetChainDesign::checkSameDsp(const Json::Value& built, const std::string& source,
                                     const std::string& destination, Json::Value& result)
{
    std::string sourceDsp;
    std::string destinationDsp;
    if (!getObjectProperty(built, source, "DSP", sourceDsp)) {
        result = "Reconfig Wiring Failed: " + source + " is not a DSP object";
        return false;
    }
    if (!getObjectProperty(built, destination, "DSP", destinationDsp)) {
        result = "Reconfig Wiring Failed: " + destination + " is not a DSP object";
        return false;
    }
    if (sourceDsp != destinationDsp) {
        result = "Reconfig Wiring Failed: Cannot connect " + source + " in " + sourceDsp + " to " + destination + " in "
                 + destinationDsp;
        return false;
    }
    return true;
}

bool PresetChainDesign::build(Kst::DeviceDesign& design, std::string& failure) const
{
    Kst::DesignVDInstance& vd = design.addInstance(PresetChain::PresetVdId, PresetChain::PresetVdClassId,
                                                   Kst::OxaString("Preset"), Kst::OxaObjectSettings());
    Json::Value result;
    // Automatic and explicit wires both pass here, so neither can cross DSPs. The first refusal
    // ends build and leaves the design half filled, not fit for use.
    const auto wire = [&](const std::string& source, int sourcePort, const std::string& destination,
                          int destinationPort) {
        if (!checkSameDsp(m_built, source, destination, result)) {
            failure = result.asString();
            return false;
        }
        vd.addWire(Kst::Wire(Kst::OxaString(source), static_cast<Kst::ULong>(sourcePort), true,
                             Kst::OxaString(destination), static_cast<Kst::ULong>(destinationPort), false));
        return true;
    };

    bool inChain = false;
    int objectId = 0;
    Json::ArrayIndex previousColumnSize = 0;
    for (Json::ArrayIndex column = 0; column < m_map.size(); ++column) {
        const Json::Value& cells = m_map[column];
        if (!cells.isArray())
            continue;
        int channelCounter = 0;
        for (Json::ArrayIndex row = 0; row < cells.size(); ++row) {
            const std::string name = textOf(cells[row]);
            const Json::Value& entry = entryOf(m_built, name);
            const std::string className = textOf(entry["ClassName"]);
            // Ids run 10, 20, 30 and so on in column order across the whole grid.
            objectId += 10;
            vd.addChild(objectId, classIdOf(className), Kst::OxaString(name), objectSettings(entry));

            const Json::Value& attributes = entry["Attributes"];
            const int inputs = inputChannelCount(attributes);
            const Json::Value& autoWire = entry["AutoWire"];
            // Only an explicit false in AutoWire turns wiring off. Such an object takes no
            // channels either, so the next one in the column starts where it would have started.
            if (inChain && inputs > 0 && !(autoWire.isBool() && !autoWire.asBool())) {
                // Set once per object: findSourceChannel may move searchColumn left, and later
                // inputs go on from there, while searchChannel is set anew from the counter for
                // each input.
                int searchColumn = static_cast<int>(column) - 1;
                int searchChannel = channelCounter;
                for (int input = 0; input < inputs; ++input) {
                    std::string source;
                    if (findSourceChannel(m_built, m_map, source, searchColumn, searchChannel)) {
                        // An output object is fed only from the column directly to its left; a
                        // source further back ends its automatic wiring.
                        if (className == DSPOutputClass && searchColumn < static_cast<int>(column) - 1)
                            break;
                        if (!wire(source, searchChannel, name, input))
                            return false;
                    }
                    // Advances even when no source was found, so the remaining inputs keep their
                    // channel numbers.
                    ++channelCounter;
                    searchChannel = channelCounter;
                }
                // After a column with a single object, an object with fewer outputs than inputs
                // gives its channels back. Two such objects with 2 inputs and 1 output each
                // therefore both take channels 0 and 1.
                if (previousColumnSize == 1 && outputChannelCount(attributes) < inputs)
                    channelCounter = 0;
            }
            // The flag changes only after the object is handled: the DSPInput that opens the chain
            // gets no automatic wires, and the DSPOutput that closes it still does.
            if (!inChain && className == DSPInputClass)
                inChain = true;
            if (inChain && className == DSPOutputClass)
                inChain = false;
        }
        previousColumnSize = cells.size();
    }

    const Json::Value& wires = m_built["wires"];
    if (wires.isArray()) {
        for (const Json::Value& element : wires) {
            // A wire reads [["source", port], ["destination", port]]. Entries of another shape are
            // passed over without failing the build.
            if (!element.isArray() || element.size() < 2 || !element[0].isArray() || !element[1].isArray())
                continue;
            const Json::Value& from = element[0];
            const Json::Value& to = element[1];
            if (!from[0].isString() || !to[0].isString() || !from[1].isIntegral() || !to[1].isIntegral())
                continue;
            if (!wire(from[0].asString(), from[1].asInt(), to[0].asString(), to[1].asInt()))
                return false;
        }
    }
    return true;
}

// Stops at the first unknown class and names the child in the exception.
void checkClassesKnown(const Kst::DeviceDesign& design)
{
    for (const Kst::DesignVDInstance& vd : design.getInstances()) {
        for (const Kst::DesignObjectInstance& object : vd.getChildren()) {
            const auto classId = static_cast<Kst::UWord>(object.getClassId());
            if (Kst::OxaObjectFactory::getStructure(classId))
                continue;
            Kst::BadProcessingObjectTypeException failure(classId);
            failure.addContext(std::string("Failed on child: ") + object.getName());
            throw failure;
        }
    }
}

void clearPresetVd(Kst::Node& node)
{
    const Kst::InternalAddress internal;
    if (!node.hasVD(PresetChain::PresetVdId, internal))
        return;
    Kst::VD* vd = node.getVD(PresetChain::PresetVdId, internal);
    Kst::OxaObject::ObjectList objects;
    // The list is taken first, so the loop does not walk the device's children while removing
    // them. The virtual device itself is left out should it be listed, and one rebuild follows the
    // removals.
    vd->listObjects(objects, internal);
    for (const auto& object : objects) {
        if (object.first != 0 && object.second != vd)
            vd->removeChild(object.first);
    }
    vd->rebuild();
}
