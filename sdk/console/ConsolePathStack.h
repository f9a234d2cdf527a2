#pragma once

#include "addresses/LocalAttributeAddress.h"
#include "addresses/LocalDAAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "addresses/LocalSVAddress.h"
#include "console/SvValueForm.h"
#include "values/OxaString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Kst {

class AllSvsPathElement;
class AtPathElement;
class AtsPathElement;
class Console;
class ConsolePathElement;
class DaPathElement;
class DasPathElement;
class DevicesPathElement;
class ObjectPathElement;
class ParamPathElement;
class SvAttribValuePathElement;
class SvAttribsPathElement;
class SvEnumsPathElement;
class SvPathElement;
class SvValuePathElement;
class SvsPathElement;
class VDPathElement;
class VdsPathElement;

// The elements a path resolves to, root first. The stack owns one element
// of every kind and one object element per nesting depth and reuses them
// for every path, so that resolving a path allocates nothing once the
// stack has seen paths of that depth.
class ConsolePathStack
{
public:
    // The root prefix of an absolute path, the separator, and the name a
    // root carries (never shown).
    static const char* const RootText;
    static const char* const SeparatorText;
    static const char* const RootName;

    ConsolePathStack();
    ConsolePathStack(const ConsolePathStack&) = delete;
    ConsolePathStack& operator=(const ConsolePathStack&) = delete;
    ~ConsolePathStack();

    void setConsole(Console& console) { m_console = &console; }
    Console& getConsole() const { return *m_console; }

    std::size_t size() const { return m_stack.size(); }
    bool empty() const { return m_stack.empty(); }
    ConsolePathElement& at(std::size_t index) const { return *m_stack[index]; }
    ConsolePathElement& top() const { return *m_stack.back(); }
    void pop() { m_stack.pop_back(); }
    void reset() { m_stack.clear(); }
    void truncate(std::size_t length);

    // Roots: no parent.
    DevicesPathElement& pushDevices();
    VdsPathElement& pushVds(ULong deviceNumber);
    // The VD list of a device under the stack's devices root.
    VdsPathElement& pushVdsOf(ULong deviceNumber, const OxaString& name);
    // The rest: the top is the parent.
    VDPathElement& pushVd(ULong deviceNumber, const LocalObjectAddress& address, const OxaString& name);
    ObjectPathElement& pushObject(ULong deviceNumber, const LocalObjectAddress& address, const OxaString& name);
    SvsPathElement& pushSvs(ULong deviceNumber, const LocalObjectAddress& address);
    AllSvsPathElement& pushAllSvs(ULong deviceNumber, const LocalObjectAddress& address);
    AtsPathElement& pushAts(ULong deviceNumber, const LocalObjectAddress& address);
    DasPathElement& pushDas(ULong deviceNumber, const LocalObjectAddress& address);
    DaPathElement& pushDa(ULong deviceNumber, const LocalDAAddress& address, const OxaString& name);
    ParamPathElement& pushParam(ULong deviceNumber, const LocalDAAddress& address, ULong parameterId,
                                const OxaString& name);
    AtPathElement& pushAt(ULong deviceNumber, const LocalAttributeAddress& address);
    SvPathElement& pushSv(ULong deviceNumber, const LocalSVAddress& address, const OxaString& name);
    SvValuePathElement& pushSvValue(ULong deviceNumber, const LocalSVAddress& address, SvValueForm form);
    SvAttribsPathElement& pushSvAttribs(ULong deviceNumber, const LocalSVAddress& address);
    SvEnumsPathElement& pushEnumList(ULong deviceNumber, const LocalSVAddress& address);
    SvAttribValuePathElement& pushSvAttribValue(ULong deviceNumber, const LocalSVAddress& address,
                                                const OxaString& attributeName);

    // Truncates this stack to its root and pushes copies of the other
    // stack's elements above its root.
    void copyFrom(const ConsolePathStack& other);
    // Replaces the text with the root prefix and the names above the root,
    // joined by separators.
    void getPathText(std::string& text) const;

    // How many object elements the pool holds (it only grows).
    std::size_t getObjectPoolSize() const { return m_objects.size(); }

private:
    ConsolePathElement* parent() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    template <class Element>
    Element& push(Element& element);

    Console* m_console = nullptr;
    std::vector<ConsolePathElement*> m_stack;
    std::unique_ptr<DevicesPathElement> m_devices;
    std::unique_ptr<VdsPathElement> m_vds;
    std::unique_ptr<VDPathElement> m_vd;
    std::unique_ptr<SvsPathElement> m_svs;
    std::unique_ptr<AllSvsPathElement> m_allSvs;
    std::unique_ptr<SvPathElement> m_sv;
    std::unique_ptr<SvValuePathElement> m_svValue;
    std::unique_ptr<AtsPathElement> m_ats;
    std::unique_ptr<AtPathElement> m_at;
    std::unique_ptr<SvAttribsPathElement> m_svAttribs;
    std::unique_ptr<SvAttribValuePathElement> m_svAttribValue;
    std::unique_ptr<SvEnumsPathElement> m_svEnums;
    std::unique_ptr<DasPathElement> m_das;
    std::unique_ptr<DaPathElement> m_da;
    std::unique_ptr<ParamPathElement> m_param;
    std::vector<std::unique_ptr<ObjectPathElement>> m_objects;
};

} // namespace Kst
