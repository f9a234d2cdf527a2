/*
 * Declares the repeating member of a class structure. Its settings are the kind, a count or count
 * script, start and step pairs for ids and indices, and the parts of the repetition's name.
 * Expansion also changes the object: it stores the evaluated count and the current index, which
 * variables and lookups read later.
 */
#pragma once

#include "definitions/StartDelta.h"
#include "definitions/StructureMember.h"

namespace Kst {

// Repeats its children per channel, band, slot or a counted number of times,
// giving each repetition its own ids, indices and naming level.
class MemberGroup : public StructureMember
{
public:
    // The values serve as naming levels in MemberInfo and are written to streams, so they must not
    // be renumbered.
    enum Kind
    {
        PerChannel = 0,
        PerBand = 1,
        PerSlot = 2,
        Loop = 3
    };

    MemberGroup();
    // The count stays 0 until the first expansion evaluates the script.
    MemberGroup(int kind, int id, const OxaString& name, const OxaString& countScript, const StartDelta& svId,
                const StartDelta& daId, const StartDelta& indexX, const StartDelta& indexY);
    // Leaves the count script empty, so expansion keeps the given count.
    MemberGroup(int kind, int id, const OxaString& name, int count, const StartDelta& svId, const StartDelta& daId,
                const StartDelta& indexX, const StartDelta& indexY);
    ~MemberGroup() override;

    // One comma list of names per count, separated by bars.
    void setEnums(const OxaString& enums);
    void setStartNumber(int startNumber) { m_startNumber = startNumber; }
    void setSpace(const OxaString& space) { m_space = space; }
    void setDelimiter(const OxaString& delimiter) { m_delimiter = delimiter; }

    int getKind() const { return m_kind; }
    int getId() const { return m_id; }
    const OxaString& getName() const { return m_name; }
    // With a count script this is the result of the latest expansion. A fixed count may be
    // negative and then means no repetition.
    int getCount() const { return m_count; }
    int getCurrentIndex() const { return m_currentIndex; }
    int getStartNumber() const { return m_startNumber; }
    const OxaString& getCountScript() const { return m_countScript; }
    const OxaString& getEnums() const { return m_enums; }
    bool hasEnums() const { return m_hasEnums; }
    const OxaString& getSpace() const { return m_space; }
    const OxaString& getDelimiter() const { return m_delimiter; }
    const StartDelta& getSvId() const { return m_svId; }
    const StartDelta& getDAId() const { return m_daId; }
    const StartDelta& getIndexX() const { return m_indexX; }
    const StartDelta& getIndexY() const { return m_indexY; }

    // The group's name is its repetition number (current index + start number).
    OxaValue getVariable(const OxaString& name) override;
    bool hasVariable(const OxaString& name) override;

    bool getMemberInfo(UWord svId, MemberInfo& info) override;
    bool getIdFromName(const OxaString& name, int& id) override;
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

private:
    // The names of the level for a count, or the incoming list when the
    // group gives none.
    OxaString nameList(int count, const OxaString& incoming) const;
    // Sets prefix, space and delimiter; the name list and index must follow in that order.
    void setLevel(MemberInfo& info) const;

    int m_kind = PerChannel;
    int m_id = 0;
    OxaString m_name = "Chan";
    // Start is added once and step once per repetition, both on top of the id base handed in.
    StartDelta m_svId;
    StartDelta m_daId;
    StartDelta m_indexX;
    StartDelta m_indexY;
    int m_count = 0;
    OxaString m_countScript;
    OxaString m_enums;
    // Tells an empty enum text from none at all: only without one can the slot names or the
    // incoming list apply.
    bool m_hasEnums = false;
    int m_currentIndex = 0;
    int m_startNumber = 1;
    // Stands between prefix and number, as in "Chan_3", or between the member's name and a listed
    // name, as in "Gain_R".
    OxaString m_space = "_";
    // Follows the level name when it leads, as the second "_" in "Chan_3_Gain".
    OxaString m_delimiter = "_";
};

} // namespace Kst
