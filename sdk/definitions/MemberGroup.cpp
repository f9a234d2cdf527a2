/*
 * Expands the children once per repetition, with shifted ids and indices and a naming level of its
 * own. The level is chosen by the group's kind and filled with prefix, separators, name list and
 * index before the children see it. The lookups run the same arithmetic backwards, from an id or a
 * name to the repetition and the child. They test against m_count, which instantiate() overwrites
 * when there is a count script, so such a group must be expanded before its lookups can rely on
 * the count.
 */
#include "definitions/MemberGroup.h"

#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "values/OxaStream.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Kst {

namespace {

// Names of the slots of a PerSlot group without its own names, by count.
const char* const SlotNames[] = {
    ",",
    ",",
    "L,R",
    "L,R,Sub",
    "Front L,Front R,Back L,Back R",
    "Front L,Front R,Back L,Back R,Sub",
    "Front L,Front R,Center,Back L,Back R,Sub",
    "Front L,Front R,Front Center,Back L,Back R,Back Center,Sub",
    "Front L,Front R,Front Center,Side L,Side R,Back L,Back R,Sub",
};

// Gives base + start + index * step: base 100, start 10, step 5 and index 2 make 120. The sum is
// done unsigned because signed overflow would be undefined.
int stepped(int base, const StartDelta& delta, int index)
{
    // Wraps like the 32-bit sums the ids are made of.
    return static_cast<int>(static_cast<ULong>(base) + delta.start + static_cast<ULong>(index) * delta.step);
}

} // namespace

MemberGroup::MemberGroup() = default;

MemberGroup::MemberGroup(int kind, int id, const OxaString& name, const OxaString& countScript, const StartDelta& svId,
                         const StartDelta& daId, const StartDelta& indexX, const StartDelta& indexY)
    : m_kind(kind)
    , m_id(id)
    , m_name(name)
    , m_svId(svId)
    , m_daId(daId)
    , m_indexX(indexX)
    , m_indexY(indexY)
    , m_countScript(countScript)
{
}

MemberGroup::MemberGroup(int kind, int id, const OxaString& name, int count, const StartDelta& svId,
                         const StartDelta& daId, const StartDelta& indexX, const StartDelta& indexY)
    : MemberGroup(kind, id, name, OxaString(), svId, daId, indexX, indexY)
{
    m_count = count;
}

MemberGroup::~MemberGroup() = default;

void MemberGroup::setEnums(const OxaString& enums)
{
    // Even an empty text counts as given; nameList() then returns an empty list and the level
    // falls back to prefix and number.
    m_enums = enums;
    m_hasEnums = true;
}

OxaValue MemberGroup::getVariable(const OxaString& name)
{
    if (name != m_name)
        return StructureMember::getVariable(name);
    // With start number 1 the first repetition reads as 1. The value is that of the repetition
    // last expanded or looked up by id.
    return OxaValue(static_cast<double>(m_currentIndex) + m_startNumber);
}

bool MemberGroup::hasVariable(const OxaString& name)
{
    return name == m_name;
}

OxaString MemberGroup::nameList(int count, const OxaString& incoming) const
{
    // The enums hold one comma list per count, parted by bars. "A|B,C|D,E,F" gives "B,C" for count
    // 2; a count past the last segment, such as 5, gets the last one, "D,E,F".
    if (m_hasEnums) {
        if (count <= 0)
            return OxaString();
        std::size_t begin = 0;
        for (int segment = 1; segment < count; ++segment) {
            const std::size_t bar = m_enums.find('|', begin);
            if (bar == std::string::npos)
                break;
            begin = bar + 1;
        }
        const std::size_t end = m_enums.find('|', begin);
        return OxaString(m_enums.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    }
    // Counts 0 and 1 yield ",", a list of empty names. Since the list itself is not empty, a
    // single slot adds neither a prefix nor a number to composed names.
    if (m_kind == PerSlot && count >= 0 && count <= 8)
        return OxaString(SlotNames[count]);
    return incoming;
}

void MemberGroup::setLevel(MemberInfo& info) const
{
    // The kind doubles as the level number, so a kind outside the levels of MemberInfo throws
    // here.
    info.setPrefix(m_kind, m_name);
    info.setSpace(m_kind, m_space);
    info.setDelimiter(m_kind, m_delimiter);
}

void MemberGroup::instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate)
{
    if (!isConditionTrue(evaluate))
        return;
    if (!m_countScript.empty()) {
        // A negative count means no repetition; a count past int is cut there.
        const double value = std::trunc(evaluateNumber(m_countScript, 0.0));
        // The fraction is cut, so 2.7 gives 2. The result stays in m_count for the lookups.
        m_count = value <= 0.0 ? 0 : (value >= double(INT_MAX) ? INT_MAX : static_cast<int>(value));
    }
    const int count = m_count < 0 ? 0 : m_count;

    // A copy keeps this group's level away from the caller's later members. It is shared by the
    // repetitions, and setIndex() renews the level name in each.
    MemberInfo groupInfo(info);
    setLevel(groupInfo);
    // The name list must be in place before setIndex(), which builds the level name from it.
    groupInfo.setNameList(m_kind, nameList(count, groupInfo.getNameList(m_kind)));

    for (int index = 0; index < count; ++index) {
        // A repetition counts even when it adds nothing: an empty loop of
        // billions would otherwise run for minutes.
        OxaObjectStructure::countExpandedMember();
        // Set before the children expand, so that their scripts can read this repetition's number
        // through getVariable().
        m_currentIndex = index;
        groupInfo.setIndex(m_kind, index, m_startNumber);
        MemberIds childIds;
        childIds.svIdBase = stepped(ids.svIdBase, m_svId, index);
        childIds.daIdBase = stepped(ids.daIdBase, m_daId, index);
        childIds.indexX = stepped(ids.indexX, m_indexX, index);
        childIds.indexY = stepped(ids.indexY, m_indexY, index);
        instantiateChildren(structure, childIds, groupInfo);
    }
}

