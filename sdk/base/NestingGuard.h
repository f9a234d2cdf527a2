#pragma once

#include <string>

namespace Kst {

// Counts one level of a recursive reader for as long as it lives: past
// `limit` levels the constructor raises KstException "<what> nested deeper
// than <limit>" and counts nothing.
class NestingGuard
{
public:
    NestingGuard(int& depth, int limit, const char* what);
    ~NestingGuard();

    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

} // namespace Kst
