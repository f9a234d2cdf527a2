/*
 * Checks that a list model replaces its rows with the latest list it is handed, in the given order
 * without sorting, and that an empty list leaves no rows and resets the model just once.
 */
#include "wizardscreens/BrandListModel.h"

#include "appsupport/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(BrandListModelTest, ShowsTheLastListAsGivenInItsOrder)
{
    BrandListModel model;
    model.onBrandList({"Show All", "Talveno", "Ormun", "Brixhall"});
    model.onBrandList({"Show All", "zeta", "Alpha"});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("zeta"));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.onBrandList({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 1);
}

} // namespace
