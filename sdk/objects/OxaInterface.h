/*
 * Gives a console one entry point to the device model in which everything is named by address, id
 * or name and every caller is identified by a requester address. A typical path looks up a child,
 * SV, attribute or device abstraction by name, keeps the address it gets back, and passes that
 * address to the later reads and writes. Apart from getDevice and getMoraeTable, results come back
 * as values, so a caller holds no pointer into the object tree. The private helpers do the shared
 * first step of resolving an address and checking rights before an operation acts.
 */
#pragma once

#include "abstractions/DAParameterIndex.h"
#include "addresses/GlobalAddress.h"
#include "addresses/LocalAttributeAddress.h"
#include "addresses/LocalDAAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "addresses/LocalSVAddress.h"
#include "objects/MoraeTable.h"
#include "objects/OxaInterfaceDebugAssertion.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

#include <vector>

namespace Kst {

// Pointers and references are the only uses of these types below, so a declaration is enough.
// MoraeTable and the hook need their full headers: one for its nested LocalAction, the other
// because a hook is held by value.
class AttributeBase;
class ControlLawStringFormat;
class Device;
class Node;
class ObjectCallback;
class OxaObject;
class SVBase;

// The door through which a console reaches a device model. Every operation
// runs the debug hook, resolves what it names with the caller's rights (a
// hidden VD, object or SV fails exactly like a missing one) and acts on it.
// Every change of an SV needs the caller's write right on it, every change
// of node-level state the write right on VD 0.
class OxaInterface
{
public:
    // Without a hook the interface uses its own, which does nothing.
    OxaInterface(Device* device, OxaInterfaceDebugAssertion* hook);
    // A copy would be wrong whenever the built-in hook is in use: the copied m_hook would still
    // point at the m_defaultHook inside the source object and dangle once that object is gone.
    OxaInterface(const OxaInterface&) = delete;
    OxaInterface& operator=(const OxaInterface&) = delete;
    ~OxaInterface();

    // A plain accessor outside the rule above: it runs no hook and takes no requester, so no
    // rights are checked before the device is handed out.
    Device* getDevice() const { return m_device; }

    // Node and VDs.
    UWord getNodeAddress();
    void setNodeAddress(UWord nodeAddress, const GlobalAddress& requester);
    void listVDs(std::vector<UByte>& target, const GlobalAddress& requester);
    UByte getVDId(const OxaString& name, const GlobalAddress& requester);
    UWord getVDClassId(UByte vdId, const GlobalAddress& requester);
    bool hasVD(UByte vdId, const GlobalAddress& requester);
    bool hasVDNamed(const OxaString& name, const GlobalAddress& requester);
    void setAllSvsEnabled(bool enabled, bool recursive, const GlobalAddress& requester);
    void setActive(bool active, const GlobalAddress& requester);

    // Objects.
    bool hasObject(const LocalObjectAddress& object, const GlobalAddress& requester);
    bool hasChildNamed(const LocalObjectAddress& object, const OxaString& name, const GlobalAddress& requester);
    // The address only names the child and does not keep it alive. Later calls resolve it again,
    // so it fails like any missing object once the child is removed or gets another id.
    LocalObjectAddress getChildAddress(const LocalObjectAddress& object, const OxaString& name,
                                       const GlobalAddress& requester);
    void listChildren(const LocalObjectAddress& object, std::vector<ULong>& target, const GlobalAddress& requester);
    // Takes the address packed into one ULong, unlike the calls around it, which take a
    // LocalObjectAddress.
    UWord getObjectClassId(ULong packedObjectAddress, const GlobalAddress& requester);
    OxaString getObjectName(const LocalObjectAddress& object, const GlobalAddress& requester);
    // The callback comes as a bare pointer and this class has no member that stores it, so its
    // lifetime is not managed here.
    void addCallback(const LocalObjectAddress& object, ObjectCallback* callback, const GlobalAddress& requester);
    void removeCallback(const LocalObjectAddress& object, ObjectCallback* callback, const GlobalAddress& requester);

