// The home screen's model against the processor model: the document of the
// default build, the source names, and configuration mode applied, refused,
// discarded and cut short.

#include "ScreensTestSupport.h"

#include "screens/HomeScreenModel.h"
#include "support/JsonRpcReply.h"
#include "support/ModelHostProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using KstTest::localBuild;
using KstTest::ModelHostProcess;
using KstTest::SharedModelHost;
using KstTest::sentLines;
using KstTest::waitUntil;

// Drives the home screen's model over a real link to a processor model and watches the lines sent
// and the documents received. A login brings the first document, edits change only the working
// configuration, and applying them sends one Reconfig and keeps the model busy until the processor
// has answered. Most tests share one host, so a test that changes its chain sets
// restoreDefaultChain first, and TearDown then puts the default build back. The test that stops
// its host starts one of its own.
const QByteArray ReconfigLineStart = R"({"id":"builder config reconfig","method":"Reconfig",)";

class HomeScreenHostTest : public KstTest::AppLinkTest
{
protected:
    static void SetUpTestSuite() { SharedModelHost::get(); }

    // Logs in to the host on the port and waits for the model's first document.
    void loginAndAwaitDocument(quint16 port)
    {
        ASSERT_TRUE(loginToHost(port));
        ASSERT_TRUE(waitUntil([this] { return model.ready(); }));
    }

    // A host of the test's own, for the test that stops it.
    void startOwnHost()
    {
        ASSERT_TRUE(dataFolder.isValid());
        ownHost = std::make_unique<ModelHostProcess>(dataFolder.path().toStdString());
        ASSERT_TRUE(ownHost->started()) << ownHost->startupOutput();
        loginAndAwaitDocument(ownHost->port());
    }

    // Restores the default build through a console of its own, after the base class has finished.
    void TearDown() override
    {
        AppLinkTest::TearDown();
        if (!restoreDefaultChain)
            return;
        // The other tests of the shared host count on the default build.
        Json::Value request(Json::objectValue);
        request["id"] = "restore";
        request["method"] = "Reconfig";
        // Appending to a member that does not exist yet makes it an array, here ["Builder",
        // configuration].
        request["params"].append("Builder");
        request["params"].append(KstTest::defaultBuilderConfig());
        std::string text;
        writeJsonText(request, text, false);
        auto console = SharedModelHost::login();
        console->send(text + "\r\n");
        // The reply must begin with this text. Reading it also holds the next test back until the
        // restore has been answered.
        EXPECT_EQ(console->readLine().find(R"({"error":null,"id":"restore")"), 0u);
    }

    // Counts the Reconfig requests among the recorded lines by their fixed beginning, as the
    // configuration after it varies.
    int reconfigLines() const
    {
        int count = 0;
        for (const QByteArray& line : sentLines(linkLines))
            count += line.startsWith(ReconfigLineStart) ? 1 : 0;
        return count;
    }

    HomeScreenModel model;
    QSignalSpy documents{appLink(), &TCPAdaptor::homeScreenData};
    QSignalSpy linkLines{appLink(), &TCPAdaptor::sendMessage};
    // Declared before ownHost, so the process is gone before its data folder is deleted.
    QTemporaryDir dataFolder;
    std::unique_ptr<ModelHostProcess> ownHost;
    bool restoreDefaultChain = false;
};

