/*
 * Gives layout elements their device abstraction name and parameter index, and streams the shared
 * fields in two parts so that derived classes can put their own between them.
 */
#include "definitions/DAElementDefinition.h"

#include "abstractions/DAParameterIndex.h"
#include "definitions/LayoutIndex.h"
#include "definitions/MemberInfo.h"
#include "values/OxaStream.h"

namespace Kst {

DAElementDefinition::DAElementDefinition() = default;

DAElementDefinition::DAElementDefinition(const OxaString& daName, const OxaString& xScript, const OxaString& yScript)
    : m_daName(daName)
    , m_xScript(xScript)
    , m_yScript(yScript)
{
}

DAElementDefinition::~DAElementDefinition() = default;

bool DAElementDefinition::expand(const MemberIds& ids, MemberInfo& info, bool evaluate, OxaString& name,
                                 DAParameterIndex& index)
{
    // On false, name and index are left unset, so callers must test the result first.
    if (!isConditionTrue(evaluate))
        return false;
    info.resolveReference(name, m_daName);
    auto script = [this](const OxaString& expression) { return evaluateNumber(expression, 0.0); };
    // X and Y are worked out separately, each from its own inherited component and script.
    index = DAParameterIndex(layoutIndexComponent(ids.indexX, m_xScript, script),
                             layoutIndexComponent(ids.indexY, m_yScript, script));
    return true;
}

void DAElementDefinition::writeHead(OxaStream& stream) const
{
    writeBase(stream);
    stream.writeString(m_daName);
}

void DAElementDefinition::readHead(OxaStream& stream)
{
    readBase(stream);
    stream.readString(m_daName);
}

void DAElementDefinition::writeScripts(OxaStream& stream) const
{
    // Written without a version check, so the stream's format version must exceed 10 for
    // readScripts to consume them.
    stream.writeString(m_xScript);
    stream.writeString(m_yScript);
}

void DAElementDefinition::readScripts(OxaStream& stream)
{
    // Cleared first because version 10 skips the reads below, and scripts from an earlier read
    // would otherwise remain.
    m_xScript.clear();
    m_yScript.clear();
    if (stream.getProperty(OxaStream::PropertyFormatVersion) > 10) {
        stream.readString(m_xScript);
        stream.readString(m_yScript);
    }
}

} // namespace Kst
