// Reply and notification lines turned into what the link reports.

#include "link/ReplyParser.h"
#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Reply = ReplyParser::Reply;

// The parser is built with this name and compares it with the one in the console's login replies.
const QString User = QStringLiteral("operator");

TEST(ReplyParserTest, ValueLinesBecomeRecords)
{
    const struct
    {
        const char* line;
        // Fields in order: object, state variable, value form, value, verb.
        DataFromDevice record;
    } cases[] = {
        {R"(set "\\Preset\Meters123\SV\Channel_1_Level\%" "37.5")",
         {"Meters123", "Channel_1_Level", "%", "37.5", "set"}},
        {R"(setr "\\Preset\ZoneGains\SV\Channel_1_Mute" "On")", {"ZoneGains", "Channel_1_Mute", "", "On", "setr"}},
        {R"(subr "\\Preset\Gain1\SV\Level\%" "0%")", {"Gain1", "Level", "%", "0%", "subr"}},
        {R"(get "\\Node\SV\DeviceName" "MORAVEX")", {"NPO", "Node\\SV\\DeviceName", "", "MORAVEX", "get"}},
        {R"(get "\\Node\Wizard\SV\WizardState\%" "0%")", {"NPO", "Node\\Wizard\\SV\\WizardState", "%", "0%", "get"}},
        // The percent form ends a short node path too.
        {R"(get "\\Node\SV\DeviceName\%" "0%")", {"NPO", "Node\\SV\\DeviceName", "%", "0%", "get"}},
        {R"(unsubr "\\Preset\Gain1\SV\Level")", {"Gain1", "Level", "", "", "unsubr"}},
        {R"(asyncget "\\Preset\Gain1\SV\Level" "-3.0dB")", {"Gain1", "Level", "", "-3.0dB", "asyncget"}},
        {R"(sub "\\Preset\Gain1")", {"", "", "", "", "sub"}},
        {R"(  get "" "x")", {"", "", "", "x", "get"}},
        {R"(set "\\Preset\Out\SV\Name" "")", {"Out", "Name", "", "", "set"}},
        {"setr \"\\\\Preset\\Out\\SV\\Name\" \"Caf\u00e9\"", {"Out", "Name", "", "Caf\u00e9", "setr"}},
        // A write the processor refused.
        {R"(error "\\Preset\DelayOut2\SV\Amount")", {"DelayOut2", "Amount", "", "", "error"}},
        // A text the processor holds with quotes in it (an older preset name) runs to the line's last quote.
        {R"(subr "\\Node\Settings\SV\LoadedPresetName" "Sub 18" Test")",
         {"NPO", "Node\\Settings\\SV\\LoadedPresetName", "", "Sub 18\" Test", "subr"}},
        {R"(set "\\Preset\Out\SV\Name" ""quoted" "twice"")", {"Out", "Name", "", "\"quoted\" \"twice\"", "set"}},
    };
    for (const auto& row : cases) {
        // A new parser for each row, so that no line is read in a state an earlier one left
        // behind.
        ReplyParser parser(User);
        const Reply reply = parser.parse(QString::fromUtf8(row.line));
        EXPECT_EQ(reply.kind, Reply::Record) << row.line;
        EXPECT_EQ(reply.record, row.record)
            << row.line << " gives " << reply.record.poName.toStdString() << " | " << reply.record.svName.toStdString()
            << " | " << reply.record.valueType.toStdString() << " | " << reply.record.value.toStdString();
    }
}

// Near misses of lines that do count: a value without quotes, words after a refused path, "unsub"
// where "unsubr" is known, and a list's end or a tabbed name with no list open.
TEST(ReplyParserTest, OtherLinesAreIgnored)
{
    for (const char* line : {R"(set "\\Preset\Gain1\SV\Level" 5)", R"(error "\\Preset\Nothing" not found)",
                             R"(unsub "\\Preset\Gain1\SV\Level")", "bumpr", "endsubs", "", "subtr x",
                             R"({"id":"1","result":"done"})", "endlc", "\tstray"}) {
        ReplyParser parser(User);
        EXPECT_EQ(parser.parse(QString::fromUtf8(line)).kind, Reply::None) << line;
    }
}

