/*
 * Reads and writes state variables of the node's "Settings" object through one raw pointer and two
 * ids that find() caches. find() has to succeed first: the readers and writers go through
 * object(), which throws while the pointer is null, and forget() returns to that state. Variables
 * other than the two cached ones are looked up by name on each call.
 */
#include "config/NodeSettings.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "common/MoravexCommand.h"
#include "config/PresetStore.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"

#include <cstdlib>

void NodeSettings::find(Kst::Node& node)
{
    forget();
    const Kst::InternalAddress internal;
    try {
        Kst::OxaObject* settings = node.getNodeVD()->getObjectByName("Settings", internal, true);
        const Kst::UWord loadedId = settings->getSvId("LoadedPresetID", internal, true);
        const Kst::UWord modifiedId = settings->getSvId("PresetIsModified", internal, true);
        // Assigned only after all three lookups succeeded, so a failed find() leaves everything
        // forgotten instead of half set.
        m_object = settings;
        m_loadedIdId = loadedId;
        m_modifiedId = modifiedId;
    } catch (const Kst::KstException&) {
        throw Kst::KstException("the node has no settings object with the preset state");
    }
}

void NodeSettings::forget()
{
    m_object = nullptr;
    m_modifiedId = 0;
    m_loadedIdId = 0;
}

Kst::OxaObject& NodeSettings::object()
{
    if (!m_object)
        throw Kst::KstException("the configuration object has no settings object");
    return *m_object;
}

// Answers false instead of throwing while nothing is found. The owner is compared too, since an id
// is looked up within one object and may recur in another.
bool NodeSettings::isModifiedFlag(Kst::SVBase& sv) const
{
    return m_object && sv.getOwner() == m_object && sv.getId() == m_modifiedId;
}

std::string NodeSettings::text(const char* name)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& settings = object();
    return settings.getSv(settings.getSvId(name, internal, true), internal)
        ->getValueString(internal, Kst::ControlLawStringFormat(6, 0), false);
}

void NodeSettings::setText(const char* name, const std::string& text)
{
    const Kst::InternalAddress internal;
    Kst::OxaObject& settings = object();
    settings.getSv(settings.getSvId(name, internal, true), internal)
        ->setValueString(Kst::OxaString(text), internal, true);
}

std::string NodeSettings::loadedPresetId()
{
    const Kst::InternalAddress internal;
    return object().getSv(m_loadedIdId, internal)->getValueString(internal, Kst::ControlLawStringFormat(6, 0), false);
}

void NodeSettings::setPresetIsModified(bool modified)
{
    object().setSvValue<Kst::ULong>(m_modifiedId, modified ? 1 : 0, Kst::InternalAddress());
}

bool NodeSettings::isPresetModified()
{
    const Kst::InternalAddress internal;
    return object().getSv(m_modifiedId, internal)->getValueUnits(internal, false) != 0.0;
}

bool NodeSettings::isInRecallList(unsigned long number)
{
    if (number > PresetStore::MaxPreset)
        return false;
    const Kst::InternalAddress internal;
    Kst::OxaObject& settings = object();
    const Kst::UWord listId = settings.getSvId("PresetRecallList", internal, true);
    const double value = settings.getSv(listId, internal)->getValueUnits(internal, false);
    // The stored value is one less than the highest preset offered: 9 gives a count of 10, so 10
    // is in and 11 is out. A stored 25 gives 26, and then every number up to MaxPreset is in.
    const unsigned long count = static_cast<unsigned long>(value) + 1;
    return count > 25 || number <= count;
}

bool NodeSettings::isInRecallList(const std::string& text)
{
    // atol reads the leading digits and gives 0 for text without any, so "12a" is checked as 12.
    // The sign is tested before the cast, which would wrap a negative number to a huge one.
    const long number = std::atol(text.c_str());
    return number >= 0 && isInRecallList(static_cast<unsigned long>(number));
}

// Name and id travel in one JSON text and one write, so a reader cannot see the new name with an
// old id.
void NodeSettings::notifyPresetName(const std::string& name, const std::string& id)
{
    // The writer orders members by name, so "name" comes first.
    Json::Value notice(Json::objectValue);
    notice["name"] = name;
    notice["presetID"] = id;
    std::string text;
    writeJsonText(notice, text, true);
    const Kst::InternalAddress internal;
    Kst::OxaObject& settings = object();
    settings.setSvValue<Kst::OxaString>(settings.getSvId("PresetNameChange", internal, true), Kst::OxaString(text),
                                        internal);
}
