/*
 * Feeds groups of tuning files straight into the list model and checks the rows, the roles and the
 * signals that come out. Each map key becomes one row, and its state and button texts are worked
 * out from the entries of the group. Edits go in through setData, wait in the model and leave as a
 * whole map when changes are applied. Filtering and discarding reset the model through a delayed
 * timer, so those tests must run the event loop before they look at the result.
 */
#include "tuningfiles/TuningFileListModel.h"

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "tuningfiles/TuningFileManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Role = TuningFileListModel::FileInfoRoles;

FileInfo entry(const QString& brand, const QString& series, const QString& state, const QString& file)
{
    return FileInfo("SPK", brand, series, state, FileInfo::NoChange, file);
}

// Keys are upper case, while the text a row shows keeps the spelling of its entries.
BrandSeriesMap::key_type key(const QString& brand, const QString& series)
{
    return qMakePair(brand.toUpper(), series.toUpper());
}

// A model fed by hand; the manager it is wired to never runs.
class TuningFileListModelTest : public KstTest::ClientTest
{
protected:
    // Calls the slot directly, so the rows are in place when it returns and no event loop is
    // needed.
    void feed(const BrandSeriesMap& map) { model.onMapBrandSeriesToFileInfoList(map); }

    QVariant at(int row, int role) const { return model.data(model.index(row), role); }

    TuningFileManager idleManager;
    // Declared after idleManager because it takes its address; it is also destroyed first.
    TuningFileListModel model{&idleManager, nullptr};
};

TEST_F(TuningFileListModelTest, AGroupsStateAndButtonsFollowAllItsEntries)
{
    struct Case
    {
        QStringList states;
        QString state;
        QString update;
        QString addRemove;
    };
    const QString L = FileInfo::Loaded, N = FileInfo::NotLoaded, H = FileInfo::HasUpdate;
    // Loaded throughout gives Loaded. Loaded only in part gives HasUpdate, with both buttons.
    // Without a loaded entry the group counts as NotLoaded, even for {H, H}, where each entry by
    // itself has an update.
    const Case cases[] = {
        {{L, L}, L, "", "Remove"}, {{L, N}, H, "Update", "Remove"}, {{H, L}, H, "Update", "Remove"},
        {{N}, N, "", "Add"},       {{H, H}, N, "", "Add"},          {{N, H}, N, "", "Add"},
    };
    BrandSeriesMap map;
    // The index serves as the series name, and the keys "0" to "5" sort in that order, so row i
    // shows case i.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        FileInfoList group;
        for (const QString& state : cases[i].states)
            group.append(entry("B", QString::number(i), state, "f"));
        map.insert(key("B", QString::number(i)), group);
    }
    feed(map);
    ASSERT_EQ(model.rowCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(i, Role::StateRole).toString(), cases[i].state);
        EXPECT_EQ(at(i, Role::UpdateRole).toString(), cases[i].update);
        EXPECT_EQ(at(i, Role::AddRemoveRole).toString(), cases[i].addRemove);
        EXPECT_EQ(at(i, Role::ActionRole).toString(), FileInfo::NoChange);
        EXPECT_EQ(at(i, Role::TypeRole).toString(), QStringLiteral("SPK"));
    }
    // Neither a role the model doesn't serve nor a row past the end gives a value.
    EXPECT_FALSE(at(0, Qt::DisplayRole).isValid());
    EXPECT_FALSE(at(int(std::size(cases)), Role::StateRole).isValid());
    EXPECT_EQ(model.roleNames().size(), 7);
    // The number is written out, so a shift in the role values shows up here even if the enum
    // names still match.
    EXPECT_EQ(model.roleNames().value(263), QByteArray("filterRole"));
    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsEditable);
}

TEST_F(TuningFileListModelTest, RowsFollowTheKeysAndTheFilterMatchesTheBrandExactly)
{
    // Zed is given first but comes second, because the rows follow the sorted keys.
    feed({{key("Zed", "Z"), {entry("Zed", "Z", FileInfo::Loaded, "z")}},
          {key("Alpha", ""), {entry("Alpha", "", FileInfo::Loaded, "a")}}});
    EXPECT_EQ(at(0, Role::BrandSeriesRole).toString(), QStringLiteral("Alpha / "));
    EXPECT_EQ(at(1, Role::BrandSeriesRole).toString(), QStringLiteral("Zed / Z"));
    EXPECT_EQ(model.brandFilter(), FileInfo::ShowAll);
    EXPECT_TRUE(at(0, Role::FilterRole).toBool());
    EXPECT_TRUE(at(1, Role::FilterRole).toBool());
    // The case must match as well: "zed" does not select "Zed", although the map keys ignore case.
    // Filtered rows stay in the model; only their FilterRole turns false.
    model.filterBy("zed");
    EXPECT_FALSE(at(1, Role::FilterRole).toBool());
    model.filterBy("Zed");
    EXPECT_FALSE(at(0, Role::FilterRole).toBool());
    EXPECT_TRUE(at(1, Role::FilterRole).toBool());
}

