// The home screen's model fed documents directly: the lines it sends, the
// cells it describes, the limiter list, configuration mode and the
// input-router names.

#include "ScreensTestSupport.h"

#include "appsupport/MessageRecorder.h"
#include "screens/HomeScreenModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <sys/stat.h>

namespace {

using KstTest::documentMessage;
using KstTest::localBuild;
using KstTest::MessageRecorder;
using KstTest::ScriptedConsoleServer;
using KstTest::sentLines;
using KstTest::waitUntil;

// Builds the document from the default builder configuration on each call, so a test can feed the
// same document again later and compare other documents with it.
QByteArray defaultDocument()
{
    return documentMessage(KstTest::builtDocument(KstTest::defaultBuilderConfig()));
}

// Puts a hand-made document on one line, without the line feeds and indentation that Qt's default
// JSON format adds.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Reads the value as text because the tests compare the stored flags with the words "true" and
// "false" and the delay names with their JSON text.
QString setting(const QString& key)
{
    return Zq8Settings().value(key).toString();
}

// Fixture for a model that is fed by direct calls. The model is declared before the two spies
// because their initializers take its address, and so it also outlives them on destruction.
class HomeScreenModelTest : public KstTest::AppLinkTest
{
protected:
    // Turns the recorded readyChanged() arguments into words, so a test compares the whole
    // sequence at once. A redraw, for example, reads "false", "true", which a check of the final
    // state alone would miss.
    QStringList readyChanges() const
    {
        QStringList changes;
        for (const QList<QVariant>& arguments : readySpy)
            changes << (arguments.at(0).toBool() ? "true" : "false");
        return changes;
    }

    HomeScreenModel model;
    // Records the lines the model itself asks to send. The application link has a sendMessage
    // signal of its own, which the apply test below watches with a separate spy.
    QSignalSpy sent{&model, &HomeScreenModel::sendMessage};
    QSignalSpy readySpy{&model, &HomeScreenModel::readyChanged};
};

// The login reply is no document, so it must leave the model unready and without cells. The only
// effect is one subscription line, which makes the configuration document arrive later.
TEST_F(HomeScreenModelTest, TheLoginReplyOnlySubscribesToTheDocument)
{
    model.onHomeScreenData("connect logged in as " + NetworkSettings::consoleUser().toUtf8());
    // Unescaped, the line is sub "\\Node\Config\SV\Config" with two backslashes at the front,
    // single ones between the parts, and a closing line feed.
    EXPECT_EQ(sentLines(sent), QByteArrayList({"sub \"\\\\Node\\Config\\SV\\Config\"\n"}));
    EXPECT_FALSE(model.ready());
    EXPECT_TRUE(readySpy.isEmpty());
    EXPECT_TRUE(model.cellInfo("out", 0, 0).isEmpty());
}

TEST_F(HomeScreenModelTest, EachDocumentIsParsedAndSubscribesToTheResults)
{
    // Both settings start with values the document has to replace: configuration mode ends as
    // "false" and the delay names as an empty JSON object.
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, "true");
    Zq8Settings().setValue(SettingsKeys::DelayPOJson, "{\"DelayOut1\":1}");
    // The spy is set up before the document arrives, so it catches the one change that the first
    // document causes. The property itself reads false afterwards.
    QSignalSpy empty(&model, &HomeScreenModel::configEmptyChanged);
    model.onHomeScreenData(defaultDocument());
    EXPECT_TRUE(model.ready());
    EXPECT_EQ(readyChanges(), QStringList({"true"}));
    EXPECT_EQ(sentLines(sent), QByteArrayList({"sub \"\\\\Node\\Config\\SV\\Result\"\n"}));
    // The limiter list is JSON text inside a string, so the order and the lack of spaces count in
    // this comparison.
    EXPECT_EQ(model.limiterList(),
              QStringLiteral(R"(["Limiter1","Limiter2","Limiter3","Limiter4","Limiter5","Limiter6"])"));
    EXPECT_EQ(setting(SettingsKeys::IsConfigMode), QStringLiteral("false"));
    EXPECT_EQ(setting(SettingsKeys::DelayPOJson), QStringLiteral("{}"));
    EXPECT_EQ(empty.size(), 1);
    EXPECT_FALSE(model.configEmpty());
    EXPECT_FALSE(model.enCfgApply());
    // Fresh from a document the two configurations are equal, which is why nothing is offered for
    // applying.
    EXPECT_EQ(model.workingConfiguration(), model.savedConfiguration());
    // The document carries its own builder configuration under ".builderConfig", and a local build
    // from that member must give the whole document again. Discarding and applying edits rest on
    // this agreement.
    EXPECT_EQ(model.workingConfiguration(),
              localBuild(model.workingConfiguration().value(".builderConfig").toObject()));
}