TEST_F(HomeScreenHostTest, EveryCellOfTheDefaultBuildIsDescribed)
{
    loginAndAwaitDocument(SharedModelHost::get().port());
    const QJsonObject config = model.workingConfiguration();
    const QJsonArray grids = config.value("gridsDisplay").toArray();
    // Fatal, since the loop below would check nothing in an empty list.
    ASSERT_EQ(grids.size(), 3);
    for (const QJsonValue& gridValue : grids) {
        const QJsonObject grid = gridValue.toObject();
        const QString name = grid.value("Name").toString();
        const QJsonArray columns = grid.value("Map").toArray();
        int blocks = 0;
        for (int column = 0; column < columns.size(); ++column) {
            const QJsonArray rows = columns.at(column).toArray();
            for (int row = 0; row < rows.size(); ++row) {
                const QString cell = rows.at(row).toString();
                SCOPED_TRACE((name + " " + cell).toStdString());
                // The map is indexed by column first and row second, and cellInfo() takes them in
                // the same order.
                const QVariantMap info = model.cellInfo(name, column, row);
                // These two words mark cells without a block of their own, for which the model
                // must describe nothing.
                if (cell == QLatin1String("LINKED") || cell == QLatin1String("EMPTY")) {
                    EXPECT_TRUE(info.isEmpty());
                    continue;
                }
                ++blocks;
                EXPECT_EQ(info.value("name").toString(), cell);
                EXPECT_FALSE(info.value("className").toString().isEmpty());
                EXPECT_FALSE(info.value("info").toString().isEmpty());
                EXPECT_TRUE(info.contains("data"));
            }
        }
        // Guards against a grid of nothing but linked and empty cells, which would pass the loop
        // untested.
        EXPECT_GT(blocks, 0) << name.toStdString();
    }
    EXPECT_EQ(model.cellInfo("out", 3, 0).value("info"), QVariant("Crossover"));
    EXPECT_EQ(model.cellInfo("out", 3, 0).value("channelSpan"), QVariant(1));

    const QJsonArray limiters = QJsonDocument::fromJson(model.limiterList().toUtf8()).array();
    ASSERT_EQ(limiters.size(), 6);
    // The list holds names of blocks, and each name is also a key of the configuration.
    for (const QJsonValue& limiter : limiters)
        EXPECT_EQ(config.value(limiter.toString()).toObject().value(".info").toString(), QStringLiteral("LMT"));
}

TEST_F(HomeScreenHostTest, TheSourceNamesArriveAsFifteenTexts)
{
    QSignalSpy names(appLink(), &TCPAdaptor::optionCardSourceNames);
    QSignalSpy changed(&model, &HomeScreenModel::inputSourceNamesChanged);
    loginAndAwaitDocument(SharedModelHost::get().port());
    model.requestOptionCardSourceNames();
    ASSERT_TRUE(waitUntil([&changed] { return !changed.isEmpty(); }));
    ASSERT_EQ(names.size(), 1);
    const QStringList reported = names.first().at(0).toStringList();
    ASSERT_EQ(reported.size(), 15);
    // An empty name equals QString() too, so this asks for a text in each of the fifteen places.
    EXPECT_FALSE(reported.contains(QString()));
    // A source's ID is its position in the reported list, counted from 0.
    for (int source = 0; source < 15; ++source)
        EXPECT_EQ(model.inputRouterGetSourceNameForSourceID(source), reported.at(source)) << source;
}

