// The model thread answers the view's requests in their order; a model that
// is started with a stop already queued behind it (the presets database's
// first run) does not draw the link, so the link's loss of it cannot stop the
// model that follows.

#include "ViewTestSupport.h"

#include "appsupport/EventWait.h"
#include "appsupport/ScriptedConsoleServer.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::ViewLoaderTest;

// A model thread that holds the requests and answers them in order when told.
class QueuedModelThread
{
public:
    explicit QueuedModelThread(ViewLoader& view)
        : m_view(view)
    {
        QObject::connect(&view, &ViewLoader::startOfflineModel, &m_context, [this] { m_requests << "start"; });
        QObject::connect(&view, &ViewLoader::stopOfflineModel, &m_context, [this] { m_requests << "stop"; });
    }
    void answerAll()
    {
        while (!m_requests.isEmpty()) {
            if (m_requests.takeFirst() == QLatin1String("start"))
                m_view.onOfflineModelStarted();
            else
                m_view.onOfflineModelStopped();
        }
    }

private:
    ViewLoader& m_view;
    QStringList m_requests;
    // Ends the connections with this object.
    QObject m_context;
};

TEST_F(ViewLoaderTest, AModelStartedWithAStopQueuedBehindItLeavesTheLinkAlone)
{
    ScriptedConsoleServer console;
    pointLinkAt(console.port());
    QueuedModelThread modelThread(view());
    // The discovery page's first offline start: the database run, then the model to use.
    view().onGuiSignal("StartAndStopOfflineModel", "Standard");
    view().onGuiSignal("ConnectOfflineModel", "Standard");
    modelThread.answerAll();
    ASSERT_TRUE(console.waitForConnections(1));
    KstTest::runEvents(200);
    EXPECT_EQ(console.connectionCount(), 1);
}

} // namespace
