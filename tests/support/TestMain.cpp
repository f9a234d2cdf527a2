/*
 * Runs the registered GoogleTest tests after calling ThreadsAtExit::waitAtExit() first.
 */
#include "platform/ThreadsAtExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Kst::ThreadsAtExit::waitAtExit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
