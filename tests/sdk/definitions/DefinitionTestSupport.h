/*
 * Supplies members for the structure tests that record how they were expanded, so a test can
 * compare ids and names without building real objects. The log belongs to the test and has to
 * outlive the recording members, which hold a reference to it.
 */
#pragma once

#include "definitions/DefinitionBase.h"
#include "definitions/MemberInfo.h"
#include "definitions/MemberType.h"
#include "support/VersionedStream.h"
#include "values/OxaMemoryStream.h"

#include <vector>

namespace DefinitionTest {

using KstTest::VersionedStream;

struct Expansion
{
    Kst::MemberIds ids;
    Kst::OxaString name;
};

// A leaf member that notes the ids and the composed name it was expanded with.
class RecordingMember : public Kst::StructureMember
{
public:
    RecordingMember(std::vector<Expansion>& log, const Kst::OxaString& leaf)
        : m_log(log)
        , m_leaf(leaf)
    {
    }

    // The condition is checked first, so a suppressed member leaves no entry. The leaf name joins
    // whatever prefixes the enclosing groups have put into the shared info, so the full name has
    // to be composed now, before the next repetition changes them.
    void instantiate(Kst::OxaObjectStructure&, Kst::MemberIds ids, Kst::MemberInfo& info, bool evaluate) override
    {
        if (!isConditionTrue(evaluate))
            return;
        info.setPrefix(Kst::MemberInfo::Leaf, m_leaf);
        Expansion expansion;
        expansion.ids = ids;
        info.composeName(expansion.name);
        m_log.push_back(expansion);
    }
    int getType() const override { return Kst::MemberType::None; }
    void write(Kst::OxaStream& stream) const override { writeBase(stream); }
    void read(Kst::OxaStream& stream) override { readBase(stream); }

private:
    std::vector<Expansion>& m_log;
    Kst::OxaString m_leaf;
};

// A numbered member without a stream form of its own.
class CountedMember : public Kst::DefinitionBase
{
public:
    int getType() const override { return Kst::MemberType::Input; }
    void write(Kst::OxaStream& stream) const override { writeBase(stream); }
    void read(Kst::OxaStream& stream) override { readBase(stream); }
};

} // namespace DefinitionTest