TEST_F(TuningFileListModelTest, OnlyAnActionTextIsStoredAndOnlyThenAnnounced)
{
    // Two entries in one group show below which of them takes the action.
    feed({{key("A", "S"), {entry("A", "S", FileInfo::NotLoaded, "1"), entry("A", "S", FileInfo::NotLoaded, "2")}}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy enable(&model, &TuningFileListModel::enableApplyCancelChanged);

    // Three refusals: a text that is no action, a role that can't be edited, and row 1 of a model
    // with a single row.
    EXPECT_FALSE(model.setData(model.index(0), "Foo", Role::ActionRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.setData(model.index(0), FileInfo::WillAdd, Role::StateRole));
    EXPECT_FALSE(model.setData(model.index(1), FileInfo::WillAdd, Role::ActionRole));

    EXPECT_TRUE(model.setData(model.index(0), FileInfo::WillAdd, Role::ActionRole));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>({Role::ActionRole}));
    EXPECT_EQ(at(0, Role::ActionRole).toString(), FileInfo::WillAdd);
    EXPECT_TRUE(model.enableApplyCancel());
    // A refused text still recomputes the flag, which is announced only when it changes.
    EXPECT_FALSE(model.setData(model.index(0), "Foo", Role::ActionRole));
    EXPECT_TRUE(model.setData(model.index(0), FileInfo::WillAdd, Role::ActionRole));
    // The flag went from false to true once. The refused text and the repeated WillAdd left it
    // true, so neither announced it again.
    EXPECT_EQ(enable.count(), 1);

    QSignalSpy applied(&model, &TuningFileListModel::signalApplyChanges);
    model.applyChanges();
    ASSERT_EQ(applied.count(), 1);
    const FileInfoList sent = applied.at(0).at(0).value<BrandSeriesMap>().value(key("A", "S"));
    // The group's action is stored on its first entry alone; the others keep NoChange. Whoever
    // receives the map has to read it there.
    EXPECT_EQ(sent.at(0).action(), FileInfo::WillAdd);
    EXPECT_EQ(sent.at(1).action(), FileInfo::NoChange);
}

TEST_F(TuningFileListModelTest, FilterAndDiscardResetTheModelOnce100MsLaterAndClearApplyCancel)
{
    feed({{key("A", "S"), {entry("A", "S", FileInfo::NotLoaded, "1")}}});
    ASSERT_TRUE(model.setData(model.index(0), FileInfo::WillAdd, Role::ActionRole));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Two calls within the delay share one reset, and none has happened yet when they return.
    model.filterBy("A");
    model.filterBy(FileInfo::ShowAll);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_TRUE(KstTest::waitUntil([&] { return resets.count() == 1; }));
    // The reset clears the flag although the WillAdd edit is still stored, as the next check
    // shows.
    EXPECT_FALSE(model.enableApplyCancel());
    // Edits survive a filter; a discard takes them back.
    EXPECT_EQ(at(0, Role::ActionRole).toString(), FileInfo::WillAdd);
    model.discardChanges();
    model.discardChanges();
    ASSERT_TRUE(KstTest::waitUntil([&] { return resets.count() == 2; }));
    EXPECT_EQ(at(0, Role::ActionRole).toString(), FileInfo::NoChange);
    // Three more delays give a second reset from the paired discards time to appear.
    KstTest::runEvents(3 * TuningFileListModel::ResetDelayMs);
    EXPECT_EQ(resets.count(), 2);
}

TEST_F(TuningFileListModelTest, ANewListReplacesTheRowsAndAnEmptyOneAnnouncesNoInsertion)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // An insertion of no rows would have to be announced as rows 0 to -1, which is not a valid
    // range for Qt's views.
    feed({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);
    feed({{key("A", "S"), {entry("A", "S", FileInfo::Loaded, "1")}},
          {key("B", "S"), {entry("B", "S", FileInfo::Loaded, "2")}}});
    feed({{key("C", "S"), {entry("C", "S", FileInfo::Loaded, "3")}}});
    EXPECT_EQ(model.rowCount(), 1);
    ASSERT_EQ(inserted.count(), 2);
    // Argument 2 is the last row of the range: 0 for the single new row, and 1 below for the two
    // rows removed.
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
}

TEST_F(TuningFileListModelTest, AReinitialisationEmptiesTheModelAndAsksForTheStoredProcessor)
{
    Zq8Settings().setValue(SettingsKeys::CurrentDeviceAddress, "127.0.0.5");
    feed({{key("A", "S"), {entry("A", "S", FileInfo::Loaded, "1")}}});
    QSignalSpy brands(&model, &TuningFileListModel::brandList);
    QSignalSpy asked(&model, &TuningFileListModel::signalInitialize);
    // The two slots differ in the flag they pass on: false after a cloud update, true after an
    // apply.
    model.onUpdatedFromCloud();
    model.onChangesApplied();
    EXPECT_EQ(model.rowCount(), 0);
    // The brand list is sent empty with each restart, before an answer from the manager could fill
    // it again.
    ASSERT_EQ(brands.count(), 2);
    EXPECT_TRUE(brands.at(0).at(0).toStringList().isEmpty());
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(0), QVariantList({"127.0.0.5", false}));
    EXPECT_EQ(asked.at(1), QVariantList({"127.0.0.5", true}));
    // Without a stored address the request still goes out, with an empty one.
    Zq8Settings().remove(SettingsKeys::CurrentDeviceAddress);
    model.initializeModel();
    EXPECT_EQ(asked.at(2), QVariantList({"", true}));
}

} // namespace