    // SVs of an object.
    bool hasSv(const LocalSVAddress& sv, const GlobalAddress& requester);
    bool hasSvNamed(const LocalObjectAddress& object, const OxaString& name, const GlobalAddress& requester);
    LocalSVAddress getSvAddress(const LocalObjectAddress& object, const OxaString& name,
                                const GlobalAddress& requester);
    void listSvs(const LocalObjectAddress& object, std::vector<UWord>& target, const GlobalAddress& requester);
    void listSensorSvs(const LocalObjectAddress& object, std::vector<UWord>& target, const GlobalAddress& requester);
    // The requester can change the answer, not just the right to ask: OxaObject hands it to each
    // callback it consults, so an SV may be locked for one caller and open for another.
    bool isSvLocked(const LocalSVAddress& sv, const GlobalAddress& requester);
    // False without the write right, whatever the locks say.
    bool canSetSv(const LocalSVAddress& sv, const GlobalAddress& requester);

    // One SV. Reads take the caller's read right at resolution.
    UWord getSvControlLawId(const LocalSVAddress& sv, const GlobalAddress& requester);
    OxaString getSvName(const LocalSVAddress& sv, const GlobalAddress& requester);
    bool getSvFlagA(const LocalSVAddress& sv, const GlobalAddress& requester);
    bool getSvFlagB(const LocalSVAddress& sv, const GlobalAddress& requester);
    bool isSvWriteOnly(const LocalSVAddress& sv, const GlobalAddress& requester);
    // Enabling or disabling counts as a change of the SV, so the read right alone does not
    // suffice.
    void setSvEnabled(const LocalSVAddress& sv, bool enabled, const GlobalAddress& requester);
    void readSvSensor(const LocalSVAddress& sv, const GlobalAddress& requester);
    double getSvPercentValue(const LocalSVAddress& sv, const GlobalAddress& requester);
    double getSvUnitsValue(const LocalSVAddress& sv, const GlobalAddress& requester);
    OxaString formatSvNumber(const LocalSVAddress& sv, const GlobalAddress& requester,
                             const ControlLawStringFormat& format);
    OxaValue getSvValue(const LocalSVAddress& sv, const GlobalAddress& requester);
    // The conversions from here to svTextToValue work on the value passed in, not on the one the
    // SV holds. The SV still has to resolve first, so a caller who may not read it fails here too.
    double svValueToPercent(const LocalSVAddress& sv, const OxaValue& value, const GlobalAddress& requester);
    OxaString formatSvValue(const LocalSVAddress& sv, const OxaValue& value, const GlobalAddress& requester,
                            const ControlLawStringFormat& format);
    double svValueToUnits(const LocalSVAddress& sv, const OxaValue& value, const GlobalAddress& requester);
    OxaValue svPercentToValue(const LocalSVAddress& sv, double fraction, const GlobalAddress& requester);
    OxaValue svUnitsToValue(const LocalSVAddress& sv, double units, const GlobalAddress& requester);
    OxaValue svTextToValue(const LocalSVAddress& sv, const OxaString& text, const GlobalAddress& requester);
    std::vector<OxaValue> getSvLawValues(const LocalSVAddress& sv, const GlobalAddress& requester);
    std::vector<OxaString> getEnumListForSv(const LocalSVAddress& sv, const GlobalAddress& requester);
    OxaValue getSvAttributeByCode(const LocalSVAddress& sv, UWord code, const GlobalAddress& requester);
    OxaValue getSvAttribute(const LocalSVAddress& sv, const OxaString& name, const GlobalAddress& requester);
    // Needs the write right, while reading the same attribute through getSvAttributeByCode needs
    // the read right.
    void setSvAttributeByCode(const LocalSVAddress& sv, UWord code, const OxaValue& value,
                              const GlobalAddress& requester);
    void setSvAttribute(const LocalSVAddress& sv, const OxaString& name, const OxaValue& value,
                        const GlobalAddress& requester);
    // Reading a value and then setting a new one are two operations, each resolved on its own, so
    // another caller may change the SV in between.
    void setSvOxaValue(const LocalSVAddress& sv, const OxaValue& value, const GlobalAddress& requester);
    void setSvText(const LocalSVAddress& sv, const OxaString& text, const GlobalAddress& requester);
    void setSvPercent(const LocalSVAddress& sv, double fraction, const GlobalAddress& requester);
    void setSvUnits(const LocalSVAddress& sv, double units, const GlobalAddress& requester);
    void bumpSv(const LocalSVAddress& sv, Long steps, const GlobalAddress& requester);
    void bumpSvText(const LocalSVAddress& sv, const OxaString& text, const GlobalAddress& requester);
    void bumpSvPercent(const LocalSVAddress& sv, double delta, const GlobalAddress& requester);
    void bumpSvUnits(const LocalSVAddress& sv, double delta, const GlobalAddress& requester);

