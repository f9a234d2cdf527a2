/*
 * Exercises the commands that read and change presets in the database: Get, SetPreset,
 * SetPresetName and, for its name check, Store. The fixture starts a model on a fresh Presets
 * table; tests seed rows, send a command, and compare the reply, the stored row and the settings
 * values that tell clients about a change. One larger test checks Get against an independent
 * reading of the same table with SQLite and the JSON library, byte for byte, for replies with back
 * quotes and for console replies with plain quotes. Tests of refused calls also verify that the
 * row and the notification stay untouched.
 */
#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "config/MoravexConfigBuilder.h"
#include "model/runtime/RuntimeTestSupport.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

// Keeps the two places where a command reports its outcome, the reply and Command:Status, under
// one check, and offers direct access to stored rows.
class PresetQueryCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    // The order matters: the base class prepares the environment, the table must exist before the
    // model starts, and tests may put rows only once start() has made the store usable.
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        createPresetsTable();
        start();
    }
    // A row that does not exist is no failure here: the read succeeds and the columns come back
    // null. Tests rely on this to show that a refused record was not stored.
    Json::Value row(const std::string& id)
    {
        Json::Value record = parse(R"({"BuilderConfig":"","PresetName":"","Settings":""})");
        EXPECT_TRUE(config().presetStore().table().selectColumns(id, record));
        return record;
    }
    void putRow(const std::string& id, const Json::Value& record)
    {
        ASSERT_TRUE(config().presetStore().table().insertOrReplace(id, record));
    }
    // Use this instead of run() wherever possible: it also requires the status to read, for
    // example, "Get:Complete" when error is null and "Get:Error" otherwise.
    Json::Value reply(const std::string& method, const Json::Value& parameters)
    {
        const Json::Value answer = run(method, parameters);
        EXPECT_EQ(configText("Command:Status"), method + (answer["error"].isNull() ? ":Complete" : ":Error"));
        return answer;
    }
    std::string nameNotice() { return text(settings(), "PresetNameChange"); }
};

TEST_F(PresetQueryCommandsTest, GetAnswersColumnsRowsAndTheConfiguration)
{
    putRow("7", parse(R"({"PresetName":"Seven","Settings":{"Preset":{"A":{"x":"1"}}}})"));
    putRow("9", parse(R"({"PresetName":"Nine"})"));
    putRow("1", parse(R"({"PresetName":"One","Settings":{"Preset":{}}})"));
    putRow("0", parse(R"({"PresetName":"Working"})"));
    struct Case
    {
        Json::Value params;
        const char* result;
    };
    // A reversed range such as 3 to 1 is answered with an empty object, not an error. Row 8 is
    // missing: asked for its name it reads "Empty", but asked for the whole preset it gives three
    // null columns. The name column is found under three spellings. A field holding SQL text is
    // just an unknown name and never becomes part of a query.
    const std::vector<Case> cases = {
        {params({"3", "1", "presetName"}), "{}"},
        {params({"0", "0", "presetName"}), R"({"0":"Working"})"},
        {params({"7", "9", "PresetName"}), R"({"7":"Seven","8":"Empty","9":"Nine"})"},
        {params({"1", "2", "Settings"}), R"({"1":{"Preset":{}},"2":""})"},
        {params({"0", "2", "config"}), R"({"0":"","1":"","2":""})"},
        {params({"7", "7", "presetname"}), R"({"7":"Seven"})"},
        // Only the table's columns are read; other names read as missing ones.
        {params({"7", "7", "NameID"}), R"({"7":""})"},
        {params({"7", "7", "x\" FROM Presets; --"}), R"({"7":""})"},
        {params({"9", "9", "preset"}), R"({"9":{"BuilderConfig":null,"PresetName":"Nine","Settings":null}})"},
        {params({"8", "8", "preset"}), R"({"8":{"BuilderConfig":null,"PresetName":null,"Settings":null}})"},
    };
    for (const Case& c : cases) {
        const Json::Value answer = reply("Get", c.params);
        EXPECT_TRUE(answer["error"].isNull()) << c.params << answer;
        EXPECT_EQ(answer["result"], parse(c.result)) << c.params;
    }
}

