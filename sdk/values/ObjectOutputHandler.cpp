/*
 * Routes diagnostic lines to one process-wide receiver, which starts as a default object that
 * prints to standard output. A line enters through objectOutput or a stream buffer's flush, and
 * the receiver installed at that moment gets it through the virtual print. Replacing the receiver
 * affects later lines only.
 */
#include "values/ObjectOutputHandler.h"

#include <iostream>

namespace Kst {

namespace {

ObjectOutputHandler& defaultHandler()
{
    // Never deleted, so it remains valid while static objects are being destroyed at exit.
    static ObjectOutputHandler* const handler = new ObjectOutputHandler();
    return *handler;
}

ObjectOutputHandler*& currentHandler()
{
    // Set up on first use, so static initialisers in other source files can already print.
    static ObjectOutputHandler* handler = &defaultHandler();
    return handler;
}

} // namespace

ObjectOutputHandler::~ObjectOutputHandler() = default;

void ObjectOutputHandler::print(std::int32_t category, std::uint32_t number, const std::string& text)
{
    std::ostream& out = std::cout;
    switch (category) {
    case ObjectCategory:
        out << "Object" << number << " : " << text << std::endl;
        break;
    case SVCategory:
        out << "SV    " << number << " : " << text << std::endl;
        break;
    case ControlCategory:
        out << "CC    " << number << " : " << text << std::endl;
        break;
    case DSPCategory:
        out << "DSP   " << number << " : " << text << std::endl;
        break;
    case XMLCategory:
        out << "XML : " << text << std::endl;
        break;
    case LuaCategory:
        out << "Lua : " << text << std::endl;
        break;
    case AppCategory:
        out << "App : " << text << std::endl;
        break;
    // A category outside the enum prints nothing.
    default:
        break;
    }
}

ObjectOutputHandler* getObjectOutputHandler()
{
    return currentHandler();
}

ObjectOutputHandler* setObjectOutputHandler(ObjectOutputHandler* handler)
{
    ObjectOutputHandler* previous = currentHandler();
    // Null is swapped for the default here, which is why callers can use the stored pointer
    // without a check. The receiver is not owned: it must outlive its time as the current one.
    currentHandler() = handler ? handler : &defaultHandler();
    return previous;
}

void objectOutput(std::int32_t category, std::uint32_t number, const std::string& text)
{
    getObjectOutputHandler()->print(category, number, text);
}

} // namespace Kst
