#pragma once

#include <memory>
#include <utility>

namespace KstTest {

// Hands a new object to its owner through add (which takes the unique_ptr)
// and returns a plain pointer to it, for tests that go on using it.
template <class T, class Add>
T* handOver(std::unique_ptr<T> object, Add&& add)
{
    T* kept = object.get();
    add(std::move(object));
    return kept;
}

// The common case: a child entered below an object or a definition member.
template <class Parent, class T>
T* addChild(Parent& parent, std::unique_ptr<T> child)
{
    return handOver(std::move(child), [&](std::unique_ptr<T> entered) { parent.addChild(std::move(entered)); });
}

} // namespace KstTest
