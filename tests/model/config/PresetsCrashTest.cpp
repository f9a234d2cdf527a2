/*
 * Forks a child that keeps rewriting the presets database and reports each finished round through
 * a pipe. The parent waits for one or two rounds, kills the child at a varied moment, reaps it and
 * only then inspects the file. Row names carry the round number, so checkDatabase() can tell from
 * row 1 which step was last committed and demand that the other rows agree with it.
 */
#include "ConfigTestSupport.h"

#include "config/PresetsDatabaseFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

// A writer process killed with SIGKILL amid copies and factory restores
// leaves a database that passes its checks, each range whole from one step.
class PresetsCrashTest : public ConfigTest::ConfigModelTest
{
protected:
    // Runs until killed: user rows, a copy of the factory range over them, a restore.
    [[noreturn]] void writer(int progress)
    {
        for (int round = 1;; ++round) {
            SQLiteKeyedTable& table = config().presetStore().table();
            if (table.beginTransaction()) {
                // Row 50 gets the same round number in the same transaction as rows 1 to 25, so
                // the mark and the range must agree later. The first failed insert stops the loop
                // and rolls all of them back.
                bool written =
                    table.insertOrReplace("50", parse("{\"PresetName\": \"Mark " + std::to_string(round) + "\"}"));
                for (int k = 1; written && k <= 25; ++k)
                    written = table.insertOrReplace(
                        std::to_string(k),
                        parse("{\"PresetName\": \"User " + std::to_string(round) + " " + std::to_string(k) + "\"}"));
                written ? table.endTransaction() : table.rollbackTransaction();
            }
            // Copies the 25 rows 76 to 100 onto 1 to 25, so row k then holds factory preset k +
            // 75.
            run("CopyPresets", params({"76", "100", "1"}));
            run("FactoryRestore", params({"FactoryPresets"}));
            const char tick = 1;
            // The byte tells the parent that a whole round is done. If it cannot be sent, _exit
            // ends the child at once, without returning into the test runner it was forked from.
            if (write(progress, &tick, 1) != 1)
                _exit(1);
        }
    }
    void checkDatabase(int kill)
    {
        PresetsDatabaseFile::settle(database().string());
        std::string reason;
        ASSERT_TRUE(PresetsDatabaseFile::check(database().string(), reason)) << "kill " << kill << ": " << reason;
        SQLiteKeyedTable table(database().string(), "Presets", "NameID");
        const auto name = [&](int key) {
            Json::Value row = parse(R"({"PresetName": ""})");
            EXPECT_TRUE(table.selectColumns(std::to_string(key), row));
            // A name that is not text becomes "(none)", which matches no expected name.
            return row["PresetName"].isString() ? row["PresetName"].asString() : std::string("(none)");
        };
        for (int n = 76; n <= 100; ++n)
            EXPECT_EQ(name(n), "Factory " + std::to_string(n)) << "kill " << kill;
        const std::string first = name(1);
        // Row 1 decides which state the whole range must be in. A factory name means the copy was
        // the last step to reach it, so row 1 is "Factory 76" and row 25 "Factory 100".
        if (first.rfind("Factory", 0) == 0) {
            for (int k = 1; k <= 25; ++k)
                EXPECT_EQ(name(k), "Factory " + std::to_string(k + 75)) << "kill " << kill;
            return;
        }
        // Takes the number between "User " and the last space: for "User 12 1" that space is at 7,
        // so 7 - 5 = 2 characters give "12".
        const std::string round = first.substr(5, first.rfind(' ') - 5);
        for (int k = 1; k <= 25; ++k)
            EXPECT_EQ(name(k), "User " + round + " " + std::to_string(k)) << "kill " << kill;
        EXPECT_EQ(name(50), "Mark " + round) << "kill " << kill;
    }
};

TEST_F(PresetsCrashTest, AKilledWriterLeavesWholeRanges)
{
    writeFactoryPresets();
    start();
    for (int kill = 0; kill < 4; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            testing::internal::CaptureStdout();
            writer(pipeEnds[1]);
        }
        // With the parent's own write end closed, a child that dies early makes the read below
        // return 0 and fail the test instead of blocking for good.
        close(pipeEnds[1]);
        char tick = 0;
        // Waits for 1, 2, 1 and 2 rounds, so at least one round is complete. The added delays of
        // 0, 1.5, 3 and 4.5 ms let the kills fall at different points of the next round.
        for (int rounds = 0; rounds < 1 + kill % 2; ++rounds)
            ASSERT_EQ(read(pipeEnds[0], &tick, 1), 1);
        usleep(static_cast<useconds_t>(kill * 1500));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeEnds[0]);
        // Shows that the signal ended the child, and not its own _exit after a failed write.
        EXPECT_TRUE(WIFSIGNALED(status));
        checkDatabase(kill);
    }
}

} // namespace
