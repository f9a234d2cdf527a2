#include "config/BuilderFailure.h"

#include <json/json.h>

std::string BuilderFailure::textOf(std::exception_ptr failure)
{
    static const char* const unclassified = "Unclassified failure.";
    try {
        std::rethrow_exception(failure);
    } catch (const BuilderFailure& e) {
        return *e.what() ? e.what() : unclassified;
    } catch (const Json::Exception& e) {
        return *e.what() ? e.what() : unclassified;
    } catch (...) {
        // What the pointer holds is not known here: any other failure is unclassified.
        return unclassified;
    }
}
