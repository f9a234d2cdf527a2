// The signal-chain editor on its own: each edit of the working
// configuration's BuilderConfig, the rebuilt document it leaves, the
// crossover chooser's lists and the "Reconfig" request line.

#include "ScreensTestSupport.h"

#include <QJsonArray>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using KstTest::localBuild;

// The default builder configuration in Qt's JSON type, in which the editor's methods take and
// leave it.
QJsonObject defaultBuilderConfigObject()
{
    return Reconfigurator::toQt(KstTest::defaultBuilderConfig());
}

// Item index of a BuilderConfig column (0 is the column's name).
QJsonValue itemOf(const QJsonObject& config, int column, int index)
{
    // Because of the column's name at index 0, a 0-based row r stands at index r + 1, as long as
    // no block above it covers several rows. An index outside the array gives an undefined value
    // and no crash.
    return config.value(".builderConfig").toObject().value("Columns").toArray().at(column).toArray().at(index);
}

// Fixture for edits made without a link. The editor is handed the configuration on each call and
// changes it in place, so each test works on its own copy.
class ReconfiguratorTest : public KstTest::ClientTest
{
protected:
    void SetUp() override { ASSERT_TRUE(reconfigurator.loadTemplates()); }

    Reconfigurator reconfigurator;
    // Built while the fixture is constructed, before SetUp() loads the editor's templates, so
    // localBuild() must not depend on that step. It stays untouched as the state to compare with.
    const QJsonObject original = localBuild(defaultBuilderConfigObject());
    // Initialized from the member above, so the two must keep this order. Qt copies the shared
    // data on the first edit, which leaves the original as it was.
    QJsonObject config = original;
};

TEST_F(ReconfiguratorTest, TheDefaultConfigurationIsTheBuildOfTheTemplatesDefault)
{
    QJsonObject empty;
    // Starts from an object with no members, so whatever the comparison finds was put there by
    // this call.
    reconfigurator.loadDefaultConfig(empty);
    EXPECT_EQ(empty, original);
    EXPECT_EQ(empty.value(".builderConfig").toObject(), defaultBuilderConfigObject());
    EXPECT_TRUE(empty.value("gridsDisplay").isArray());
}

TEST_F(ReconfiguratorTest, TheReconfigLineIsCompactWithSortedMembers)
{
    const QString line = Reconfigurator::reconfigCommand(defaultBuilderConfigObject());
    // Sorted members put id before method before params, so the beginning of the line can be
    // compared as fixed text.
    EXPECT_TRUE(line.startsWith(R"({"id":"builder config reconfig","method":"Reconfig","params":["Builder",)"
                                R"({"Columns":[["Column_InputRouter",)"))
        << line.left(120).toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
    // Exactly one line feed, at the end: one inside the JSON would cut the request in two for a
    // receiver that reads line by line.
    EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
    Json::Value request;
    ASSERT_TRUE(parseJsonText(line.toStdString(), request, false));
    // Parsed back, the second parameter must equal the configuration it was made from, so nothing
    // got lost in the conversion to text.
    EXPECT_EQ(request["params"][1], KstTest::defaultBuilderConfig());
}

TEST_F(ReconfiguratorTest, TheLastRowOffersTheOneSingleOutputVariant)
{
    // Rows count from 0, so 5 is the last of the six outputs. No row is left below it for a
    // crossover with more than one output.
    const QVariantMap offered = reconfigurator.cfgXoverListCnt(config, 5);
    EXPECT_EQ(offered, QVariantMap({{"count", 1}, {"curIdx", 0}}));
    // The index refers to the list made by the cfgXoverListCnt() call before it. The editor keeps
    // that list, so the two calls belong together in this order.
    const QVariantMap info = reconfigurator.getCfgXoverInfo(0);
    EXPECT_EQ(info, QVariantMap({{"cfgID", 1},
                                 {"cfgName", "Mono Full Range"},
                                 {"inpNum", 1},
                                 {"inpName", "M"},
                                 {"outNum", 1},
                                 {"outName", "M FULL RANGE"},
                                 {"code", 11100}}));
    // Listing the variants is a query and must leave the configuration as it was.
    EXPECT_EQ(config, original);
}