TEST_F(PresetQueryCommandsTest, GetChecksItsParameters)
{
    // Ids are strings in canonical decimal form from 0 to 100, so a leading zero, a sign, a blank,
    // 101 and a JSON number are all turned down. Every call has one wrong parameter, which ties
    // the message to it.
    for (const Json::Value& bad : {params({"05", "1", "x"}), params({"+5", "1", "x"}), params({" 5", "1", "x"}),
                                   params({"101", "1", "x"}), params({"-1", "1", "x"}), params({5, "1", "x"})})
        EXPECT_EQ(reply("Get", bad)["error"], "Missing or invalid 'presetBegID' parameter") << bad;
    EXPECT_EQ(reply("Get", params({"1", 2, "x"}))["error"], "Missing or invalid 'presetEndID' parameter");
    EXPECT_EQ(reply("Get", params({"1", "2", 3}))["error"], "Missing or invalid 'field' parameter");
    // Leaving the field out gives the same message as passing one of the wrong type.
    EXPECT_EQ(reply("Get", params({"1", "2"}))["error"], "Missing or invalid 'field' parameter");
}

TEST_F(PresetQueryCommandsTest, GetOfTheBuilderConfigAnswersTheDefaultUntilSomethingWasBuilt)
{
    Json::Value ignored;
    // The templates have to be loaded before templates() is asked for ".default"; the isObject
    // check below stops the test if they are not there, since two nulls would compare equal.
    ASSERT_TRUE(config().chain().loadTemplates(ignored));
    const Json::Value defaults = MoravexConfigBuilder::instance().templates()[".default"];
    ASSERT_TRUE(defaults.isObject());
    // Writes the chain's result directly, so the test can set up states without running a build.
    // Both the isEmpty marker and a null result count as "nothing built".
    config().chain().built() = parse(R"({"isEmpty":true})");
    for (const char* field : {"builderConfig", "BuilderConfig"})
        EXPECT_EQ(reply("Get", params({"0", "0", field}))["result"]["0"], defaults) << field;
    config().chain().built() = Json::Value();
    EXPECT_EQ(reply("Get", params({"0", "0", "BuilderConfig"}))["result"]["0"], defaults);
    // The "config" field has no such fallback: with nothing built it answers null while
    // "BuilderConfig" answers the default.
    EXPECT_TRUE(reply("Get", params({"0", "0", "config"}))["result"]["0"].isNull());

    // Any built result without the empty marker is enough to switch from the default to the
    // record's own builder config. The two fields now differ: one gives the builder config, the
    // other the built configuration.
    config().chain().built() = parse(R"({"gridsOA":[]})");
    config().presetStore().record()["BuilderConfig"] = parse(R"({"Format":"BuilderConfig","mine":1})");
    EXPECT_EQ(reply("Get", params({"0", "0", "BuilderConfig"}))["result"]["0"], config().getBuilderConfig());
    EXPECT_EQ(reply("Get", params({"0", "0", "config"}))["result"]["0"], config().chain().built());
}

