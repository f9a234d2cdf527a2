// The embedded views ("qrc:/qml/...") come compiled: every one of them loads,
// and loading them compiles nothing at run time, so the QML engine's disk
// cache, where it keeps what it had to compile, stays empty.

#include "appsupport/ClientTest.h"
#include "startup/QmlTypeRegistration.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class EmbeddedViewsTest : public KstTest::ClientTest
{};

TEST_F(EmbeddedViewsTest, EveryViewLoadsWithoutBeingCompiledAtRunTime)
{
    registerQmlTypes();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/qmlcache";
    ASSERT_FALSE(QDir(cache).exists());
    QStringList views;
    QDirIterator files(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        views << files.next();
    ASSERT_GT(views.size(), 30);
    {
        QQmlEngine engine;
        for (const QString& view : views) {
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + view));
            EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        }
    }
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 0);
}

} // namespace