TEST_F(HomeScreenModelTest, CellsDescribeTheirBlocks)
{
    // The channel span of 5 expected for this block agrees with two main cabinets of two bands
    // each and one subwoofer: 2 x 2 + 1.
    const QJsonObject crossover{
        {"ClassName", "MoravexCrossover"},
        {".info", "1x5"},
        {".type", "IIR Mono x2 2-Way with Mono Sub"},
        {"Attributes", QJsonObject{{"NumMainCabinets", 2}, {"NumBands", 2}, {"NumSubCabinets", 1}}}};
    // The second crossover class names its attributes differently, with slots and a MonoSub flag,
    // yet must reach the same span: 2 x 2 + 1 = 5.
    const QJsonObject slotCrossover{{"ClassName", "SonabrickCrossover"},
                                    {".info", "2x5"},
                                    {".type", "Zq8 2x5"},
                                    {"Attributes", QJsonObject{{"NumSlots", 2}, {"NumBands", 2}, {"MonoSub", 1}}}};
    // The channel count is text on purpose. The cell must still be described, with a span of 0
    // instead of a missing entry.
    const QJsonObject peq{{"ClassName", "zelMoraPEQ"},
                          {".info", "PEQ"},
                          {".type", "PEQ"},
                          {"Attributes", QJsonObject{{"NumChans", "two"}}}};
    // This block has no Attributes at all, so its description must come without a channelSpan
    // entry, unlike the PEQ, whose unusable count gives 0.
    const QJsonObject bare{{"ClassName", "zelMoravexOutput"}, {".info", "1"}, {".type", "Output"}};
    // Three grids share the name "out". The first has no usable map and the third would put Peq1
    // at column 0, row 0, so finding Xo1 there shows that the lookup passes over the first and
    // stops at the second.
    const QJsonObject document{
        {"gridsDisplay", QJsonArray({QJsonObject{{"Name", "out"}, {"Map", "not a map"}},
                                     QJsonObject{{"Name", "out"},
                                                 {"Map", QJsonArray({QJsonArray({"Xo1", "LINKED", "EMPTY"}),
                                                                     QJsonArray({"Zq1", "Peq1", "Out1", "Nowhere"})})}},
                                     QJsonObject{{"Name", "out"}, {"Map", QJsonArray({QJsonArray({"Peq1"})})}}})},
        {"Xo1", crossover},
        {"Zq1", slotCrossover},
        {"Peq1", peq},
        {"Out1", bare}};
    // The recorder is in place before the document arrives, so it catches messages from reading
    // the document as well as from the cell lookups.
    MessageRecorder messages;
    model.onHomeScreenData(compact(document));
    // The document counts as ready although one of its grids has a map that is no array and it
    // holds no builder configuration.
    ASSERT_TRUE(model.ready());

    // The arguments are grid name, column and row, both counted from 0. The map is a list of
    // columns, so (1, 0) further down is Zq1, the first entry of the second inner array.
    QVariantMap info = model.cellInfo("out", 0, 0);
    EXPECT_EQ(info.value("name"), QVariant("Xo1"));
    EXPECT_EQ(info.value("className"), QVariant("MoravexCrossover"));
    EXPECT_EQ(info.value("type"), QVariant("IIR Mono x2 2-Way with Mono Sub"));
    EXPECT_EQ(info.value("channelSpan"), QVariant(5));
    // For a crossover the block's ".info" text moves to XOverType and "info" holds the plain word
    // Crossover. For the PEQ below, "info" keeps the block's own text.
    EXPECT_EQ(info.value("XOverType"), QVariant("1x5"));
    EXPECT_EQ(info.value("info"), QVariant("Crossover"));
    // The "data" entry is itself JSON text and is parsed again here. In it the type has lost its
    // leading dot and the block's name is added as POName.
    const QJsonObject data = QJsonDocument::fromJson(info.value("data").toByteArray()).object();
    EXPECT_EQ(data.value("POName").toString(), QStringLiteral("Xo1"));
    EXPECT_EQ(data.value("type").toString(), QStringLiteral("IIR Mono x2 2-Way with Mono Sub"));
    EXPECT_EQ(data.value("Attributes"), crossover.value("Attributes"));
    EXPECT_TRUE(info.value("data").toByteArray().contains('\n')) << "indented";

    info = model.cellInfo("out", 1, 0);
    EXPECT_EQ(info.value("channelSpan"), QVariant(5));
    EXPECT_EQ(info.value("XOverType"), QVariant("2x5"));
    info = model.cellInfo("out", 1, 1);
    EXPECT_EQ(info.value("channelSpan"), QVariant(0)) << "a number that is not one counts 0";
    EXPECT_EQ(info.value("info"), QVariant("PEQ"));
    info = model.cellInfo("out", 1, 2);
    // QVariantMap returns its keys sorted, so the exact list can be compared. It also proves that
    // neither channelSpan nor XOverType is present for the plain output.
    EXPECT_EQ(info.keys(), QStringList({"className", "data", "info", "name", "type"}));

    // These cells give nothing for different reasons: LINKED and EMPTY are markers and not blocks,
    // "Nowhere" has no member in the document, and the others lie past the rows or columns, have a
    // negative index, or name an unknown grid.
    const std::vector<std::tuple<const char*, int, int>> emptyCells = {{"out", 0, 1},  {"out", 0, 2}, {"out", 1, 3},
                                                                       {"out", 0, 3},  {"out", 2, 0}, {"out", -1, 0},
                                                                       {"out", 0, -1}, {"in", 0, 0}};
    for (const auto& [grid, column, row] : emptyCells) {
        SCOPED_TRACE(std::string(grid) + " " + std::to_string(column) + " " + std::to_string(row));
        EXPECT_TRUE(model.cellInfo(grid, column, row).isEmpty());
    }
    EXPECT_TRUE(messages.contains("TYPE PREREQUISITE MISMATCH"));
    // Looking at cells must not edit anything: the working configuration still equals the saved
    // one, so there is nothing to apply.
    EXPECT_EQ(model.workingConfiguration(), model.savedConfiguration());
    EXPECT_FALSE(model.enCfgApply());
}