TEST_F(ReconfiguratorTest, TheCurrentVariantIsFoundAmongTheOfferedOrPointsPastThem)
{
    const QVariantMap all = reconfigurator.cfgXoverListCnt(config, 0);
    EXPECT_EQ(all.value("count").toInt(), 51);
    const int current = all.value("curIdx").toInt();
    // The default crossover is looked up by name through the reported index, so the test does not
    // depend on where it stands in the list.
    EXPECT_EQ(reconfigurator.getCfgXoverInfo(current).value("cfgName").toString(), QStringLiteral("Mono Full Range"));

    // A crossover of the other kind is none of the IIR variants offered.
    QJsonObject builderConfig = config.value(".builderConfig").toObject();
    // Qt's JSON values are copies, so the changed item has to be written back level by level: into
    // its column, the columns, and the builder configuration.
    QJsonArray columns = builderConfig.value("Columns").toArray();
    QJsonArray crossovers = columns.at(8).toArray();
    crossovers.replace(1, QJsonArray({"Out_CrossoverZq8", "1x1"}));
    columns.replace(8, crossovers);
    builderConfig.insert("Columns", columns);
    config = localBuild(builderConfig);
    const QVariantMap other = reconfigurator.cfgXoverListCnt(config, 0);
    EXPECT_EQ(other.value("count").toInt(), 51);
    // An index equal to the count, 51 of 0 to 50, says that none of the offered variants is the
    // current one.
    EXPECT_EQ(other.value("curIdx").toInt(), 51);
}

TEST_F(ReconfiguratorTest, ALongerVariantCoversTheRowsBelowIt)
{
    // A six-way variant started at row 0 needs six outputs and so takes up the whole column.
    reconfigurator.setCrossoverConfig(config, 0, QStringLiteral("Mono 6Way"));
    ASSERT_EQ(itemOf(config, 8, 1).toArray(), QJsonArray({"Out_CrossoverIIR", "Mono 6-Way"}));
    // Two entries are left, the column's name and the one long crossover: the items of the five
    // rows below were removed.
    EXPECT_EQ(config.value(".builderConfig").toObject().value("Columns").toArray().at(8).toArray().size(), 2);
    // Rows inside the crossover start no item: nothing is offered there.
    EXPECT_EQ(reconfigurator.cfgXoverListCnt(config, 1), QVariantMap());
    // After an edit the rest of the document must match a fresh build from the edited builder
    // configuration. Several tests below end with the same check.
    EXPECT_EQ(config, localBuild(config.value(".builderConfig").toObject()));
}

TEST_F(ReconfiguratorTest, ACrossoverVariantChosenByDisplayNameRebuildsTheDocument)
{
    // The chooser's display name "Mono 2Way" is translated into the configuration name "Mono
    // 2-Way", and the built block shows it with the kind in front, "IIR Mono 2-Way".
    reconfigurator.setCrossoverConfig(config, 0, QStringLiteral("Mono 2Way"));
    EXPECT_EQ(itemOf(config, 8, 1).toArray(), QJsonArray({"Out_CrossoverIIR", "Mono 2-Way"}));
    EXPECT_EQ(config.value("CrossoverIIR1").toObject().value(".type").toString(), QStringLiteral("IIR Mono 2-Way"));
    EXPECT_EQ(config, localBuild(config.value(".builderConfig").toObject()));

    const QJsonObject before = config;
    reconfigurator.setCrossoverConfig(config, 0, QStringLiteral("Mono 2-Way"));
    EXPECT_EQ(config, before) << "a configuration name is not a display name";
}