TEST_F(PresetQueryCommandsTest, NoAnswerCarriesAStoredPassword)
{
    putRow("4", parse(R"({"PresetName":"Four","Settings":{"Node":{".rootSVs":{"Password":"secret","A":"1"}}}})"));
    for (const char* field : {"Settings", "preset"}) {
        // The password is asked for along both routes, the settings alone and the whole record.
        // Searching the written text finds it at any depth, and the neighbour "A" must survive, so
        // dropping the whole object would fail too.
        const Json::Value answer = reply("Get", params({"4", "4", field}));
        std::string text;
        writeJsonText(answer, text, false);
        EXPECT_EQ(text.find("Password"), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_NE(text.find("\"A\":\"1\""), std::string::npos) << text;
    }
}

// Empty when the texts are equal, else where they part, with some text around it.
std::string parting(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return std::string();
    // The four-iterator form stops at the end of the shorter text, so the texts may differ in
    // length. The offset is then at most the length of either one, which keeps both substr calls
    // below within range.
    const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t offset = static_cast<std::size_t>(at.first - actual.begin());
    // Shows up to 80 characters before the difference and as many from it on. A difference at 200
    // prints characters 120 to 279; one at 50 starts at 0, as the unsigned subtraction would
    // otherwise wrap around.
    const std::size_t from = offset > 80 ? offset - 80 : 0;
    return "at " + std::to_string(offset) + ": " + actual.substr(from, 160)
           + "\n expected: " + expected.substr(from, 160);
}

// Compares Get on whole records with a plain reimplementation in expectedReply(). Rows are also
// written with raw SQL, because the model's own store would not produce the odd texts and column
// types that Get must cope with.
class WholeRecordsGetTest : public PresetQueryCommandsTest
{
protected:
    // Stores the texts as they stand; nothing stands for SQL NULL.
    void putTexts(const std::string& id, const std::vector<std::optional<std::string>>& columns)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database().string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT OR REPLACE INTO Presets (NameID, BuilderConfig, PresetName, Settings) "
                                     "VALUES (?, ?, ?, ?)",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        // Parameter 1 is the id, so column i is bound at i + 2. A parameter that is never bound is
        // NULL in SQLite, which is why an empty optional is simply skipped. The list must hold at
        // least three entries.
        for (int i = 0; i < 3; ++i) {
            const std::optional<std::string>& text = columns[static_cast<std::size_t>(i)];
            if (text)
                sqlite3_bind_text(statement, i + 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // For rows whose columns are not text, which putTexts() cannot store.
    void execute(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database().string().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }

    // The Get's reply worked out the long way: every stored column read with the
    // JSON library (a text it cannot take or that nests too deeply reads as null),
    // the settings' passwords removed, the reply written whole.
    std::string expectedReply(int first, int last, bool backquotes)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(database().string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT BuilderConfig, PresetName, Settings FROM Presets WHERE NameID = ?", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char* const columns[] = {"BuilderConfig", "PresetName", "Settings"};
        Json::Value result(Json::objectValue);
        for (int number = first; number <= last; ++number) {
            const std::string key = std::to_string(number);
            // SQLite refuses new bindings on a statement that has been stepped, so it is reset
            // before the next id is bound.
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            const bool found = sqlite3_step(statement) == SQLITE_ROW;
            Json::Value record(Json::objectValue);
            for (int i = 0; i < 3; ++i) {
                // Looking the member up creates it as null. A missing row or a column that is not
                // text therefore still shows up in the record, with null as its value.
                Json::Value& value = record[columns[i]];
                // The type must be read before sqlite3_column_text(), since that call may convert
                // the value and would make a number look like text.
                if (!found || sqlite3_column_type(statement, i) != SQLITE_TEXT)
                    continue;
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                std::string errors;
                try {
                    // A failed parse can leave part of a value behind, so the value is reset to
                    // null here, and likewise when the library throws.
                    if (!reader->parse(text, text + sqlite3_column_bytes(statement, i), &value, &errors))
                        value = Json::Value();
                } catch (const std::exception&) {
                    value = Json::Value();
                }
            }
            // Removes the password at one depth only, such as Settings, Node, .rootSVs, Password.
            // A scalar has nothing to iterate, so a direct "Password" under Settings stays. An
            // array at the object level is skipped by the isObject test, so a password inside it
            // stays as well.
            for (Json::Value& vd : record["Settings"]) {
                for (Json::Value& object : vd) {
                    if (object.isObject())
                        object.removeMember("Password");
                }
            }
            // Object members are kept sorted by their text, so the rows appear as 1, 10, 100, 11
            // and so on, not by number. Get has to answer in the same order to match.
            result[key] = record;
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        Json::Value reply(Json::objectValue);
        reply["error"] = Json::Value();
        reply["id"] = "big";
        reply["result"] = result;
        std::string text;
        writeJsonText(reply, text, backquotes);
        return text;
    }
    // The id must stay the same as the one that expectedReply() puts into its reply, or every
    // comparison fails.
    static Json::Value getRequest(int first, int last)
    {
        Json::Value request;
        request["method"] = "Get";
        request["params"] = params({std::to_string(first), std::to_string(last), "preset"});
        request["id"] = "big";
        return request;
    }
};

TEST_F(WholeRecordsGetTest, AnswersEveryStoredRecordAsReadingAndWritingItWould)
{
    // Records the model writes: styled by the JSON library.
    const Json::Value names = parse(u8R"(["Quote \" and back quote ` ", "é ü ß € 😀", "\u0001\u001f\t\n\b\f\r /\\",
        "", "Password"])");
    // The numbers cover the ends of the signed and unsigned 64-bit ranges, a negative zero, a
    // value below the normal double range and an integer too long for 64 bits. In the settings,
    // the passwords of the .rootSVs, Gain and é objects must go. The object that is itself called
    // "Password", the one inside the Mixer array and the one directly under Settings must stay.
    Json::Value record = parse(R"({
        "BuilderConfig": {"Format": "BuilderConfig", "Device": "Moravex", "Version": 5, "Columns": [[0, 1, 2], null, [],
            {}, true, false, -7, 9223372036854775807, -9223372036854775808, 18446744073709551615, 0.1, -0.0, 2.0,
            1e300, 1.5e-310, 123456789012345678901234, 0.000001234]},
        "Settings": {
            "Node": {".rootSVs": {"A": "1", "Password": "secret"}, "Wizard": {"Choices": "{`a`:1}"}},
            "Preset": {"Gain \"1\"": {"Level": "-3 dB", "Password": "x"}, "Password": {"kept": "1"},
                       "Mixer": [{"Password": "kept"}], "é": {"Password": "y", "Z": "\u00e9"}},
            "Password": "kept",
            "Scalar": 1
        }})");
    // Rows 1 to 5 share the record and differ in the name, which brings quotes, control
    // characters, multi-byte text and the word "Password" itself as a plain string.
    for (Json::Value::ArrayIndex i = 0; i < names.size(); ++i) {
        record["PresetName"] = names[i];
        putRow(std::to_string(i + 1), record);
    }
    std::string compact;
    writeJsonText(record, compact, false);
    // Row 6 holds the same builder config without the styling, so Get has to handle text that is
    // not laid out the way the store writes it.
    putTexts("6", {compact, std::string("\"compact\""), std::string("{\"Preset\":{\"A\":{\"Password\":\"x\"}}}")});
    putRow("100", parse(R"({"PresetName": "Last"})"));

    // Texts written some other way, and some the library would write so, each
    // stored in all three columns.
    std::vector<std::string> foreign = ConfigTest::textsWrittenOtherwise();
    for (const char* text :
         {"12345678901234567890", "\"a\x7f\"", "{\"V\": {\"O\": {\"Password\": \"p\", \"Q\": \"\\u00e9\"}}}\n"})
        foreign.push_back(text);
    // These rows start at 10 and row 100 is already taken, so at most 90 texts fit before one
    // would overwrite it. The same text goes into all columns because only Settings has passwords
    // removed.
    for (std::size_t i = 0; i < foreign.size(); ++i)
        putTexts(std::to_string(10 + i), {foreign[i], foreign[i], foreign[i]});
    putTexts("7", {std::nullopt, std::string("\"only a name\""), std::nullopt});
    // Row 8 gets an integer, a blob and a real. Row 9 is never written, so the full range also
    // crosses a gap.
    execute("INSERT OR REPLACE INTO Presets VALUES ('8', 5, x'7b7d', 2.5)");

    testing::internal::CaptureStderr();
    // Without a console the reply lands in the Result value, written with back quotes, hence the
    // true passed to expectedReply().
    MoravexCommand::instance().execute(nullptr, getRequest(1, 100));
    EXPECT_EQ(parting(configText("Result"), expectedReply(1, 100, true)), "");
    EXPECT_EQ(configText("Command:Status"), "Get:Complete");

    // Provides only a distinct, suitably aligned address to pass as the console; no Console object
    // is ever constructed there.
    alignas(alignof(std::max_align_t)) int consoleStorage = 0;
    Kst::Console* console = reinterpret_cast<Kst::Console*>(&consoleStorage);
    const auto channel = std::make_shared<RuntimeTest::RecordingChannel>(console);
    // The resolver ignores which console it is given and hands out the recording channel, so
    // whatever Get answers on the console can be read from its lines.
    MoravexCommand::instance().setConsoleResolver([channel](const Kst::Console&) { return channel; });
    // The ranges are everything, a single row, and a reversed one, for which the expected result
    // is an empty object because the loop over the ids never runs. Lines pile up in the channel,
    // so the last one belongs to the current request. A console reply has plain quotes and ends
    // with a line break.
    for (const auto& range : {std::make_pair(1, 100), std::make_pair(6, 6), std::make_pair(2, 1)}) {
        MoravexCommand::instance().execute(console, getRequest(range.first, range.second));
        ASSERT_FALSE(channel->lines.empty());
        EXPECT_EQ(parting(channel->lines.back(), expectedReply(range.first, range.second, false) + "\n"), "")
            << range.first << "-" << range.second;
    }
    // The command object is shared and outlives this test, while the resolver holds a channel made
    // for an address on this stack. It must be taken out before the function ends.
    MoravexCommand::instance().setConsoleResolver(nullptr);
    testing::internal::GetCapturedStderr();
}

TEST_F(PresetQueryCommandsTest, SetPresetNameOfTheWorkingCopy)
{
    set(settings(), "LoadedPresetName", "Live");
    set(settings(), "PresetIsModified", "NotModified");
    set(settings(), "PresetNameChange", "untouched");
    // Starts from zero so that the SoonMs found below can only come from the rename.
    config().autoSave().setAutoSaveCountdown(0);
    // With no name given, the working copy takes the name of the loaded preset, here "Live". The
    // row did not exist before and is created with the other columns null. Clients get no name
    // notice for id 0.
    EXPECT_TRUE(reply("SetPresetName", params({"0"}))["error"].isNull());
    const Json::Value stored = row("0");
    EXPECT_EQ(stored["PresetName"], "Live");
    EXPECT_TRUE(stored["BuilderConfig"].isNull());
    EXPECT_TRUE(stored["Settings"].isNull());
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::SoonMs);
    EXPECT_EQ(nameNotice(), "untouched");

    // A given name goes both into the stored row and into LoadedPresetName, which keeps the live
    // settings and the working copy in agreement.
    EXPECT_TRUE(reply("SetPresetName", params({"0", "New"}))["error"].isNull());
    EXPECT_EQ(text(settings(), "LoadedPresetName"), "New");
    EXPECT_EQ(row("0")["PresetName"], "New");
}

TEST_F(PresetQueryCommandsTest, SetPresetNameOfAStoredPresetNotifiesTheClients)
{
    putRow("4", parse(R"({"PresetName":"Old","Settings":{"Preset":{}}})"));
    set(settings(), "LoadedPresetID", "3");
    set(settings(), "PresetIsModified", "NotModified");
    // A back quote in a name survives the back-quoted notification.
    EXPECT_TRUE(reply("SetPresetName", params({"4", "Band `A`"}))["error"].isNull());
    EXPECT_EQ(nameNotice(), "{`name`:`Band \\u0060A\\u0060`,`presetID`:`4`}");
    std::string notice = nameNotice();
    Json::Value parsed;
    ASSERT_TRUE(parseJsonText(notice, parsed, true));
    EXPECT_EQ(parsed["name"], "Band `A`");
    // Renaming leaves the other columns alone: Settings is still there.
    EXPECT_EQ(row("4"), parse(R"({"BuilderConfig":null,"PresetName":"Band `A`","Settings":{"Preset":{}}})"));
    // Preset 3 is loaded and 4 was renamed, so the live state is not marked. Once 4 is the loaded
    // one, the same command marks it as modified.
    EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified");

    set(settings(), "LoadedPresetID", "4");
    EXPECT_TRUE(reply("SetPresetName", params({"4", "Again"}))["error"].isNull());
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
}

TEST_F(PresetQueryCommandsTest, SetPresetNameFailures)
{
    EXPECT_EQ(reply("SetPresetName", params({"05", "x"}))["error"], "Missing or invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPresetName", params({4, "x"}))["error"], "Missing or invalid 'PresetID' parameter");
    set(settings(), "PresetRecallList", "1 to 5");
    // Id 30 is well formed but lies outside the recall list of 1 to 5. That gives a different
    // message from a malformed id, and both SetPresetName and SetPreset apply the list.
    EXPECT_EQ(reply("SetPresetName", params({"30", "x"}))["error"], "Invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPreset", params({"30", Json::Value(Json::objectValue)}))["error"],
              "Invalid 'PresetID' parameter");
}

