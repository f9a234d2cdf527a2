#pragma once

#include <cstdint>
#include <string>

namespace Kst {

// Receiver of the model's diagnostic lines. The base class is the default
// receiver: it writes each line to standard output behind its category prefix.
class ObjectOutputHandler
{
public:
    enum Category : std::int32_t
    {
        ObjectCategory = 0,
        SVCategory = 1,
        ControlCategory = 2,
        DSPCategory = 3,
        XMLCategory = 4,
        LuaCategory = 5,
        AppCategory = 6,
    };

    virtual ~ObjectOutputHandler();

    virtual void print(std::int32_t category, std::uint32_t number, const std::string& text);
};

// The process-wide receiver; never null.
ObjectOutputHandler* getObjectOutputHandler();

// Replaces the process-wide receiver (null restores the default) and returns the previous one.
ObjectOutputHandler* setObjectOutputHandler(ObjectOutputHandler* handler);

// Hands one line to the process-wide receiver.
void objectOutput(std::int32_t category, std::uint32_t number, const std::string& text);

} // namespace Kst