TEST_F(HomeScreenModelTest, TheLimiterListNeedsAThirdGridWithASixthColumn)
{
    // A full document comes first, so that there is a limiter list which the shorter documents
    // could wrongly clear.
    model.onHomeScreenData(defaultDocument());
    const QString limiters = model.limiterList();
    ASSERT_FALSE(limiters.isEmpty());
    // The grids are counted by position. The third one exists here but its map has a single
    // column, so there is no column at index 5 to take limiters from.
    const QJsonObject shortGrids{
        {"gridsDisplay", QJsonArray({QJsonObject{{"Name", "in"}, {"Map", QJsonArray()}},
                                     QJsonObject{{"Name", "rta"}, {"Map", QJsonArray()}},
                                     QJsonObject{{"Name", "out"}, {"Map", QJsonArray({QJsonArray({"A"})})}}})}};
    model.onHomeScreenData(compact(shortGrids));
    EXPECT_TRUE(model.ready());
    // The earlier list stays when a document offers no limiter column, although that document is
    // accepted and the model is ready.
    EXPECT_EQ(model.limiterList(), limiters);
    // With no grids at all even the third grid is missing, and the list must survive that too.
    model.onHomeScreenData(compact(QJsonObject{{"gridsDisplay", QJsonArray()}}));
    EXPECT_EQ(model.limiterList(), limiters);
}