// A name the console could not carry as one quoted value is refused, with the
// reason, by a rename and by a named store, and nothing changes.
TEST_F(PresetQueryCommandsTest, ANameWithAQuoteOrALineBreakIsRefused)
{
    const Json::Value stored = parse(R"({"BuilderConfig":null,"PresetName":"Old","Settings":{"Preset":{}}})");
    putRow("4", stored);
    set(settings(), "LoadedPresetID", "4");
    set(settings(), "LoadedPresetName", "Old");
    set(settings(), "PresetNameChange", "untouched");
    // Two commands times four names make eight refusals against the same row. Checking the state
    // after each of them shows which call changed something, and the trace names the combination.
    for (const char* method : {"SetPresetName", "Store"}) {
        for (const char* name : {"Sub 18\" Test", "Two\nLines", "Carriage\rReturn", "\""}) {
            SCOPED_TRACE(std::string(method) + " " + name);
            EXPECT_EQ(reply(method, params({"4", name}))["error"],
                      "Invalid preset name: a name holds no double quote and no line break");
            EXPECT_EQ(row("4"), stored);
            EXPECT_EQ(text(settings(), "LoadedPresetName"), "Old");
            EXPECT_EQ(nameNotice(), "untouched");
        }
    }
    // A back quote, a single quote and a backslash are names like any other.
    EXPECT_TRUE(reply("SetPresetName", params({"4", "Sub 18' `Test` \\"}))["error"].isNull());
    EXPECT_EQ(row("4")["PresetName"], "Sub 18' `Test` \\");
}

