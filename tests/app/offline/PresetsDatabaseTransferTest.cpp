// The presets database copied between a processor and the offline model's
// file: against the model host serving its data blocks, and against a
// scripted console for the faults a real one does not make.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "common/SQLiteKeyedTable.h"
#include "config/PresetsDatabaseFile.h"
#include "offline/PresetsDatabaseTransfer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

// logIn() spells out both values in the line it expects, so a change here needs the same change
// there. The space in the password is why that line has it in quotes.
const std::string User = "Operator";
const std::string Password = "Quiet Harbour";

// Read in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The keys stay in the order listKeys() gives them, so comparing two results compares order as
// well as content.
std::vector<std::string> presetKeys(const std::filesystem::path& database)
{
    SQLiteKeyedTable table(database.string(), "Presets", "NameID");
    std::vector<std::string> keys;
    table.listKeys(keys);
    return keys;
}

// Runs a PresetsDatabaseTransfer in a second thread while the test body plays the console: run()
// starts it, logIn() takes it up to its request, the test sends the answer, and finished() waits
// for the end. The result and the file are looked at only after that.
class PresetsDatabaseTransferTest : public ::testing::Test
{
protected:
    PresetsDatabaseTransferTest()
        : folder(KstTest::makeTempFolder("presets-transfer"))
        , local(folder / "Presets.db")
    {
        // Not a database, so an upload has to refuse it, and a download that replaced it by
        // mistake would show in its bytes.
        std::ofstream(local, std::ios::binary) << "the offline model's own file";
    }
    // A future from std::async waits for its thread when destroyed, and the test body's locals go
    // before the fixture, so no transfer is still using the folder here.
    ~PresetsDatabaseTransferTest() override { std::filesystem::remove_all(folder); }

    // The transfer on a thread of its own while the test's thread serves the script.
    std::future<bool> run(quint16 port, bool download)
    {
        // The launch policy has to be async: a deferred call would start only at get(), and
        // finished() would never see it ready.
        return std::async(std::launch::async, [this, port, download] {
            // The callback fills progress from the transfer's thread, so a test clears it before
            // run() and reads it only once the transfer has finished.
            PresetsDatabaseTransfer transfer("127.0.0.1", port, User, Password,
                                             [this](float percent) { progress.push_back(percent); });
            return download ? transfer.receive(local.string()) : transfer.send(local.string());
        });
    }
    static bool finished(std::future<bool>& transfer)
    {
        // Looks without blocking, because waiting in get() would stop this thread from serving the
        // console the transfer is talking to.
        return waitUntil([&transfer] {
            return transfer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        }, 30000);
    }
    // Greets, takes the login and answers it; the next line is the request.
    static bool logIn(ScriptedConsoleServer& console, QByteArray& request)
    {
        // The steps depend on each other and stop at the first that fails, so request is
        // meaningful only when this returns true.
        return console.waitForConnections() && console.answerLogin("connect Operator \"Quiet Harbour\"", "Operator")
               && console.waitForLine(request);
    }

    std::filesystem::path folder;
    std::filesystem::path local;
    std::vector<float> progress;
};

TEST_F(PresetsDatabaseTransferTest, AnErrorAnswerFailsAndLeavesTheFileAlone)
{
    const std::string before = fileBytes(local);
    const struct
    {
        // The corrupt payload is exactly the 12 bytes announced, so its length is right and only
        // its content can give it away. The short one delivers 1200 of 5000 bytes.
        const char* name;
        QByteArray answer;
    } cases[] = {
        {"error", "error could not read from block\n"},
        {"a corrupt payload", "readr data 12\nnot a file!!"},
        {"a payload cut short", "readr data 5000\n" + QByteArray(1200, 'x')},
    };
    for (const auto& c : cases) {
        ScriptedConsoleServer console;
        std::future<bool> transfer = run(console.port(), true);
        QByteArray request;
        ASSERT_TRUE(logIn(console, request)) << c.name;
        EXPECT_EQ(request, "read data \r") << c.name;
        console.send(c.answer);
        // Ends the stream with 3800 announced bytes still owed, so the transfer has to notice the
        // loss of the connection.
        if (std::string(c.name) == "a payload cut short")
            console.close();
        ASSERT_TRUE(finished(transfer)) << c.name;
        EXPECT_FALSE(transfer.get()) << c.name;
        EXPECT_EQ(fileBytes(local), before) << c.name;
        // The download must not leave a partial file beside the database either.
        EXPECT_FALSE(std::filesystem::exists(local.string() + ".tmp")) << c.name;
    }
}

