#pragma once

#include "values/OxaType.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Kst {

// What the class reader learns about the class being read. One record serves
// a whole run of files: its used class ids grow with every file, so a class id
// may stand in only one file of the run; the other fields are set per class.
class CPOClassInfo
{
public:
    CPOClassInfo();
    virtual ~CPOClassInfo();

    UWord getClassId() const { return m_classId; }
    void setClassId(UWord classId) { m_classId = classId; }
    const std::string& getClassName() const { return m_className; }
    void setClassName(const std::string& className) { m_className = className; }
    bool isVirtualDevice() const { return m_virtualDevice; }
    void setVirtualDevice(bool virtualDevice) { m_virtualDevice = virtualDevice; }
    const std::string& getOnChangeScript() const { return m_onChangeScript; }
    void setOnChangeScript(const std::string& script) { m_onChangeScript = script; }

    const std::vector<ULong>& getUsedClassIds() const { return m_usedClassIds; }
    bool isClassIdUsed(ULong classId) const
    {
        return std::find(m_usedClassIds.begin(), m_usedClassIds.end(), classId) != m_usedClassIds.end();
    }
    void addUsedClassId(ULong classId) { m_usedClassIds.push_back(classId); }

private:
    UWord m_classId = 0;
    std::string m_className;
    bool m_virtualDevice = false;
    std::string m_onChangeScript;
    std::vector<ULong> m_usedClassIds;
};

} // namespace Kst