TEST_F(ReconfiguratorTest, LinkingLengthensABlockAndUnlinkingSplitsItAgain)
{
    // The last argument is the direction: 1 asks whether the block can grow by a row, -1 whether
    // it can shrink.
    EXPECT_TRUE(reconfigurator.linkTest(config, 9, 0, 1));
    EXPECT_FALSE(reconfigurator.linkTest(config, 9, 0, -1));
    reconfigurator.unlink(config, 9, 0);
    EXPECT_EQ(config, original) << "a block of one row cannot be shortened";

    reconfigurator.link(config, 9, 0);
    // The length is stored as a second member of the item, 2 here. It is missing as long as the
    // block covers one row.
    EXPECT_EQ(itemOf(config, 9, 1).toArray(), QJsonArray({"Out_PEQ_Ormun", 2}));
    // Builder column 9 appears as column 4 of the third grid's map, whose columns have no name at
    // the front. The covered row is therefore index 1.
    const QJsonArray peqColumn =
        config.value("gridsDisplay").toArray().at(2).toObject().value("Map").toArray().at(4).toArray();
    EXPECT_EQ(peqColumn.at(1).toString(), QStringLiteral("LINKED"));
    EXPECT_TRUE(reconfigurator.linkTest(config, 9, 0, -1));

    reconfigurator.unlink(config, 9, 0);
    // Unlinking must restore the very same document, which includes leaving out the length instead
    // of storing a 1.
    EXPECT_EQ(config, original);
}

TEST_F(ReconfiguratorTest, AMidMixerTakesTheChosenTypeAndReportsItsIndex)
{
    const QStringList types = {"Mid_Router_In4", "Mid_Mixer_123", "Mid_Router_A+B"};
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        // The index is looked up in the templates and not written down, so the test still holds
        // when the list gets another order.
        const int index = [&] {
            const Json::Value& mixerList = ClientConfigBuilder::instance().templates()[".slots"]["Column_Mid_Mixer"];
            for (Json::ArrayIndex i = 0; i < mixerList.size(); ++i) {
                if (mixerList[i].asString() == type.toStdString())
                    return static_cast<int>(i);
            }
            // A type missing from the list gives -1, which the assertion below turns into a
            // failure before the editor is called.
            return -1;
        }();
        ASSERT_GE(index, 0);
        reconfigurator.setMixerConfig(config, 5, 2, index);
        // Row 2 stands at index 3 behind the column's name, and the mixer's item is an array that
        // holds only its type.
        EXPECT_EQ(itemOf(config, 5, 3).toArray(), QJsonArray({type}));
        EXPECT_EQ(reconfigurator.getMixerCfgIdx(config, 5, 2), index);
        EXPECT_EQ(config, localBuild(config.value(".builderConfig").toObject()));
    }
    // Column 1 takes its types from a different list than column 5, and the index has to refer to
    // that list.
    EXPECT_EQ(reconfigurator.getMixerCfgIdx(config, 1, 0),
              static_cast<int>(ClientConfigBuilder::instance().templates()[".slots"]["Column_In_Mixer"].size()) - 1)
        << "the default input mixer is the last of its list";
}

TEST_F(ReconfiguratorTest, ABlockBecomesTheOfferedTypeOfItsIndex)
{
    // This call also makes the list that getPoName() and changePO() take their index from.
    const int offered = reconfigurator.poListCnt(config, 3, 0);
    ASSERT_GT(offered, 1);
    QStringList names;
    for (int i = 0; i < offered; ++i)
        names << reconfigurator.getPoName(i);
    EXPECT_FALSE(names.contains(QString())) << names.join(", ").toStdString();
    // The count itself is the first index past the list and must give an empty name.
    EXPECT_EQ(reconfigurator.getPoName(offered), QString());

    std::vector<std::string> types;
    // The builder counts rows from 1, so the editor's row 0 is asked for here as row 1.
    ClientConfigBuilder::instance().availableItemTypes(
        Reconfigurator::toBuilder(config.value(".builderConfig").toObject()), 3, 1, types);
    ASSERT_EQ(static_cast<int>(types.size()), offered);
    const int last = offered - 1;
    reconfigurator.changePO(config, 3, 0, last);
    // The last offered type is chosen, so a slip of one in the index would miss it or run off the
    // list.
    EXPECT_EQ(itemOf(config, 3, 1).toArray().at(0).toString(), QString::fromStdString(types.back()));
    EXPECT_EQ(config, localBuild(config.value(".builderConfig").toObject()));
}