TEST_F(PresetsDatabaseTransferTest, ADownloadReadsThousandByteChunksAndTellsThePercentage)
{
    ScriptedConsoleServer console;
    std::future<bool> transfer = run(console.port(), true);
    QByteArray request;
    ASSERT_TRUE(logIn(console, request));
    console.send("readr data 2500\n" + QByteArray(2500, 'x'));
    ASSERT_TRUE(finished(transfer));
    // Not a presets database: nothing replaced.
    EXPECT_FALSE(transfer.get());
    // Chunks of 1000, 1000 and 500 bytes bring the total to 40, 80 and 100 percent of 2500.
    // Progress counts bytes received, so it reaches 100 even though the content is then rejected.
    EXPECT_EQ(progress, std::vector<float>({40.0f, 80.0f, 100.0f}));
}

TEST_F(PresetsDatabaseTransferTest, ARefusedLoginEndsTheTransfer)
{
    const std::string before = fileBytes(local);
    ScriptedConsoleServer console;
    std::future<bool> transfer = run(console.port(), true);
    ASSERT_TRUE(console.waitForConnections());
    // The steps of logIn() are done by hand here, because its answerLogin() would accept the
    // login.
    console.greet();
    QByteArray login;
    // Taking the login line out leaves pending() with only what the client sends afterwards.
    ASSERT_TRUE(console.waitForLine(login));
    console.send("error could not connect as Operator\n");
    ASSERT_TRUE(finished(transfer));
    EXPECT_FALSE(transfer.get());
    // No request follows the refusal.
    EXPECT_TRUE(console.pending().isEmpty());
    EXPECT_EQ(fileBytes(local), before);
    EXPECT_FALSE(std::filesystem::exists(local.string() + ".tmp"));
}

TEST_F(PresetsDatabaseTransferTest, AnEmptyOrForeignFileIsNotSent)
{
    ScriptedConsoleServer console;
    for (const std::string& content : {std::string(), std::string("the offline model's own file")}) {
        std::ofstream(local, std::ios::binary | std::ios::trunc) << content;
        std::future<bool> transfer = run(console.port(), false);
        ASSERT_TRUE(finished(transfer));
        EXPECT_FALSE(transfer.get());
    }
    std::filesystem::remove(local);
    std::future<bool> missing = run(console.port(), false);
    ASSERT_TRUE(finished(missing));
    EXPECT_FALSE(missing.get());
    // The file is checked before connecting: none of the three uploads reached the console.
    EXPECT_EQ(console.connectionCount(), 0);
}

TEST_F(PresetsDatabaseTransferTest, AnUploadNeedsTheBlockTakenAndThenReceived)
{
    const std::filesystem::path source = folder / "source.db";
    ASSERT_TRUE(PresetsDatabaseFile::createBlocksTable(source.string()));
    // The constructor has already put a file at this path, and copy_file reports an error for an
    // existing target unless told to overwrite.
    std::filesystem::copy_file(source, local, std::filesystem::copy_options::overwrite_existing);
    const auto size = std::filesystem::file_size(local);
    for (const QByteArray& acknowledgement : {QByteArray("writer OK\n"), QByteArray("error could not write to block\n")}) {
        ScriptedConsoleServer console;
        progress.clear();
        std::future<bool> transfer = run(console.port(), false);
        QByteArray request;
        ASSERT_TRUE(logIn(console, request));
        EXPECT_EQ(request, "write data " + QByteArray::number(static_cast<qulonglong>(size)));
        console.send(acknowledgement);
        if (acknowledgement.startsWith("writer")) {
            // The second acknowledgement may come only when the whole file has arrived. Equality
            // also shows that nothing but the file's bytes follows the request.
            ASSERT_TRUE(waitUntil([&console, size] {
                return console.pending().size() == static_cast<int>(size);
            }));
            console.send("writer Received\n");
        }
        ASSERT_TRUE(finished(transfer));
        EXPECT_EQ(transfer.get(), acknowledgement.startsWith("writer")) << acknowledgement.constData();
        // A refused block reports no progress at all.
        EXPECT_EQ(progress.empty(), !acknowledgement.startsWith("writer"));
    }
}