// Replies are matched against the whole line, user name included, so that a reply about another
// user changes nothing.
TEST(ReplyParserTest, TheLoginExchange)
{
    ReplyParser parser(User);
    EXPECT_EQ(parser.parse("Oxanet Console").kind, Reply::Greeting);
    EXPECT_EQ(parser.parse("error could not connect as operator").kind, Reply::IncorrectPassword);
    EXPECT_EQ(parser.parse("error could not connect as someone").kind, Reply::None);
    // The ending comes from the console's own constant, so parser and console cannot drift apart.
    // With it the refusal means the password was not tried, which is reported apart from a wrong
    // one; a single space more and the line matches neither.
    const std::string notTried = "error could not connect as operator" + std::string(Kst::Console::LoginNotTried);
    EXPECT_EQ(parser.parse(QString::fromStdString(notTried)).kind, Reply::LoginNotTried);
    EXPECT_EQ(parser.parse(QString::fromStdString(notTried + " ")).kind, Reply::None);
    const Reply in = parser.parse("connect logged in as operator");
    EXPECT_EQ(in.kind, Reply::LoggedIn);
    // The whole line is handed on, not just the user name.
    EXPECT_EQ(in.message, QByteArray("connect logged in as operator"));
    // The line begins with the full expected reply, so a comparison of the beginning alone would
    // wrongly accept it.
    EXPECT_EQ(parser.parse("connect logged in as operator2").kind, Reply::None);
}

// "lc" opens a block, tabbed lines add names without reporting anything, and "endlc" delivers them
// all in one reply together with the path from the opening line.
TEST(ReplyParserTest, AnEnumerationBlockGivesOneList)
{
    ReplyParser parser(User);
    EXPECT_EQ(parser.parse(R"(lc "\\Preset\ZoneGains\SV\Channel_1_Mute\EN" )").kind, Reply::None);
    EXPECT_EQ(parser.parse("\tOff").kind, Reply::None);
    // Inside the block, lines without the tab and even the greeting are not entries.
    EXPECT_EQ(parser.parse("Oxanet Console").kind, Reply::None);
    // Only the first tab marks an entry; a second one belongs to the name.
    EXPECT_EQ(parser.parse("\t\tOn").kind, Reply::None);
    // A tab with nothing behind it is an entry with an empty name, not a line to skip, so later
    // names keep their positions.
    EXPECT_EQ(parser.parse("\t").kind, Reply::None);
    const Reply list = parser.parse("endlc");
    EXPECT_EQ(list.kind, Reply::Enums);
    EXPECT_EQ(list.list, QStringList({"Off", "\tOn", ""}));
    // The path stays as it was sent, with its \EN ending, and is not split into object and state
    // variable as a record's is.
    EXPECT_EQ(list.path, QStringLiteral("\\\\Preset\\ZoneGains\\SV\\Channel_1_Mute\\EN"));
    // The block is over.
    EXPECT_EQ(parser.parse("Oxanet Console").kind, Reply::Greeting);
}

// Without the reset the parser would still be inside the block and would ignore the greeting.
TEST(ReplyParserTest, AResetForgetsAHalfReadBlock)
{
    ReplyParser parser(User);
    parser.parse(R"(lc "\\Preset\A\SV\B\EN")");
    parser.parse("\tOne");
    parser.reset();
    EXPECT_EQ(parser.parse("Oxanet Console").kind, Reply::Greeting);
    // An "lc" without a path still opens a block. Its empty list shows that "One" from the block
    // before the reset is gone.
    parser.parse("lc");
    const Reply list = parser.parse("endlc");
    EXPECT_EQ(list.list, QStringList());
    EXPECT_EQ(list.path, QString());
}