TEST_F(ReconfiguratorTest, OutputNamesAndInputSourcesGoIntoTheBuilderConfig)
{
    reconfigurator.renameOutputs(config, 2, QStringLiteral("Balcony"));
    // The name becomes the second member of the output's item. Row 2 is the third output and
    // stands at index 3.
    EXPECT_EQ(itemOf(config, 14, 3).toArray(), QJsonArray({"Output", "Balcony"}));

    // Source 9 belongs to no input by default, so this is a plain change and no swap.
    reconfigurator.inputRouterSetSource(config, 1, 9);
    const Json::Value builderConfig = Reconfigurator::toBuilder(config.value(".builderConfig").toObject());
    EXPECT_EQ(reconfigurator.inputSourceName(builderConfig, 1), reconfigurator.sourceName(9));
    EXPECT_FALSE(reconfigurator.sourceName(9).isEmpty());
    const QList<int> options = reconfigurator.inputRouterSwapOptions(builderConfig, 2);
    ASSERT_GE(options.size(), 9);
    // The options of input 2 begin with its own default source, 2 - 1 = 1, followed by sources 7
    // to 14. Only the first nine are compared, as more may follow.
    EXPECT_EQ(options.mid(0, 9), QList<int>({1, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(config, localBuild(config.value(".builderConfig").toObject()));
    EXPECT_FALSE(reconfigurator.recommendedInputNames().isEmpty());
}

TEST_F(ReconfiguratorTest, ASourceAnotherInputHoldsIsSwappedWithIt)
{
    // The default routes input n from source n - 1.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> edits;  // (input, source), in order
        QList<int> sources;                      // inputs 1..7 afterwards
    };
    // In the first case input 2 takes source 3 from input 4, which gets 1 in return. In the third,
    // input 1 holds 9 when input 5 asks for it, so input 1 receives 4, the source input 5 had.
    const Case cases[] = {
        {"another input's jack", {{2, 3}}, {0, 3, 2, 1, 4, 5, 6}},
        {"a card channel no input holds", {{1, 9}}, {9, 1, 2, 3, 4, 5, 6}},
        {"a card channel another input holds", {{1, 9}, {5, 9}}, {4, 1, 2, 3, 9, 5, 6}},
        {"its own source", {{3, 2}}, {0, 1, 2, 3, 4, 5, 6}},
        {"its jack back", {{2, 3}, {2, 1}}, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the default again, so the edits of one do not carry over to the
        // next.
        QJsonObject edited = original;
        for (const auto& [input, source] : c.edits)
            reconfigurator.inputRouterSetSource(edited, input, source);
        const Json::Value builderConfig = Reconfigurator::toBuilder(edited.value(".builderConfig").toObject());
        QList<int> sources;
        for (int input = 1; input <= 7; ++input) {
            sources << reconfigurator.inputSource(builderConfig, input);
            // Each input's options hold what it takes now, once, for the page to mark.
            const QList<int> options = reconfigurator.inputRouterSwapOptions(builderConfig, input);
            // A source taken by a swap, such as 3 at input 2, has to be added to that input's
            // list. One that is in the list already must not appear twice.
            EXPECT_EQ(options.count(sources.last()), 1) << input;
            EXPECT_EQ(options.first(), input - 1) << input;
        }
        // Compared for the seven inputs together, because a wrong swap can show at an input that
        // the edit did not name.
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(edited, localBuild(edited.value(".builderConfig").toObject()));
    }
}

TEST_F(ReconfiguratorTest, TheCurrentTypeIsFoundAmongTheOfferedTypes)
{
    const Json::Value builderConfig = Reconfigurator::toBuilder(config.value(".builderConfig").toObject());
    // (column, 0-based row): the inserts, the mixers, a crossover, the output.
    const std::pair<int, int> cells[] = {{3, 0}, {4, 2}, {1, 1}, {5, 4}, {8, 0}, {14, 5}};
    for (const auto& [column, row] : cells) {
        SCOPED_TRACE(std::to_string(column) + "." + std::to_string(row));
        const int offered = reconfigurator.poListCnt(config, column, row);
        const int current = reconfigurator.currentPoIdx(config, column, row);
        ASSERT_GE(current, 0);
        ASSERT_LT(current, offered);
        std::vector<std::string> types;
        ClientConfigBuilder::instance().availableItemTypes(builderConfig, column, row + 1, types);
        // The index is checked by meaning: the type it points to must be the one the builder reads
        // at that cell. The builder counts rows from 1, hence the added 1.
        EXPECT_EQ(types.at(static_cast<std::size_t>(current)),
                  ClientConfigBuilder::instance().itemType(builderConfig, column, row + 1));
        if (column == 1 || column == 5) {
            // A mixer's index can be asked for in two ways, and both must give the same number.
            EXPECT_EQ(current, reconfigurator.getMixerCfgIdx(config, column, row));
        }
    }
    // Below the last row, beyond the last column.
    EXPECT_EQ(reconfigurator.currentPoIdx(config, 14, 6), -1);
    EXPECT_EQ(reconfigurator.currentPoIdx(config, 15, 0), -1);
}

TEST_F(ReconfiguratorTest, EditsAndQueriesWhereNoItemStandsChangeNothing)
{
    Reconfigurator& r = reconfigurator;
    // Both lists are filled beforehand. The indexes -1 and 99 below are then tested against real
    // lists and not refused merely because nothing was offered yet.
    r.cfgXoverListCnt(config, 0);
    r.poListCnt(config, 3, 0);
    QJsonObject& c = config;
    // One call and its expected result. The edits return nothing, so they are wrapped to give an
    // empty QVariant, and what counts for them is the unchanged configuration.
    struct Case
    {
        const char* what;
        std::function<QVariant()> run;
        QVariant expected;
    };
    const QVariant none;
    // The lambdas hold references to the editor and the configuration and run only in the loop
    // below, one after another on the same object.
    const std::vector<Case> cases = {
        {"linkTest below the router", [&] { return QVariant(r.linkTest(c, 0, 1, 1)); }, false},
        {"linkTest past the columns", [&] { return QVariant(r.linkTest(c, 15, 0, 1)); }, false},
        {"linkTest of a negative column", [&] { return QVariant(r.linkTest(c, -1, 0, 1)); }, false},
        {"link past the rows",
         [&] {
             r.link(c, 9, 6);
             return none;
         },
         none},
        {"link of a negative column",
         [&] {
             r.link(c, -2, 0);
             return none;
         },
         none},
        {"unlink of a negative row",
         [&] {
             // With the name at the front of a column, row -1 would land on index 0, so negative
             // rows have to be refused like those past the end.
             r.unlink(c, 9, -1);
             return none;
         },
         none},
        {"poListCnt of a negative column", [&] { return QVariant(r.poListCnt(c, -1, 0)); }, 0},
        {"poListCnt past the rows", [&] { return QVariant(r.poListCnt(c, 9, 9)); }, 0},
        {"getPoName of a negative index", [&] { return QVariant(r.getPoName(-1)); }, QString()},
        {"changePO to a negative index",
         [&] {
             r.changePO(c, 3, 0, -1);
             return none;
         },
         none},
        {"changePO past the offered",
         [&] {
             r.changePO(c, 3, 0, 99);
             return none;
         },
         none},
        {"changePO past the rows",
         [&] {
             // Row 5 exists in the output columns but not in column 3. The limit is therefore that
             // of the column in question and not a common one.
             r.changePO(c, 3, 5, 0);
             return none;
         },
         none},
        {"cfgXoverListCnt of a negative row", [&] { return QVariant(r.cfgXoverListCnt(c, -1)); }, QVariantMap()},
        {"cfgXoverListCnt past the rows", [&] { return QVariant(r.cfgXoverListCnt(c, 6)); }, QVariantMap()},
        {"getCfgXoverInfo of a negative index", [&] { return QVariant(r.getCfgXoverInfo(-1)); }, QVariantMap()},
        {"getCfgXoverInfo past the offered", [&] { return QVariant(r.getCfgXoverInfo(99)); }, QVariantMap()},
        {"setCrossoverConfig past the rows",
         [&] {
             r.setCrossoverConfig(c, 6, "Mono Full Range");
             return none;
         },
         none},
        {"setCrossoverConfig of an unknown name",
         [&] {
             r.setCrossoverConfig(c, 0, "Mono 9Way");
             return none;
         },
         none},
        {"renameOutputs past the rows",
         [&] {
             // The outputs are rows 0 to 5, so 6 is the first one that does not exist.
             r.renameOutputs(c, 6, "Far");
             return none;
         },
         none},
        {"renameOutputs of a negative row",
         [&] {
             r.renameOutputs(c, -1, "Near");
             return none;
         },
         none},
        {"getMixerCfgIdx past the rows", [&] { return QVariant(r.getMixerCfgIdx(c, 5, 6)); }, -1},
        {"getMixerCfgIdx of a negative row", [&] { return QVariant(r.getMixerCfgIdx(c, 5, -1)); }, -1},
        {"getMixerCfgIdx outside the mixers", [&] { return QVariant(r.getMixerCfgIdx(c, 2, 0)); }, -1},
        {"setMixerConfig to a negative index",
         [&] {
             r.setMixerConfig(c, 5, 0, -1);
             return none;
         },
         none},
        {"setMixerConfig past its list",
         [&] {
             r.setMixerConfig(c, 5, 0, 99);
             return none;
         },
         none},
        {"setMixerConfig outside the mixers",
         [&] {
             // Column 2 has no list of mixer types, so even index 0 must be refused there.
             r.setMixerConfig(c, 2, 0, 0);
             return none;
         },
         none},
        {"setMixerConfig past the rows",
         [&] {
             r.setMixerConfig(c, 5, 6, 0);
             return none;
         },
         none},
        {"inputRouterSetSource slot 0",
         [&] {
             // The inputs are slots 1 to 7, and this case and the next try the number on either
             // side. Sources 15 and -1 do the same for the range 0 to 14.
             r.inputRouterSetSource(c, 0, 1);
             return none;
         },
         none},
        {"inputRouterSetSource slot 8",
         [&] {
             r.inputRouterSetSource(c, 8, 1);
             return none;
         },
         none},
        {"inputRouterSetSource source 15",
         [&] {
             r.inputRouterSetSource(c, 1, 15);
             return none;
         },
         none},
        {"inputRouterSetSource source -1",
         [&] {
             r.inputRouterSetSource(c, 1, -1);
             return none;
         },
         none},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.run(), test.expected);
        // Checked after each case, so the trace names the first call that changed something.
        // Failures after that one may only be its consequence.
        EXPECT_EQ(config, original);
    }
}

TEST_F(ReconfiguratorTest, ConvertingAValueThatIsNoObjectGivesAnEmptyObject)
{
    // A null value and an array both give an object without members, so callers get an object to
    // work with in either case.
    EXPECT_EQ(Reconfigurator::toQt(Json::Value()), QJsonObject());
    EXPECT_EQ(Reconfigurator::toQt(Json::Value(Json::arrayValue)), QJsonObject());
    // In the other direction an empty object must stay an object, which jsoncpp tells apart from a
    // null value.
    EXPECT_EQ(Reconfigurator::toBuilder(QJsonObject()), Json::Value(Json::objectValue));
    // One value of each kind, null and a fraction among them, nested in an array and an object,
    // has to survive the way there and back.
    const QJsonObject nested{{"a", QJsonArray({1, "two", true, QJsonValue()})}, {"b", QJsonObject{{"c", 2.5}}}};
    EXPECT_EQ(Reconfigurator::toQt(Reconfigurator::toBuilder(nested)), nested);
}

} // namespace
