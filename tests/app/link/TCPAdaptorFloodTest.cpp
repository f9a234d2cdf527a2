// The console link under a flood its window cannot keep up with: while the
// GUI thread is away, what arrives waits in the link's hand-off, superseded
// configuration documents and values replaced by the newest (a state
// variable's first value since the window last looked stays), within the
// hand-off's bounds, and nothing that is still current is lost.

#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/ScriptedConsoleServer.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using KstTest::EventWaitMs;
using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

QByteArray valueLine(const QString& object, int value)
{
    return QStringLiteral("subr \"\\\\Preset\\%1\\SV\\Level\" \"%2\"\n").arg(object).arg(value).toUtf8();
}

QByteArray documentLine(int number)
{
    return QStringLiteral("subr \"\\\\Node\\Config\\SV\\Config\" \"{`document`:%1}\"\n").arg(number).toUtf8();
}

// Keeps the GUI thread away from its event loop until the condition holds:
// only the socket thread runs meanwhile.
bool blockUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(EventWaitMs);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(1);
    return condition();
}

class FloodLinkTest : public KstTest::LinkTest
{
protected:
    void connectWithLimits(const LinkLimits& limits)
    {
        link = std::make_unique<TCPAdaptor>(limits);
        data = std::make_unique<QSignalSpy>(link.get(), &TCPAdaptor::dataAvailable);
        documents = std::make_unique<QSignalSpy>(link.get(), &TCPAdaptor::homeScreenData);
        connectLink(server.port(), QStringLiteral("127.0.0.1"), QStringLiteral("right"));
        ASSERT_TRUE(server.waitForConnections());
        ASSERT_TRUE(waitUntil([this] { return link->isConnected(); }));
    }
    QStringList delivered() const
    {
        QStringList list;
        for (const QList<QVariant>& arguments : *data) {
            const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
            list << record.poName + "=" + record.value;
        }
        return list;
    }

    ScriptedConsoleServer server;
    std::unique_ptr<QSignalSpy> data;
    std::unique_ptr<QSignalSpy> documents;
};

TEST_F(FloodLinkTest, AFloodIsHandedOnAsItsNewestDocumentAndTheLastValueOfEachStateVariable)
{
    connectWithLimits(LinkLimits());
    constexpr int Rounds = 300;
    QByteArray flood;
    for (int i = 1; i <= Rounds; ++i) {
        flood += documentLine(i);
        flood += valueLine("Gain1", i);
        flood += valueLine("Gain2", -i);
        if (i % 100 == 0)
            flood += valueLine(QStringLiteral("Once%1").arg(i), i);
    }
    flood += valueLine("End", 1);
    server.send(flood);
    // The document, the first and the last of Gain1 and Gain2, Once100..Once300 and End.
    constexpr int Current = 1 + 4 + 3 + 1;
    ASSERT_TRUE(blockUntil([this] { return link->handOff().pending() == Current; })) << link->handOff().pending();
    ASSERT_TRUE(waitUntil([this] { return !data->isEmpty() && delivered().last() == "End=1"; }));

    ASSERT_EQ(documents->size(), 1);
    EXPECT_EQ(documents->at(0).at(0).toByteArray(), QByteArray("{\"document\":300}"));
    // The change from before the flood still seen, and each last value in its place.
    EXPECT_EQ(delivered(), QStringList({"Gain1=1", "Gain2=-1", "Once100=100", "Once200=200", "Gain1=300",
                                        "Gain2=-300", "Once300=300", "End=1"}));
    EXPECT_EQ(link->handOff().replaced(), (Rounds - 1) + 2 * (Rounds - 2));
    EXPECT_EQ(link->handOff().pending(), 0);
}

TEST_F(FloodLinkTest, TheHandOffStaysWithinItsBoundAndLosesNoRecord)
{
    LinkLimits limits;
    limits.maxHandOffReports = 16;
    limits.socketReadBufferBytes = 4096;
    connectWithLimits(limits);
    constexpr int Records = 500;
    QByteArray flood;
    QStringList sent;
    for (int i = 0; i < Records; ++i) {
        const QString object = QStringLiteral("Gain%1").arg(i);
        flood += valueLine(object, i);
        sent << object + "=" + QString::number(i);
    }
    server.send(flood);
    ASSERT_TRUE(blockUntil([this] { return link->handOff().pending() >= 16; }));
    // The reader has stopped: nothing more comes while the GUI thread stays away a while.
    QThread::msleep(200);
    EXPECT_EQ(link->handOff().pending(), 16);

    ASSERT_TRUE(waitUntil([this] { return data->size() >= Records; }));
    EXPECT_EQ(delivered(), sent);
    EXPECT_LE(link->handOff().mostPending(), 16);
    EXPECT_TRUE(link->isConnected());
}

TEST_F(FloodLinkTest, WhatAConnectionSentBeforeItEndedArrivesBeforeItsEnd)
{
    LinkLimits limits;
    limits.maxHandOffReports = 16;
    limits.socketReadBufferBytes = 4096;
    connectWithLimits(limits);
    QStringList order;
    QObject::connect(link.get(), &TCPAdaptor::dataAvailable, link.get(),
                     [&order](DataFromDevice record) { order << record.poName; });
    QObject::connect(link.get(), &TCPAdaptor::disconnected, link.get(), [&order] { order << "disconnected"; });
    constexpr int Records = 100;
    QByteArray flood;
    for (int i = 0; i < Records; ++i)
        flood += valueLine(QStringLiteral("Gain%1").arg(i), i);
    server.send(flood);
    ASSERT_TRUE(blockUntil([this] { return link->handOff().pending() >= 16; }));
    server.close();

    ASSERT_TRUE(waitUntil([&order] { return order.contains("disconnected"); }));
    EXPECT_EQ(order.size(), Records + 1);
    EXPECT_EQ(order.last(), "disconnected");
    EXPECT_EQ(delivered().size(), Records);
}

} // namespace