// Against the model host, its console serving the presets database.
class PresetsDatabaseHostTest : public PresetsDatabaseTransferTest
{
protected:
    // One host process serves the whole suite, so changes a test makes to its database stay for
    // the tests after it.
    static void SetUpTestSuite()
    {
        hostFolder = KstTest::makeTempFolder("presets-host");
        host = std::make_unique<KstTest::ModelHostProcess>(hostFolder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0,
                                                           std::vector<std::string>{"--storage"});
        ASSERT_TRUE(host->started()) << host->startupOutput();
    }
    static void TearDownTestSuite()
    {
        // The host has to go before the folder holding the database it serves.
        host.reset();
        std::filesystem::remove_all(hostFolder);
    }
    static inline std::filesystem::path hostFolder;
    static inline std::unique_ptr<KstTest::ModelHostProcess> host;
};

TEST_F(PresetsDatabaseHostTest, TheHostsDatabaseComesDownAndGoesBackUp)
{
    // The offline model's own database, with a row the processor does not have.
    std::filesystem::remove(local);
    {
        // The inner block ends the table's life before the transfer replaces the file.
        SQLiteKeyedTable table(local.string(), "Presets", "NameID");
        Json::Value layout;
        layout["keyID"] = "NameID";
        layout["Settings"] = "";
        ASSERT_TRUE(table.createTable(layout));
        Json::Value row;
        row["Settings"] = Json::Value(Json::objectValue);
        // This row must be gone after the download, which replaces the file as a whole and does
        // not merge rows.
        ASSERT_TRUE(table.insertOrReplace("Offline only", row));
    }
    const std::string user = Kst::UserTable::getBuiltInCredential();
    // Runs in the test's own thread: the host is a separate process, so there is no script to
    // serve meanwhile.
    auto transfer = [this, &user](bool download) {
        PresetsDatabaseTransfer transfer("127.0.0.1", host->port(), user, user,
                                         [this](float percent) { progress.push_back(percent); });
        return download ? transfer.receive(local.string()) : transfer.send(local.string());
    };
    ASSERT_TRUE(transfer(true));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100.0f);
    EXPECT_FALSE(std::filesystem::exists(local.string() + ".tmp"));
    std::string reason;
    EXPECT_TRUE(PresetsDatabaseFile::check(local.string(), reason)) << reason;
    const std::vector<std::string> hostKeys = presetKeys(hostFolder / "Presets.db");
    ASSERT_FALSE(hostKeys.empty());
    EXPECT_EQ(presetKeys(local), hostKeys);

    // A preset renamed on the offline side goes up with the rest, and the
    // processor answers with it at once.
    {
        SQLiteKeyedTable table(local.string(), "Presets", "NameID");
        Json::Value row;
        row["BuilderConfig"] = Json::Value();
        row["PresetName"] = Json::Value();
        row["Settings"] = Json::Value();
        ASSERT_TRUE(table.selectColumns("1", row));
        // The changed copy goes in under key 9 and row 1 stays, so the upload carries one key the
        // host did not have.
        row["PresetName"] = "Uploaded";
        ASSERT_TRUE(table.insertOrReplace("9", row));
    }
    // Drops the download's values, so the 100 checked below can only come from the upload.
    progress.clear();
    ASSERT_TRUE(transfer(false));
    EXPECT_EQ(progress.back(), 100.0f);
    EXPECT_EQ(presetKeys(hostFolder / "Presets.db"), presetKeys(local));
    auto console = host->connectAs(user, user);
    std::string reply;
    ASSERT_TRUE(waitUntil([&console, &reply] {
        // Asked anew on each try, since one reply line need not be the one with the new name. The
        // newline is a separate literal because a raw string would keep the backslash as text.
        console->send(R"({"id":"names","method":"Get","params":["9","9","presetName"]})" "\n");
        reply = console->readLine();
        return reply.find(R"("9":"Uploaded")") != std::string::npos;
    })) << reply;
}

} // namespace