TEST_F(PresetQueryCommandsTest, SetPresetReplacesTheStoredRecord)
{
    Json::Value ignored;
    ASSERT_TRUE(config().chain().loadTemplates(ignored));
    Json::Value record(Json::objectValue);
    // A template from the builder serves as a config that passes the record check; it is available
    // only after loadTemplates().
    record["BuilderConfig"] = MoravexConfigBuilder::instance().templates()[".default"];
    record["PresetName"] = "Band";
    record["Settings"] = parse(R"({"Preset":{"InMixer1":{"Output_1_Input_1_Gain":"0.0dB"}}})");
    set(settings(), "LoadedPresetID", "5");
    set(settings(), "PresetIsModified", "NotModified");
    EXPECT_TRUE(reply("SetPreset", params({"5", record}))["error"].isNull());
    // The row equals the record exactly, so SetPreset neither adds members nor rewrites values. As
    // 5 is the loaded preset, replacing it also marks the live state as modified.
    EXPECT_EQ(row("5"), record);
    EXPECT_EQ(nameNotice(), "{`name`:`Band`,`presetID`:`5`}");
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");

    // A name that is not a string does not make the record invalid; the notice then says
    // "Unknown". The call after it shows that columns may be null and the name may be absent.
    EXPECT_TRUE(reply("SetPreset", params({"6", parse(R"({"PresetName":3})")}))["error"].isNull());
    EXPECT_EQ(nameNotice(), "{`name`:`Unknown`,`presetID`:`6`}");
    EXPECT_TRUE(
        reply("SetPreset", params({"6", parse(R"({"BuilderConfig":null,"Settings":null})")}))["error"].isNull());
}