TEST_F(HomeScreenHostTest, AppliedEditsComeBackAsTheProcessorsNewDocument)
{
    loginAndAwaitDocument(SharedModelHost::get().port());
    // Set before the edits, so the chain is restored even if an assertion ends the test early.
    restoreDefaultChain = true;
    QList<bool> busyAtDocuments;
    // Notes at each document whether the model was busy and closing was blocked, as that moment
    // has passed once the wait below returns.
    QObject::connect(appLink(), &TCPAdaptor::homeScreenData, &model, [&](const QByteArray&) {
        busyAtDocuments << (model.reconfigBusy() && view.appBusyPreventClose());
    });
    Zq8Settings().setValue(SettingsKeys::IsConfigMode, "true");
    model.enteringConfigMode();
    // Entering configuration mode is no edit, so there is nothing to apply yet.
    EXPECT_FALSE(model.enCfgApply());

    model.link(9, 0);
    std::vector<std::string> types;
    ClientConfigBuilder::instance().availableItemTypes(
        Reconfigurator::toBuilder(model.workingConfiguration().value(".builderConfig").toObject()), 3, 1, types);
    // changePO() takes a position in the list of types available for that cell, so the position of
    // "In_PEQ" is looked up rather than assumed.
    const auto peq = std::find(types.begin(), types.end(), "In_PEQ");
    ASSERT_NE(peq, types.end());
    model.changePO(3, 0, static_cast<int>(peq - types.begin()));
    model.setCrossoverConfig(4, "Mono Main + Mono Sub");
    ASSERT_TRUE(model.enCfgApply());
    const QJsonObject sent = model.workingConfiguration().value(".builderConfig").toObject();
    const QJsonArray columns = sent.value("Columns").toArray();
    // Row n of the model is entry n + 1 of a builder column: row 0 is entry 1 here, and crossover
    // 4 is entry 5 below. Linking shows as a span of 2.
    EXPECT_EQ(columns.at(9).toArray().at(1), QJsonValue(QJsonArray({"Out_PEQ_Ormun", 2})));
    EXPECT_EQ(columns.at(3).toArray().at(1).toArray().at(0), QJsonValue("In_PEQ"));
    // The model was given the display name, while the builder configuration holds the variant's
    // configName.
    EXPECT_EQ(columns.at(8).toArray().at(5),
              QJsonValue(QJsonArray({"Out_CrossoverIIR", "Mono Fullrange with Mono Sub"})));

    // Documents have arrived since the login, so only one beyond this count can be the answer.
    const int before = documents.size();
    model.applyAllChanges();
    EXPECT_EQ(reconfigLines(), 1);
    EXPECT_TRUE(model.reconfigBusy());
    EXPECT_TRUE(view.appBusyPreventClose());
    // A second apply must not be offered while the first is under way.
    EXPECT_FALSE(model.enCfgApply());
    ASSERT_TRUE(waitUntil([&] { return documents.size() > before && !model.reconfigBusy(); }));
    EXPECT_EQ(reconfigLines(), 1);
    EXPECT_TRUE(busyAtDocuments.last()) << "the document comes before the final reply";
    EXPECT_FALSE(view.appBusyPreventClose());
    EXPECT_TRUE(model.ready());
    EXPECT_FALSE(model.enCfgApply());
    EXPECT_EQ(model.workingConfiguration().value(".builderConfig").toObject(), sent);
    // The whole document from the processor must equal what the client builds locally from the
    // same builder configuration.
    EXPECT_EQ(model.workingConfiguration(), localBuild(sent));
    EXPECT_EQ(model.cellInfo("in", 3, 0).value("info"), QVariant("PEQ"));
}

TEST_F(HomeScreenHostTest, DiscardedEditsLeaveTheProcessorAlone)
{
    loginAndAwaitDocument(SharedModelHost::get().port());
    const QJsonObject saved = model.savedConfiguration();
    // One edit of each kind, links, mixer and name, so the discard has to undo them all.
    model.unlink(9, 0);
    model.link(10, 0);
    model.setMixerConfig(5, 1, 0);
    model.setOutputName(5, "Lobby");
    ASSERT_TRUE(model.enCfgApply());
    model.discardAllChanges();
    EXPECT_EQ(model.workingConfiguration(), saved);
    EXPECT_FALSE(model.enCfgApply());
    // Applying with nothing changed must send nothing.
    model.applyAllChanges();
    EXPECT_EQ(reconfigLines(), 0);
}

TEST_F(HomeScreenHostTest, ARefusedBuilderConfigReportsTheProcessorsText)
{
    // A refused Reconfig leaves the processor as it was, so the shared host serves.
    loginAndAwaitDocument(SharedModelHost::get().port());
    QSignalSpy failed(&model, &HomeScreenModel::reconfigFailed);
    QJsonObject config = model.workingConfiguration();
    QJsonObject builderConfig = config.value(".builderConfig").toObject();
    builderConfig.insert("Version", 4);
    config.insert(".builderConfig", builderConfig);
    // Goes to the reconfigurator directly, as the changed version number is not something the
    // model's edits would make.
    model.reconfigurator().applyPendingChanges(config);
    ASSERT_TRUE(waitUntil([&failed] { return !failed.isEmpty(); }));
    EXPECT_TRUE(failed.first().at(0).toString().contains("Unsupported builder config version."))
        << failed.first().at(0).toString().toStdString();
    // A refusal has to end the busy state just as success does.
    EXPECT_FALSE(model.reconfigBusy());
}

