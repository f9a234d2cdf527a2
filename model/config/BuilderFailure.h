#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// The one way the configuration builder reports a failure inside itself: it
// raises a BuilderFailure carrying the text the caller shows, or no text when
// there is nothing to say. Operations that answer yes or no, the build and
// the validators turn it into their own answer at their boundary.
class BuilderFailure : public std::runtime_error
{
public:
    explicit BuilderFailure(const std::string& text = std::string())
        : std::runtime_error(text)
    {
    }

    // The text a failure is reported by: the builder's own or the JSON
    // library's message, "Unclassified failure." for a text-less or any
    // other failure.
    static std::string textOf(std::exception_ptr failure);

    // Runs an operation whose failures the caller answers with a fallback.
    template <typename T, typename Operation>
    static T orFallback(T fallback, Operation&& operation)
    {
        try {
            return operation();
        } catch (const std::exception&) {
            return fallback;
        }
    }
};
