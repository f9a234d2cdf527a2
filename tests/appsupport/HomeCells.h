#pragma once

#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace KstTest {

// The home page's cell of the block; empty when the page shows none.
inline QString homeCellOf(const MainWindowDriver& driver, const QString& block)
{
    for (const QString& name : driver.objectNames(QStringLiteral("home.cell."))) {
        const QObject* cell = driver.find(name);
        if (cell && cell->property("info").toMap().value(QStringLiteral("name")).toString() == block)
            return name;
    }
    return QString();
}

// A click on the block's home cell opens the page.
inline ::testing::AssertionResult openFromHome(MainWindowDriver& driver, const QString& block, const QString& page)
{
    QString name;
    if (!waitUntil([&] { return !(name = homeCellOf(driver, block)).isEmpty(); }))
        return ::testing::AssertionFailure() << "the home page shows no cell of " << block.toStdString();
    if (!driver.clickWhenReady(name))
        return ::testing::AssertionFailure() << name.toStdString() << " cannot be clicked";
    if (!driver.waitForPage(page))
        return ::testing::AssertionFailure() << name.toStdString() << " opened " << driver.pageFile().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace KstTest