// Derives the naming level from an SV id the way expansion gave it.
bool MemberGroup::getMemberInfo(UWord svId, MemberInfo& info)
{
    // With step 0 the repetitions share their ids, so no index can be derived, and the division
    // below would fail.
    if (m_svId.step == 0)
        return false;
    // For start 100 and step 10, id 123 gives relative 23, index 2 and child id 3. An id below
    // start wraps to a large unsigned number, which the count test normally rejects.
    const ULong relative = static_cast<ULong>(svId) - m_svId.start;
    const ULong index = relative / m_svId.step;
    m_currentIndex = static_cast<int>(index);
    if (m_count <= 0 || index >= static_cast<ULong>(m_count))
        return false;
    const UWord childId = static_cast<UWord>(relative % m_svId.step);
    for (StructureMember* child : getChildren()) {
        // Levels are filled in only after a child has recognised the id, so a miss here leaves
        // info without this group's level.
        if (child->getMemberInfo(childId, info)) {
            setLevel(info);
            info.setNameList(m_kind, nameList(m_count, info.getNameList(m_kind)));
            info.setIndex(m_kind, static_cast<int>(index), m_startNumber);
            return true;
        }
    }
    return false;
}

bool MemberGroup::getIdFromName(const OxaString& name, int& id)
{
    // Finds the first occurrence of the group name, skips one separator character and parses the
    // number after it. For "Chan_3_Gain" with start number 1 this gives index 2; a child id of 5
    // with start 100 and step 10 then makes 125.
    const std::size_t found = name.find(m_name);
    if (found == std::string::npos)
        return false;
    const std::size_t numberAt = found + m_name.size() + 1;
    if (numberAt >= name.size())
        return false;
    const char* begin = name.c_str() + numberAt;
    char* end = nullptr;
    errno = 0;
    // Parsing stops at the first non-digit, so the rest of the name may follow directly. No digits
    // or an overflow means no match.
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    const long long index = number - m_startNumber;
    if (index < 0 || m_count <= 0 || index >= m_count)
        return false;
    for (StructureMember* child : getChildren()) {
        int childId = 0;
        // Children get the whole name, including this group's part, so nested groups can find
        // their own number in it.
        if (child->getIdFromName(name, childId)) {
            id = static_cast<int>(static_cast<ULong>(childId) + m_svId.start + m_svId.step * static_cast<ULong>(index));
            return true;
        }
    }
    return false;
}

int MemberGroup::getType() const
{
    return MemberType::Group;
}

void MemberGroup::write(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeULong(static_cast<ULong>(m_kind));
    stream.writeULong(static_cast<ULong>(m_id));
    stream.writeString(m_name);
    // The four pairs are written in the order SV id, DA id, index X, index Y, start before step;
    // read() relies on it.
    for (const StartDelta* delta : {&m_svId, &m_daId, &m_indexX, &m_indexY}) {
        stream.writeULong(delta->start);
        stream.writeULong(delta->step);
    }
    stream.writeULong(static_cast<ULong>(m_count));
    stream.writeString(m_countScript);
    stream.writeString(m_enums);
    stream.writeUByte(m_hasEnums ? 1 : 0);
    stream.writeULong(static_cast<ULong>(m_startNumber));
    stream.writeString(m_space);
    stream.writeString(m_delimiter);
}

void MemberGroup::read(OxaStream& stream)
{
    readBase(stream);
    m_kind = static_cast<int>(stream.readULong());
    m_id = static_cast<int>(stream.readULong());
    stream.readString(m_name);
    for (StartDelta* delta : {&m_svId, &m_daId, &m_indexX, &m_indexY}) {
        delta->start = stream.readULong();
        delta->step = stream.readULong();
    }
    m_count = static_cast<int>(stream.readULong());
    stream.readString(m_countScript);
    stream.readString(m_enums);
    m_hasEnums = stream.readUByte() != 0;
    m_startNumber = static_cast<int>(stream.readULong());
    // Streams of format version 1 or lower end before the separators, so a newly made group keeps
    // its "_" defaults.
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 1) {
        stream.readString(m_space);
        stream.readString(m_delimiter);
    }
}

} // namespace Kst