TEST_F(HomeScreenHostTest, AHostThatStopsDuringTheReconfigEndsTheBusyState)
{
    startOwnHost();
    // Another console's long command holds the processor's command queue, so the Reconfig waits.
    auto other = ownHost->connectAs(SharedModelHost::user(), SharedModelHost::user());
    other->send(R"({"method":"Ticking","params":[200],"id":"hold"})"
                "\r\n");
    // The countdown must have started before the Reconfig goes out, or the Reconfig could be run
    // first and be over before the host stops.
    ASSERT_NE(other->readLine().find("started countdown"), std::string::npos);
    QSignalSpy failed(&model, &HomeScreenModel::reconfigFailed);
    const int before = documents.size();
    model.setOutputName(0, "Foyer");
    model.applyAllChanges();
    KstTest::runEvents(200);
    ASSERT_TRUE(model.reconfigBusy());
    // No new document yet, so the host is really stopped in the middle of the request.
    ASSERT_EQ(documents.size(), before) << "the Reconfig waits behind the other command";
    ownHost->stop();
    ASSERT_TRUE(waitUntil([this] { return !model.reconfigBusy(); }));
    EXPECT_FALSE(view.appBusyPreventClose());
    // A lost connection ends the wait but is not reported as a refusal by the processor.
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(HomeScreenHostTest, ALoadFloodEndsOnTheLastLoadedPresetsDocument)
{
    restoreDefaultChain = true;
    loginAndAwaitDocument(SharedModelHost::get().port());
    // Factory presets of different chains, recalled back to back by another console.
    const std::vector<std::string> presets = {"77", "93", "100", "81", "78"};
    // One more than there are presets, so i % 5 wraps round and the last load is "77" again.
    constexpr int Loads = 6;
    std::string flood;
    for (int i = 0; i < Loads; ++i)
        flood += R"({"method":"Load","params":[")" + presets[i % presets.size()] + R"("],"id":"flood)"
                 + std::to_string(i) + "\"}\r\n";
    auto peer = SharedModelHost::login();
    peer->send(flood);
    // The window's thread waits for nothing meanwhile: the link gathers what comes.
    // Each Load answers as it goes ("done":false) and once at its end.
    const std::string lastId = R"("id":"flood)" + std::to_string(Loads - 1) + "\"";
    // Reads past the progress replies to the final one of the last load, "flood5", so that the
    // configuration read next is the settled one.
    const std::string reply = KstTest::readFinalReply(*peer, "\"flood" + std::to_string(Loads - 1) + "\"", 20 * Loads);
    ASSERT_NE(reply.find(R"("error":null,)" + lastId), std::string::npos) << reply;
    QByteArray last = QByteArray::fromStdString(SharedModelHost::read("\\\\Node\\Config\\SV\\Config"));
    // The state variable holds its JSON in back quotes, which Qt's parser does not accept as
    // quotes.
    last.replace('`', '"');
    // The way through the builder's JSON type and back gives the expected document the same form
    // as the model's.
    const QJsonObject expected =
        Reconfigurator::toQt(Reconfigurator::toBuilder(QJsonDocument::fromJson(last).object()));
    ASSERT_FALSE(expected.isEmpty());
    // The first point at which events run again, so the gathered documents reach the model only
    // now.
    EXPECT_TRUE(waitUntil([&] { return model.savedConfiguration() == expected; }));
    EXPECT_EQ(model.workingConfiguration(), expected);
    EXPECT_TRUE(model.ready());
    // The documents superseded while the window was away were never handed on.
    EXPECT_LT(documents.size(), Loads);
    // The queue between link and window must have kept to its limit even during the flood.
    EXPECT_LE(appLink()->handOff().mostPending(), LinkLimits().maxHandOffReports);
}

} // namespace
