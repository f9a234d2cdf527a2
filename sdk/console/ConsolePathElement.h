#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <string>
#include <vector>

namespace Kst {

class Console;
class ConsolePathStack;
class ConsoleToken;
class LocalObjectAddress;
class OxaInterface;

// One level of a resolved console path. Console commands act on the top
// element of a path through these operations; each kind of level overrides
// what it supports, and the rest keeps the base behaviour: nothing appended,
// false returned, no children. Elements live in their stack's pools and are
// reassigned, never reallocated, as paths pass through them.
class ConsolePathElement
{
public:
    ConsolePathElement();
    ConsolePathElement(const ConsolePathElement&) = delete;
    ConsolePathElement& operator=(const ConsolePathElement&) = delete;
    virtual ~ConsolePathElement();

    virtual void setContext(ConsolePathElement* parent, Console* console, ULong deviceNumber);
    // Pushes the target stack's element of the same class with this element's data.
    virtual void pushCopy(ConsolePathStack& target) const = 0;
    virtual const OxaString& getName() const;

    // Appends the value text for the path to the reply.
    virtual void get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText);
    // True when the console shall append the current value to its reply.
    virtual bool set(const OxaString& value);
    virtual void acknowledge(const std::string& pathText);
    virtual bool bump(const OxaString& delta);
    virtual void subscribe(const std::string& pathText, bool throttled, const std::string& formatText);
    virtual void unsubscribe(const std::string& pathText);
    // True when the lock was taken.
    virtual bool lock(const std::string& pathText);
    virtual void unlock(const std::string& pathText);
    // Pushes the element the segment names onto the stack, or throws
    // ConsoleException with the level's not-found text.
    virtual void child(const ConsoleToken& token, ConsolePathStack& stack);
    // Appends (name, value) pairs in display order; ".." first under a parent.
    virtual void list(std::vector<OxaString>& names, std::vector<OxaString>& values);

    ConsolePathElement* getParent() const { return m_parent; }
    Console& getConsole() const { return *m_console; }
    ULong getDeviceNumber() const { return m_deviceNumber; }
    const OxaString& getLastToken() const { return m_lastToken; }

protected:
    // The device this element belongs to; "Device not found" when the
    // console no longer knows it.
    OxaInterface& device() const;
    // SecurityException unless the console's user may read the object's values.
    void requireReadRight(const LocalObjectAddress& object) const;
    void setName(const OxaString& name) { m_name = name; }
    void setName(const char* name) { m_name = name; }
    // Copies the segment into the last token in place and answers it.
    const OxaString& rememberToken(const ConsoleToken& token);

private:
    ConsolePathElement* m_parent = nullptr;
    Console* m_console = nullptr;
    ULong m_deviceNumber = 0;
    OxaString m_name;
    OxaString m_lastToken;
};

} // namespace Kst
