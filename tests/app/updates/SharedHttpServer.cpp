#include "SharedHttpServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace KstTest {

namespace {

std::unique_ptr<HttpTestServer> theServer;

// Runs inside the test run, while the Qt application exists.
class HttpServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { theServer = std::make_unique<HttpTestServer>(); }
    void TearDown() override { theServer.reset(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new HttpServerEnvironment);

} // namespace

HttpTestServer& sharedHttpServer()
{
    return *theServer;
}

} // namespace KstTest