TEST_F(PresetQueryCommandsTest, SetPresetTakesOnlyAPresetRecord)
{
    // Unlike SetPresetName, this command does not take 0, so the working copy cannot be replaced
    // this way.
    EXPECT_EQ(reply("SetPreset", params({"0", Json::Value(Json::objectValue)}))["error"],
              "Missing or invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPreset", params({"5"}))["error"], "Missing 'params[1]' parameter");
    EXPECT_EQ(reply("SetPreset", params({"5", "text"}))["error"], "Missing 'params[1]' parameter");
    // Column names are matched exactly here, although Get accepts "presetname". A builder config
    // must be an object for this device and version 5. Settings must be objects down to the single
    // values, and those must be strings: a gain of 1 or a nested object is refused. A record that
    // carries a password is refused as well.
    const char* const refused[] = {
        R"({"Other":1})",
        R"({"presetname":"x"})",
        R"({"BuilderConfig":"text"})",
        R"({"BuilderConfig":{"Format":"BuilderConfig","Device":"Other","Version":5}})",
        R"({"BuilderConfig":{"Format":"BuilderConfig","Device":"Moravex","Version":4}})",
        R"({"Settings":"text"})",
        R"({"Settings":{"Preset":"x"}})",
        R"({"Settings":{"Preset":{"A":"x"}}})",
        R"({"Settings":{"Preset":{"A":{"Gain":1}}}})",
        R"({"Settings":{"Preset":{"A":{"Gain":{"x":"1"}}}}})",
        R"({"Settings":{"Node":{".rootSVs":{"Password":"x"}}}})",
    };
    set(settings(), "PresetNameChange", "untouched");
    for (const char* record : refused) {
        EXPECT_EQ(reply("SetPreset", params({"5", parse(record)}))["error"], "Invalid preset record") << record;
        // Row 5 was never stored, so a null name proves that the refused record did not create it.
        EXPECT_TRUE(row("5")["PresetName"].isNull()) << record;
    }
    EXPECT_EQ(nameNotice(), "untouched");
}

TEST_F(PresetQueryCommandsTest, AFailedWriteIsReported)
{
    const KstTest::ShortBusyTimeout quickFailure;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().string().c_str(), &other), SQLITE_OK);
    // Holding an exclusive lock from a second connection makes the model's access to the database
    // fail without damaging the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(reply("SetPreset", params({"5", parse(R"({"PresetName":"x"})")}))["error"],
              "Problem while storing preset");
    // A rename reads the stored record before writing it back, so under the same lock it already
    // fails at the read and reports that, not a failed store.
    EXPECT_EQ(reply("SetPresetName", params({"5", "x"}))["error"], "Failed to read preset from the database");
    testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