TEST_F(HomeScreenModelTest, ADocumentThatDoesNotParseKeepsTheConfigurations)
{
    model.onHomeScreenData(defaultDocument());
    const QJsonObject saved = model.savedConfiguration();
    MessageRecorder messages;
    // The text breaks off inside the array. Readiness is lost, but both configurations still hold
    // the last document that could be read.
    model.onHomeScreenData("{\"gridsDisplay\": [");
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(model.savedConfiguration(), saved);
    EXPECT_EQ(model.workingConfiguration(), saved);
    EXPECT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(sentLines(sent).last(), QByteArray("sub \"\\\\Node\\Config\\SV\\Result\"\n"));
}

TEST_F(HomeScreenModelTest, ApplyWithoutChangesOnlyLeavesConfigurationMode)
{
    model.onHomeScreenData(defaultDocument());
    // Two ways out are watched, the link's signal here and the model's own through the fixture,
    // because an apply without changes must use neither.
    QSignalSpy linkLines(appLink(), &TCPAdaptor::sendMessage);
    // Drops the subscription line that the document caused, so that the emptiness check below
    // covers the apply alone.
    sent.clear();
    // This has to follow the document, because the arrival of a document sets the mode back to
    // "false" and the check below would then prove nothing.
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, "true");
    model.enteringConfigMode();
    model.applyAllChanges();
    EXPECT_EQ(setting(SettingsKeys::IsConfigMode), QStringLiteral("false"));
    EXPECT_TRUE(linkLines.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(model.reconfigBusy());
}

TEST_F(HomeScreenModelTest, DiscardRestoresTheSavedConfiguration)
{
    model.onHomeScreenData(defaultDocument());
    QSignalSpy pending(&model, &HomeScreenModel::enCfgApplyChanged);
    // Joins the block at builder column 9, row 0, with the one below it. The edit calls count
    // builder columns, whereas cellInfo() counts the columns of one grid: builder column 9 is
    // column 4 of "out".
    model.link(9, 0);
    model.setOutputName(0, "Stage");
    EXPECT_TRUE(model.enCfgApply());
    // Two edits but one signal: the flag goes from false to true with the first edit, and the
    // second leaves it as it is.
    EXPECT_EQ(pending.size(), 1);
    EXPECT_NE(model.workingConfiguration(), model.savedConfiguration());
    // Forgets the change from loading the document, so the sequence below belongs to the discard
    // alone.
    readySpy.clear();
    model.discardAllChanges();
    // Readiness goes down and up again, so whatever draws the grid on readyChanged(true) draws it
    // from the restored configuration.
    EXPECT_EQ(readyChanges(), QStringList({"false", "true"}));
    EXPECT_EQ(model.workingConfiguration(), model.savedConfiguration());
    EXPECT_FALSE(model.enCfgApply());
    // Row 1 is a block of its own again. While the link stood, this row belonged to the block
    // above it.
    EXPECT_EQ(model.cellInfo("out", 4, 1).value("name"), QVariant("PEQOut2"));
}

