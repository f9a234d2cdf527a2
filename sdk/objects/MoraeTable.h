#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <list>
#include <map>

namespace Kst {

class Node;
class OxaStream;

// What the node does locally when a Morae recall arrives: per recall id a
// list of entries naming a local recall (by number or by text, one form for
// the whole table), a virtual device and an action. The table is only held,
// changed, streamed and validated; every change raises the node's device
// event.
class MoraeTable
{
public:
    enum LocalAction : Long
    {
        SVsOnly = 0,
        SubscriptionsOnly = 1,
        Scene = 2,
        Snapshot = 3,
        Preset = 4,
        Morae = 5,
        DoNothing = 6
    };

    struct Entry
    {
        Entry();
        Entry(UWord localRecallId, UByte vdId, LocalAction action);
        Entry(const OxaString& localRecallString, UByte vdId, LocalAction action);

        bool operator==(const Entry& other) const;
        bool operator!=(const Entry& other) const { return !(*this == other); }
        // The entry's lines; the key type picks the id or the string.
        void print(OxaType keyType) const;

        UWord localRecallId;
        OxaString localRecallString;
        UByte vdId;
        LocalAction action;
    };

    typedef std::list<Entry> EntryList;
    typedef std::map<UWord, EntryList> RecallMap;

    MoraeTable();
    explicit MoraeTable(OxaType keyType);
    MoraeTable(const MoraeTable&) = delete;
    MoraeTable& operator=(const MoraeTable&) = delete;
    virtual ~MoraeTable();

    virtual void write(OxaStream& stream) const;
    // Replaces key type and entries only when the whole record was read.
    virtual void read(OxaStream& stream);
    // MoraeTableContentException for a key type other than UWord and
    // String while entries exist; false for an action above DoNothing.
    virtual bool isValid() const;

    void setNode(Node* node) { m_node = node; }
    OxaType getKeyType() const { return m_keyType; }
    // The entries stay as they are.
    void setKeyType(OxaType keyType) { m_keyType = keyType; }
    const RecallMap& getRecalls() const { return m_recalls; }
    // The entries of that recall id, or null.
    const EntryList* getEntries(UWord recallId) const;
    void clear();
    // Takes over the key type and the entries of the other table, which is
    // left empty; one device event.
    void takeContents(MoraeTable& other);
    // An equal entry already present is replaced, never doubled. Always true.
    bool addEntry(UWord recallId, const Entry& entry);
    // False, and nothing happens, when no equal entry is there.
    bool removeEntry(UWord recallId, const Entry& entry);
    void print() const;

    static const char* actionText(Long action);

private:
    void raiseDeviceEvent();
    void checkKeyType() const;

    RecallMap m_recalls;
    OxaType m_keyType;
    Node* m_node = nullptr;
};

} // namespace Kst