    // Attributes of an object.
    bool hasAttribute(const LocalAttributeAddress& attribute, const GlobalAddress& requester);
    bool hasAttributeNamed(const LocalObjectAddress& object, const OxaString& name, const GlobalAddress& requester);
    LocalAttributeAddress getAttributeAddress(const LocalObjectAddress& object, const OxaString& name,
                                              const GlobalAddress& requester);
    void listAttributes(const LocalObjectAddress& object, std::vector<UWord>& target, const GlobalAddress& requester);
    OxaString getAttributeName(const LocalAttributeAddress& attribute, const GlobalAddress& requester);
    OxaString getAttributeText(const LocalAttributeAddress& attribute, const GlobalAddress& requester);
    OxaValue getAttributeValue(const LocalAttributeAddress& attribute, const GlobalAddress& requester);
    // Right 2 on the object, else SecurityException "User cannot change attribute".
    void setAttributeText(const LocalAttributeAddress& attribute, const OxaString& text,
                          const GlobalAddress& requester);
    void setAttributeValue(const LocalAttributeAddress& attribute, const OxaValue& value,
                           const GlobalAddress& requester);

    // Device abstractions.
    void listDAs(const LocalObjectAddress& object, std::vector<ULong>& target, const GlobalAddress& requester);
    OxaString getDAName(const LocalDAAddress& da, const GlobalAddress& requester);
    LocalDAAddress getDAAddress(const LocalObjectAddress& object, const OxaString& name,
                                const GlobalAddress& requester);
    // Appends without clearing.
    void listDAParameters(const LocalDAAddress& da, std::vector<ULong>& target, const GlobalAddress& requester);
    OxaString getDAParameterName(const LocalDAAddress& da, ULong parameterId, const GlobalAddress& requester);
    DAParameterIndex getDAParameterIndex(const LocalDAAddress& da, ULong parameterId, const GlobalAddress& requester);
    // Needs the object's read right.
    OxaValue getDAParameterValue(const LocalDAAddress& da, ULong parameterId, const DAParameterIndex& index,
                                 const GlobalAddress& requester);

    // The node's Morae table.
    void addMoraeEntry(UWord recallId, UWord localRecallId, UByte vdId, MoraeTable::LocalAction action,
                       const GlobalAddress& requester);
    // Differs from addMoraeEntry in naming the local recall by string instead of by id. Both
    // change the node's table, so both need the write right on VD 0.
    void addMoraeEntryByPath(UWord recallId, const OxaString& localRecallString, UByte vdId,
                             MoraeTable::LocalAction action, const GlobalAddress& requester);
    // Returns a const reference to the table itself, so later additions show through it; entries
    // are added with the two calls above.
    const MoraeTable& getMoraeTable(const GlobalAddress& requester);

private:
    Node& node();
    OxaObject* object(const LocalObjectAddress& address, const GlobalAddress& requester);
    SVBase* sv(const LocalSVAddress& address, const GlobalAddress& requester);
    // The counterpart of sv for operations that change something: it demands the write right,
    // where sv is content with the read right.
    SVBase* writableSv(const LocalSVAddress& address, const GlobalAddress& requester);
    // Has no result to test, so a refusal can reach the caller only as an exception; call it
    // before touching any node state.
    void checkNodeWrite(const GlobalAddress& requester);
    // Hands back two things: the attribute as the result and the object that holds it through
    // owner.
    AttributeBase* changeableAttribute(const LocalAttributeAddress& address, const GlobalAddress& requester,
                                       OxaObject*& owner);

    Device* m_device;
    // Points either at the hook given to the constructor, which must then stay alive while
    // operations are called, or at m_defaultHook.
    OxaInterfaceDebugAssertion* m_hook;
    OxaInterfaceDebugAssertion m_defaultHook;
};

} // namespace Kst