TEST_F(HomeScreenModelTest, SourceNamesReplaceTheDefaultNames)
{
    MessageRecorder messages;
    // Before a document there is no router to ask, so the names and the options are empty and a
    // message is logged.
    EXPECT_EQ(model.getInputRouterSourceName(1), QString());
    EXPECT_EQ(model.inputRouterGetSourceNameForSourceID(0), QString());
    EXPECT_TRUE(model.inputRouterSwapOptionsForSlotNum(1).isEmpty());
    EXPECT_TRUE(messages.contains("m_configJSONObject is empty"));

    model.onHomeScreenData(defaultDocument());
    // Slots count from 1 and source IDs from 0. By default slot n takes source n - 1, so slot 1
    // and source 0 must give the same name.
    const QString first = model.inputRouterGetSourceNameForSourceID(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(model.getInputRouterSourceName(1), first);
    QSignalSpy changed(&model, &HomeScreenModel::inputSourceNamesChanged);
    QStringList names;
    // Fifteen names cover source IDs 0 to 14, and the position in the list is the source ID:
    // "Reported 9" belongs to source 9.
    for (int i = 0; i < 15; ++i)
        names << QStringLiteral("Reported %1").arg(i);
    model.onOptionCardSourceNames(names);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model.getInputRouterSourceName(1), QStringLiteral("Reported 0"));
    EXPECT_EQ(model.inputRouterGetSourceNameForSourceID(9), QStringLiteral("Reported 9"));
    // This lookup goes from a default name to the reported one at the same position. A name it
    // does not know comes back unchanged.
    EXPECT_EQ(model.getInputRouterSourceNameForCardName(first), QStringLiteral("Reported 0"));
    EXPECT_EQ(model.getInputRouterSourceNameForCardName("Unknown"), QStringLiteral("Unknown"));
    // The options for slot 3 begin with its own default source, 3 - 1 = 2, and go on with source
    // 7.
    EXPECT_EQ(model.inputRouterSwapOptionsForSlotNum(3).mid(0, 2), QList<int>({2, 7}));

    // Source 9 belongs to no slot by default, so slot 1 simply takes it. The slot now shows
    // another name, hence the further signal, and the configuration has a change to apply.
    model.inputRouterSetSource(1, 9);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(model.getInputRouterSourceName(1), QStringLiteral("Reported 9"));
    EXPECT_TRUE(model.enCfgApply());

    // An empty list withdraws the reported names. The default name then stands for itself again,
    // and the views are told once more.
    model.onOptionCardSourceNames({});
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(model.getInputRouterSourceNameForCardName(first), first);
}

TEST_F(HomeScreenModelTest, FixedLinesForTheSourceNamesAndTheLogin)
{
    Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, "sesame");
    // The JSON request travels inside a quoted argument, so its own quotes are written as
    // backquotes. The double quotes around the password in the login line are part of that line.
    model.requestOptionCardSourceNames();
    model.loginWithPassword();
    EXPECT_EQ(sentLines(sent),
              QByteArrayList({"set \"\\\\Node\\Config\\SV\\Command\" \"{`method`:`GetInputRouterSourceNames`, "
                              "`params`:[], `id`:`fwID_getInputRouterSourceNames`}\"\n",
                              "connect " + NetworkSettings::consoleUser().toUtf8() + " \"sesame\"\n"}));
}

TEST_F(HomeScreenModelTest, ResetForgetsTheDocumentAndTheAddress)
{
    model.setDeviceIP("127.0.0.1");
    model.onHomeScreenData(defaultDocument());
    // The reset must drop the document and the address together: the cells and the router names
    // come from the document and have to be empty as well.
    model.reset();
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(model.deviceIP(), QString());
    EXPECT_TRUE(model.cellInfo("out", 0, 0).isEmpty());
    EXPECT_EQ(model.getInputRouterSourceName(1), QString());
    readySpy.clear();
    // After the reset refreshConfig() announces readiness once more, with true and without a false
    // before it. The spy was cleared first to leave out the changes made by the document and the
    // reset.
    model.refreshConfig();
    EXPECT_EQ(readyChanges(), QStringList({"true"}));
}

