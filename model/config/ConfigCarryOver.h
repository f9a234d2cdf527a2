#pragma once

#include <json/json.h>

#include <string>

class MoravexConfigBuilder;

// Settings that must survive a change of configuration, worked out on the
// JSON documents alone: which objects take over a linked item's rows, the
// crossover defaults of IIR crossovers whose variant changed and the on/off
// states of the feedback-suppression objects. The configuration object does
// the pasting.
class ConfigCarryOver
{
public:
    explicit ConfigCarryOver(const MoravexConfigBuilder& builder);

    // The item type's NamePattern with "#" replaced by the row digit.
    static std::string nameFromPattern(const std::string& pattern, int row);
    // The name the builder gives the object of an item type at a row;
    // throws when the templates lack the type.
    std::string objectName(const std::string& itemType, int row) const;

    // {linked object: [the names its other rows would have had]}; null when
    // the configuration cannot be read.
    Json::Value listLinkedObjects(const Json::Value& oldConfig) const;
    // {object name: settings texts} for each IIR crossover row whose type or
    // variant changed; rows that cannot be worked out are left out.
    Json::Value crossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig) const;
    // The kind of ".crossoverIIRDefaults" for a five-digit crossover code;
    // empty when none fits.
    static std::string crossoverDefaultsKind(int code);

    // Records "Hwl1".."Hwl3" of the old configuration and switches them off
    // in the snapshot.
    static void makeListOfHwlOnOff(const Json::Value& oldConfig, Json::Value& snapshot, Json::Value& list);
    // {object name: on/off text} for the new configuration's feedback-
    // suppression objects, also written into the snapshot; null when there
    // is nothing to give back.
    static Json::Value hwlOnOffStates(const Json::Value& newConfig, Json::Value& snapshot, const Json::Value& list);

private:
    const MoravexConfigBuilder& m_builder;
};
