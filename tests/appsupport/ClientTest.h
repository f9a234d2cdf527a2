#pragma once

#include "appsupport/ClientSandbox.h"

#include <gtest/gtest.h>

namespace KstTest {

// A client test with a home, XDG folders, temporary folder and settings store of its own.
class ClientTest : public ::testing::Test
{
protected:
    ClientSandbox sandbox;
};

} // namespace KstTest