// The settings file as written last: each write replaces the file, so a new
// file (inode) means a write; 0 when there is none.
ino_t settingsFileWritten()
{
    // A plain QSettings with the same organization and application names tells where the file
    // lies. stat() then needs that name in the file system's own encoding.
    const QByteArray path =
        QFile::encodeName(QSettings(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName).fileName());
    struct stat status = {};
    return ::stat(path.constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(HomeScreenModelTest, TheDelayNamesTheViewsCollectStayAndDocumentsChangingNothingWriteNothing)
{
    // What the home page does as it draws the grid.
    const QString names = QStringLiteral(R"({"9":"DelayOut1","10":"DelayOut2"})");
    // Stands for a view being on screen. The slot below reads it by reference at each signal, so
    // the test can take the view away later without disconnecting.
    bool viewShown = true;
    // Sender and receiver live in one thread, so the slot runs while the signal is being emitted.
    // The names are therefore supplied before onHomeScreenData() returns, and the model must not
    // clear them after that.
    QObject::connect(&model, &HomeScreenModel::readyChanged, &model, [&](bool ready) {
        if (ready && viewShown)
            model.setDelayNames(names);
    });
    // A second document with the same chain but other bytes, so the model cannot get by with
    // comparing the raw text of two documents.
    QJsonObject other = QJsonDocument::fromJson(defaultDocument()).object();
    other.insert("isEmpty", false);
    ASSERT_NE(compact(other), defaultDocument());

    model.onHomeScreenData(defaultDocument());
    EXPECT_EQ(setting(SettingsKeys::DelayPOJson), names);
    // Taken after the first document, whose names had to be written. Zero would mean that there is
    // no file and would make the later comparison worthless.
    const ino_t written = settingsFileWritten();
    ASSERT_NE(written, ino_t(0));
    // A peer recalling presets of the same chain back to back.
    for (int i = 0; i < 10; ++i)
        model.onHomeScreenData(i % 2 == 0 ? compact(other) : defaultDocument());
    EXPECT_EQ(setting(SettingsKeys::DelayPOJson), names);
    // The right names at the end are not enough: clearing them for each document and putting them
    // back must not reach the file either.
    EXPECT_EQ(settingsFileWritten(), written);

    // With no view drawing the grid the names of an earlier document no longer hold.
    viewShown = false;
    // Ready is still signalled, but nobody supplies names during the signal, so the setting must
    // fall back to an empty JSON object.
    model.onHomeScreenData(compact(other));
    EXPECT_EQ(setting(SettingsKeys::DelayPOJson), QStringLiteral("{}"));
}

// Fixture for the apply tests. The model's request goes over the application's link to a scripted
// console, and the tests write the console's replies to it themselves, so they decide when and how
// a reconfiguration ends.
class HomeScreenScriptedTest : public KstTest::AppLinkTest
{
protected:
    ScriptedConsoleServer server;
    HomeScreenModel model;
    QSignalSpy linkLines{appLink(), &TCPAdaptor::sendMessage};
};

TEST_F(HomeScreenScriptedTest, AnEmptyProcessorGetsTheTemplatesDefault)
{
    ASSERT_TRUE(loginToScripted(server));
    // An empty processor sends no chain, only this flag. The default chain appears when
    // configuration mode is entered.
    model.onHomeScreenData(R"({"isEmpty":true})");
    EXPECT_TRUE(model.configEmpty());
    model.enteringConfigMode();
    const QJsonObject builderConfig = Reconfigurator::toQt(KstTest::defaultBuilderConfig());
    EXPECT_EQ(model.workingConfiguration(), localBuild(builderConfig));
    // The default chain exists only on this side so far, so it counts as a change waiting to be
    // applied although the user edited nothing.
    EXPECT_TRUE(model.enCfgApply());
    EXPECT_TRUE(model.ready());

    model.applyAllChanges();
    QByteArray line;
    // Waits for a line that opens with a brace, which picks the JSON request out from other lines
    // such as subscriptions. The line feed that ends a request is not part of the result and is
    // added for the comparison.
    ASSERT_TRUE(waitForLineStarting(server, "{", line));
    EXPECT_EQ(line + '\n', Reconfigurator::reconfigCommand(builderConfig).toUtf8());
    // The pending change is cleared as soon as the request is out, before a reply. From here the
    // busy state is what shows that the work is unfinished.
    EXPECT_FALSE(model.enCfgApply());
    EXPECT_TRUE(model.reconfigBusy());
}

// The processor may build the configuration otherwise than sent (hardware
// without an option card routes every input from its own jack): when the
// chain comes out unchanged it sends no document, and what it holds is the
// last document.
TEST_F(HomeScreenScriptedTest, AnAppliedConfigurationWithoutANewDocumentIsTheLastDocumentAgain)
{
    QSignalSpy applied(&model, &HomeScreenModel::reconfigApplied);
    ASSERT_TRUE(loginToScripted(server));
    model.onHomeScreenData(defaultDocument());
    const QJsonObject held = model.savedConfiguration();
    // Source 3 belongs to slot 4 by default, so the two slots swap: slot 2 takes 3 and slot 4 gets
    // 1. The last two checks of the test see both of them back in place.
    model.inputRouterSetSource(2, 3);
    ASSERT_TRUE(model.enCfgApply());
    ASSERT_EQ(model.inputRouterSourceIdForSlotNum(2), 3);
    model.applyAllChanges();
    QByteArray line;
    ASSERT_TRUE(waitForLineStarting(server, "{", line));
    // The reply reports success but no document follows it, which is the case where the model must
    // go back to the one it holds.
    server.send(R"({"error":null,"id":"builder config reconfig","result":"- Reconfig Complete"})"
                "\n");
    ASSERT_TRUE(waitUntil([&applied] { return !applied.isEmpty(); }));
    EXPECT_FALSE(model.reconfigBusy());
    EXPECT_TRUE(model.ready());
    EXPECT_FALSE(model.enCfgApply());
    // Both configurations return to the document received before the edit, not to the edited one
    // that was sent.
    EXPECT_EQ(model.workingConfiguration(), held);
    EXPECT_EQ(model.savedConfiguration(), held);
    EXPECT_EQ(model.inputRouterSourceIdForSlotNum(2), 1);
    EXPECT_EQ(model.inputRouterSourceIdForSlotNum(4), 3);
}

TEST_F(HomeScreenScriptedTest, ARefusedConfigurationKeepsConfigurationMode)
{
    QSignalSpy failed(&model, &HomeScreenModel::reconfigFailed);
    ASSERT_TRUE(loginToScripted(server));
    model.onHomeScreenData(defaultDocument());
    // Set after the document, which would have put it back to "false". The refusal must leave it
    // as it is.
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, "true");
    // An edit is needed first, because an apply without changes sends no request that could be
    // refused.
    model.setCrossoverConfig(0, "Mono 2Way");
    model.applyAllChanges();
    QByteArray line;
    ASSERT_TRUE(waitForLineStarting(server, "{", line));
    EXPECT_FALSE(model.enCfgApply());
    server.send(R"({"error":"- failed in runConfig","id":"builder config reconfig","result":null})"
                "\n");
    ASSERT_TRUE(waitUntil([&failed] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed.first().at(0).toString(), QStringLiteral("- failed in runConfig"));
    EXPECT_FALSE(model.reconfigBusy());
    // The flag went down when the request left and comes back with the refusal, so the user's edit
    // is kept and can be changed or applied again.
    EXPECT_TRUE(model.enCfgApply());
    EXPECT_EQ(setting(SettingsKeys::IsConfigMode), QStringLiteral("true"));
}

} // namespace
