/*
 * Applies to the live objects what ConfigCarryOver computes from the old and new configuration
 * documents. Feedback suppression is a pair of steps: holdHwlOff() edits the snapshot before it is
 * applied, and its returned record must be kept for restoreHwl() afterwards. The linked settings
 * and crossover defaults are pasted through SettingsTexts into objects of the "Preset" device.
 */
#include "config/SettingsCarryOver.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "config/ConfigCarryOver.h"
#include "config/ConfigNode.h"
#include "config/MoravexConfigBuilder.h"
#include "config/SettingsTexts.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

#include <iostream>

SettingsCarryOver::SettingsCarryOver(Kst::OxaObject& config, SettingsTexts& texts)
    : m_config(config)
    , m_texts(texts)
{
}

Json::Value SettingsCarryOver::holdHwlOff(const Json::Value& oldConfig, Json::Value& snapshot)
{
    Json::Value held;
    ConfigCarryOver::makeListOfHwlOnOff(oldConfig, snapshot, held);
    return held;
}

void SettingsCarryOver::restoreHwl(const Json::Value& newConfig, Json::Value& snapshot, const Json::Value& held)
{
    const Json::Value states = ConfigCarryOver::hwlOnOffStates(newConfig, snapshot, held);
    // Anything but an object means there is no state to set.
    if (!states.isObject())
        return;
    const Kst::InternalAddress internal;
    try {
        // The lookups and the set below use the internal address as requester, not that of a
        // remote user.
        Kst::VD* presetVd = configNode(m_config).getVDByName("Preset", internal, true);
        for (const std::string& object : states.getMemberNames()) {
            if (!states[object].isString())
                continue;
            Kst::OxaObject* found = presetVd->getObjectByName(Kst::OxaString(object), internal, true);
            found->getSv(found->getSvId("Hwl", internal, true), internal)
                ->setValueString(Kst::OxaString(states[object].asString()), internal, true);
        }
    } catch (const Kst::KstException&) {
        // The try encloses the whole loop, so the first object that throws ends it; those set
        // before keep their new state.
        std::cout << "Failed in _processListOfHwlOnOff()" << std::endl;
    }
}

void SettingsCarryOver::applyLinkedObjectSettings(const Json::Value& snapshot, const Json::Value& list)
{
    if (!list.isObject())
        return;
    for (const std::string& linked : list.getMemberNames()) {
        // A linked object missing from the snapshot reads as null here and is skipped below.
        const Json::Value& texts = snapshot["Preset"][linked];
        if (!texts.isObject() || !list[linked].isArray())
            continue;
        // One source object can feed several targets: a list entry {"A": ["B", "C"]} pastes A's
        // texts into B and then into C.
        for (const Json::Value& object : list[linked])
            if (object.isString())
                m_texts.paste(texts, "Preset", object.asString());
    }
}

void SettingsCarryOver::applyCrossoverDefaults(const Json::Value& oldConfig, const Json::Value& newConfig)
{
    const Json::Value defaults =
        ConfigCarryOver(MoravexConfigBuilder::instance()).crossoverDefaults(oldConfig, newConfig);
    for (const std::string& object : defaults.getMemberNames())
        m_texts.paste(defaults[object], "Preset", object);
}