// Both bounds are inclusive. By size, 9 + 11 = 20 bytes still pass and 9 + 12 = 21 do not; by
// number, three names pass and the fourth is one too many.
TEST(ReplyParserTest, AnEnumerationListOverItsBoundsIsDroppedUpToItsEnd)
{
    LinkLimits limits;
    // This limit holds for the sum of a block's name lines too, not just for a single line.
    limits.maxReplyLineBytes = 20;
    limits.maxEnumNames = 3;
    const struct
    {
        QStringList lines;
        bool over;
    } cases[] = {
        // Each name counts with its tab and line end: 9 + 11 bytes.
        {{"\tabcdefg", "\tabcdefghi"}, false},
        {{"\tabcdefg", "\tabcdefghij"}, true},
        {{"\ta", "\tb", "\tc"}, false},
        {{"\ta", "\tb", "\tc", "\td"}, true},
    };
    for (const auto& c : cases) {
        ReplyParser parser(User, limits);
        parser.parse(R"(lc "\\Preset\A\SV\B\EN")");
        // Counts the overflow reports over the whole block: one is expected, from the name that
        // crosses the bound.
        int overflows = 0;
        for (const QString& line : c.lines)
            overflows += parser.parse(line).kind == Reply::ListTooLong;
        // Further names of a dropped list neither count nor report again.
        if (c.over)
            overflows += parser.parse("\tmore").kind == Reply::ListTooLong;
        // The end of a dropped list delivers nothing, yet it must close the block, or the greeting
        // below would be ignored.
        const Reply end = parser.parse("endlc");
        EXPECT_EQ(overflows, c.over ? 1 : 0) << c.lines.join('|').toStdString();
        EXPECT_EQ(end.kind, c.over ? Reply::None : Reply::Enums) << c.lines.join('|').toStdString();
        // The names hold no tabs of their own, so removing every tab from the joined lines gives
        // the expected list.
        EXPECT_EQ(end.list.join('|'), c.over ? QString() : c.lines.join('|').remove('\t'));
        EXPECT_EQ(parser.parse("Oxanet Console").kind, Reply::Greeting);
    }
}

// Double quotes delimit the value on the line, so the document travels with backquotes in their
// place and the parser turns them back.
TEST(ReplyParserTest, TheConfigurationDocumentArrivesWithDoubleQuotes)
{
    for (const char* verb : {"subr", "set"}) {
        ReplyParser parser(User);
        const Reply reply =
            parser.parse(QString::fromLatin1(verb) + R"( "\\Node\Config\SV\Config" "{`isEmpty`:false,`a`:[`x`]}")");
        EXPECT_EQ(reply.kind, Reply::ConfigDocument) << verb;
        EXPECT_EQ(reply.message, QByteArray(R"({"isEmpty":false,"a":["x"]})")) << verb;
    }
    // A line without a value gives an empty document.
    ReplyParser parser(User);
    EXPECT_EQ(parser.parse(R"(subr "\\Node\Config\SV\Config")").message, QByteArray());
    // Another verb on that path is an ordinary record.
    EXPECT_EQ(parser.parse(R"(get "\\Node\Config\SV\Config" "{}")").kind, Reply::Record);
}

// The id inside the document, not the path, tells which request is being answered. An entry that
// is no string is turned into text, so the number 3 arrives as "3".
TEST(ReplyParserTest, ResultNotificationsGiveTheSourceNames)
{
    ReplyParser parser(User);
    const Reply names = parser.parse(
        R"(set "\\Node\Config\SV\Result" "{`id`:`fwID_getInputRouterSourceNames`,`result`:[`Analog 1`,`Dante 2`,3]}")");
    EXPECT_EQ(names.kind, Reply::OptionCardSourceNames);
    EXPECT_EQ(names.list, QStringList({"Analog 1", "Dante 2", "3"}));
    // Another id, JSON that breaks off, an array in place of an object, and an empty value. None
    // of them falls back to an ordinary record, although the path has the form of one.
    for (const char* line : {R"(set "\\Node\Config\SV\Result" "{`id`:`other`,`result`:[`a`]}")",
                             R"(subr "\\Node\Config\SV\Result" "{`id`:")", R"(set "\\Node\Config\SV\Result" "[1]")",
                             R"(set "\\Node\Config\SV\Result" "")"})
        EXPECT_EQ(parser.parse(line).kind, Reply::None) << line;
}

// Both lines have the same shape, so the text of the result decides. The reply carries the line
// unchanged, id included, rather than the result alone.
TEST(ReplyParserTest, OnlyReconfigurationRepliesAmongTheRawJsonLines)
{
    ReplyParser parser(User);
    const QString line = R"({"id":"7","result":"builder config reconfig done"})";
    const Reply reply = parser.parse(line);
    EXPECT_EQ(reply.kind, Reply::ReconfigResponse);
    EXPECT_EQ(reply.message, line.toUtf8());
    EXPECT_EQ(parser.parse(R"({"id":"8","result":"stored"})").kind, Reply::None);
}

} // namespace
