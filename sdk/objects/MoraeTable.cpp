/*
 * Holds the table of local reactions to Morae recalls in a map from recall id to entry list, and
 * moves it to and from a stream. Calls that change the entries end in raiseDeviceEvent(), which
 * reaches the device through the node set by setNode(); without a node the table works silently.
 * The key type applies to the whole table and decides which of an entry's two recall fields is
 * streamed and printed.
 */
#include "objects/MoraeTable.h"

#include "base/Exceptions.h"
#include "objects/Node.h"
#include "values/OxaStream.h"

#include <cstdio>
#include <string>

namespace Kst {

namespace {

const std::string ruler(55, '-');

} // namespace

MoraeTable::Entry::Entry()
    : localRecallId(0)
    , vdId(0)
    , action(DoNothing)
{
}

MoraeTable::Entry::Entry(UWord localRecallId, UByte vdId, LocalAction action)
    : localRecallId(localRecallId)
    , vdId(vdId)
    , action(action)
{
}

// The number stays 0 here, which matters because operator== compares the number as well as the
// string.
MoraeTable::Entry::Entry(const OxaString& localRecallString, UByte vdId, LocalAction action)
    : localRecallId(0)
    , localRecallString(localRecallString)
    , vdId(vdId)
    , action(action)
{
}

bool MoraeTable::Entry::operator==(const Entry& other) const
{
    // Both recall forms count, whatever the table's key type is: two entries with the same string
    // but numbers 0 and 5 are different.
    return localRecallId == other.localRecallId && localRecallString == other.localRecallString && vdId == other.vdId
           && action == other.action;
}

void MoraeTable::Entry::print(OxaType keyType) const
{
    if (keyType == OxaType::UWord)
        std::printf("\tLocal Recall Id = %d\n", static_cast<int>(localRecallId));
    else
        std::printf("\tLocal Recall String = '%s'\n", localRecallString.c_str());
    std::printf("\tVD Id = %d\n", static_cast<int>(vdId));
    std::printf("\tLocal Action = %s\n", actionText(action));
}

MoraeTable::MoraeTable()
    : m_keyType(OxaType::UWord)
{
}

MoraeTable::MoraeTable(OxaType keyType)
    : m_keyType(keyType)
{
}

MoraeTable::~MoraeTable()
{
    // Dropping the node first keeps clear() from raising an event during destruction.
    m_node = nullptr;
    clear();
}

const char* MoraeTable::actionText(Long action)
{
    static const char* const texts[] = {"SVs Only", "Subscriptions Only", "Scene", "Snapshot", "Preset",
                                        "Morae",    "Do Nothing"};
    // Guards the array index: 6 gives "Do Nothing", while -1 and 7 give "Unknown !!".
    if (action < 0 || action > DoNothing)
        return "Unknown !!";
    return texts[action];
}

// Called per entry, so an empty table passes with whatever key type it has.
void MoraeTable::checkKeyType() const
{
    if (m_keyType != OxaType::UWord && m_keyType != OxaType::String)
        throw MoraeTableContentException();
}

void MoraeTable::write(OxaStream& stream) const
{
    // Record layout: recall count, key type, then per recall id the id, its entry count and the
    // entries. read() must follow the same order.
    stream.writeUWord(static_cast<UWord>(m_recalls.size()));
    stream.writeUByte(static_cast<UByte>(m_keyType));
    for (const RecallMap::value_type& recall : m_recalls) {
        stream.writeUWord(recall.first);
        stream.writeUWord(static_cast<UWord>(recall.second.size()));
        for (const Entry& entry : recall.second) {
            checkKeyType();
            if (m_keyType == OxaType::UWord)
                stream.writeUWord(entry.localRecallId);
            else
                stream.writeString(entry.localRecallString);
            stream.writeUByte(entry.vdId);
            stream.writeUByte(static_cast<UByte>(entry.action));
        }
    }
}

void MoraeTable::read(OxaStream& stream)
{
    // Read aside: a failure leaves the table as it was.
    const UWord count = stream.readUWord();
    const OxaType keyType = static_cast<OxaType>(stream.readUByte());
    RecallMap recalls;
    for (UWord i = 0; i < count; ++i) {
        const UWord recallId = stream.readUWord();
        const UWord entries = stream.readUWord();
        EntryList list;
        // The key type is tested only when an entry is read, so a record without entries is
        // accepted with an unknown one.
        for (UWord j = 0; j < entries; ++j) {
            Entry entry;
            if (keyType == OxaType::UWord)
                entry.localRecallId = stream.readUWord();
            else if (keyType == OxaType::String)
                stream.readString(entry.localRecallString);
            else
                throw MoraeTableContentException();
            entry.vdId = stream.readUByte();
            // The action is not checked here: a byte of 200 is stored as 200, and isValid() then
            // returns false.
            entry.action = static_cast<LocalAction>(stream.readUByte());
            list.push_back(entry);
        }
        // If a recall id occurs twice in the record, the later list replaces the earlier one.
        recalls[recallId] = list;
    }
    m_keyType = keyType;
    m_recalls.swap(recalls);
    raiseDeviceEvent();
}

bool MoraeTable::isValid() const
{
    for (const RecallMap::value_type& recall : m_recalls) {
        for (const Entry& entry : recall.second) {
            checkKeyType();
            // The enum's underlying type is Long, so an entry can hold a number beyond the named
            // actions.
            if (static_cast<Long>(entry.action) > DoNothing)
                return false;
        }
    }
    return true;
}

// The pointer refers into the map. Adding other recall ids leaves it valid; clear(), read(),
// takeContents() or removing the last entry of this id ends its life.
const MoraeTable::EntryList* MoraeTable::getEntries(UWord recallId) const
{
    const RecallMap::const_iterator found = m_recalls.find(recallId);
    return found == m_recalls.end() ? nullptr : &found->second;
}

void MoraeTable::clear()
{
    m_recalls.clear();
    // Raised even if the table was already empty.
    raiseDeviceEvent();
}

void MoraeTable::takeContents(MoraeTable& other)
{
    // Going through a local map leaves the other table empty and also keeps the contents if a
    // table is given itself.
    RecallMap recalls;
    recalls.swap(other.m_recalls);
    m_recalls.swap(recalls);
    m_keyType = other.m_keyType;
    raiseDeviceEvent();
}

bool MoraeTable::addEntry(UWord recallId, const Entry& entry)
{
    // Creates an empty list for a new recall id; the entry is then appended, so the list does not
    // stay empty.
    EntryList& list = m_recalls[recallId];
    bool found = false;
    for (Entry& existing : list) {
        if (existing == entry) {
            existing = entry;
            found = true;
            break;
        }
    }
    if (!found)
        list.push_back(entry);
    // An event follows even when an equal entry was already there.
    raiseDeviceEvent();
    return true;
}

bool MoraeTable::removeEntry(UWord recallId, const Entry& entry)
{
    const RecallMap::iterator recall = m_recalls.find(recallId);
    if (recall == m_recalls.end())
        return false;
    for (EntryList::iterator it = recall->second.begin(); it != recall->second.end(); ++it) {
        if (*it == entry) {
            recall->second.erase(it);
            // Dropping the id with its last entry makes getEntries() return null again.
            if (recall->second.empty())
                m_recalls.erase(recall);
            raiseDeviceEvent();
            return true;
        }
    }
    return false;
}

void MoraeTable::print() const
{
    std::printf("%s\n", ruler.c_str());
    std::printf("Number of Morae Ids = %d\n", static_cast<int>(m_recalls.size()));
    for (const RecallMap::value_type& recall : m_recalls) {
        std::printf("Morae Recall Id %d\n", static_cast<int>(recall.first));
        for (const Entry& entry : recall.second)
            entry.print(m_keyType);
    }
    std::printf("%s\n", ruler.c_str());
}

void MoraeTable::raiseDeviceEvent()
{
    if (m_node)
        m_node->onDeviceEvent();
}

} // namespace Kst
