#pragma once

#include <string>

// The message of the E that call throws, or "no exception" when it returns.
template <typename E, typename Call>
std::string messageOf(Call call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "no exception";
}
