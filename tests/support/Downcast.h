#pragma once

#include <memory>

namespace KstTest {

// The object as a To, owned; empty (and the object destroyed) when it is not a To.
template <class To, class From>
std::unique_ptr<To> downcast(std::unique_ptr<From> object)
{
    To* typed = dynamic_cast<To*>(object.get());
    if (typed)
        object.release();
    return std::unique_ptr<To>(typed);
}

} // namespace KstTest
