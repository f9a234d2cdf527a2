/*
 * Stands in for the top of an object tree and turns what reaches it into text lines a test can
 * compare. Changes arriving from objects below are first handed to the root's own notify
 * functions, unless the root itself is the source, and are then written through record() to one or
 * two logs. Validation and lock queries take the same upward route but leave no line.
 */
#pragma once

#include "objects/OxaObject.h"

#include <ostream>
#include <string>
#include <vector>

namespace KstTest {

// The root of a test object tree: object id 0, its own parent and child,
// ending every upward chain the way a virtual device does. What would go on
// to the node is recorded in nodeLog (and in a shared log when one is set).
class FakeVD : public Kst::OxaObject
{
public:
    FakeVD(Kst::UByte vdId, const Kst::OxaString& name, Kst::UWord nodeAddress = 0)
        : Kst::OxaObject(0, 1110, name, nullptr)
        , m_vdId(vdId)
        , m_nodeAddress(nodeAddress)
    {
        // Both calls stay in the constructor body, where m_vdId and m_nodeAddress are already set
        // and virtual calls reach this class's overrides, fillAddress() among them.
        addSelfAsChild();
        updateAddress();
    }

    // The escaped literal is two backslashes, so a root named Dev writes \\Dev.
    void writePath(std::ostream& stream) override { stream << "\\\\" << getName(); }

    void fillAddress(Kst::NetObjectAddress& address) override
    {
        address.setNodeAddress(m_nodeAddress);
        address.setObjectAddress(Kst::LocalObjectAddress(m_vdId, 0));
    }

    Kst::Device* getDevice() override { return nullptr; }

    // Like a virtual device, the script context chain ends here.
    Kst::ScriptVariableContext* getParentContext() override { return nullptr; }

    void onChildAdded(Kst::OxaObject*) override {}
    // Keeps the id rather than the pointer, so the list stays readable after the child is gone. It
    // ignores the recording flag.
    void onChildRemoved(Kst::OxaObject* child) override { removed.push_back(child->getId()); }
    void onChildIdChanged(Kst::ULong, Kst::ULong) override {}
    void onChildRenamed(const Kst::OxaString&, const Kst::OxaString&) override {}

    void onChildSvChange(Kst::OxaObject* object, Kst::SVBase* sv, bool changed,
                         const Kst::GlobalAddress& source) override
    {
        // A change of the root's own value skips the notification but still gets its line below.
        // Notifying comes first, so lines that listeners add to a shared log precede the node's.
        if (object != this)
            notifySvChanged(object, sv, changed, source);
        record("node svChange " + std::to_string(object->getId()));
    }

    void validateChildSvChange(Kst::OxaObject* object, Kst::SVBase* sv, Kst::OxaValue& value,
                               const Kst::GlobalAddress& requester) override
    {
        if (object != this)
            notifyValidateSv(object, sv, value, requester);
    }

    bool isChildSvLocked(Kst::OxaObject* object, Kst::SVBase* sv, const Kst::GlobalAddress& requester) override
    {
        return queryGenericLocks(object, sv, requester);
    }

    void onChildSvAttributeChange(Kst::OxaObject* object, Kst::SVBase* sv, Kst::UWord code,
                                  const Kst::GlobalAddress& requester) override
    {
        if (object != this)
            notifySvAttributeChanged(object, sv, code, requester);
        record("node svAttribute " + std::to_string(code));
    }

    void onChildAttributeChange(Kst::OxaObject* object, Kst::UWord attributeId, Kst::AttributeBase* attribute,
                                const Kst::GlobalAddress& requester) override
    {
        if (object != this)
            notifyAttributeChanged(object, attribute, requester);
        // The id appears only in the log line; the notification above carries the attribute
        // itself.
        record("node attribute " + std::to_string(attributeId));
    }

    void onChildObjectEvent(Kst::OxaObject* object, Kst::ULong first, Kst::ULong second) override
    {
        if (object != this)
            notifyObjectEvent(object, first, second);
        record("node event");
    }

    void onChildCallbackEnabled(Kst::OxaObject* object, Kst::ObjectCallback*, bool enabled) override
    {
        record("node callback " + std::to_string(object->getId()) + (enabled ? " on" : " off"));
    }

    void parameterChanged(Kst::OxaObject* object, Kst::ULong daId, Kst::ULong parameterId, const Kst::DAParameterIndex&,
                          Kst::DAParameterBase*) override
    {
        // For object 5, daId 2 and parameterId 3 the line is "node parameter 5 2 3"; index and
        // parameter are left out.
        record("node parameter " + std::to_string(object->getId()) + " " + std::to_string(daId) + " "
               + std::to_string(parameterId));
    }

    void record(const std::string& line)
    {
        // Switching recording off silences both logs at once, while notifications go on as before.
        if (!recording)
            return;
        nodeLog.push_back(line);
        if (sharedLog)
            sharedLog->push_back(line);
    }

    bool recording = true;
    std::vector<std::string> nodeLog;
    // Not owned: the vector must outlive its use here, or be set back to null first. Several roots
    // sharing one vector show their lines in call order.
    std::vector<std::string>* sharedLog = nullptr;
    std::vector<Kst::ULong> removed;

private:
    Kst::UByte m_vdId;
    Kst::UWord m_nodeAddress;
};

} // namespace KstTest
