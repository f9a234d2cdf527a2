// The model thread's answers reach the main view: a start that failed leaves
// offline mode for the discovery screen with the reason shown, and the
// transfers' reports become the view's own signals.

#include "startup/ModelThreadWiring.h"
#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"
#include "offline/ModelThreadObject.h"
#include "view/ViewLoader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ModelThreadWiringTest : public KstTest::ClientTest
{
protected:
    ModelThreadWiringTest() { connectModelThread(view, modelThread); }

    ViewLoader view;
    // Not started: its signals reach the view at once.
    ModelThreadObject modelThread;
};

TEST_F(ModelThreadWiringTest, AFailedStartLeavesOfflineModeForDiscoveryWithTheReason)
{
    view.setOfflineMode(true);
    QSignalSpy stops(&view, &ViewLoader::stopOfflineModel);
    QSignalSpy messages(&view, &ViewLoader::messageToGUI);
    QSignalSpy discovery(&view, &ViewLoader::switchToDiscoveryScreen);
    emit modelThread.offlineModelFailed(QStringLiteral("Port 19272 is taken."));
    EXPECT_FALSE(view.offlineMode());
    EXPECT_EQ(stops.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(0).toString(), "Port 19272 is taken.");
    EXPECT_EQ(discovery.size(), 1);
}

TEST_F(ModelThreadWiringTest, TransferReportsBecomeTheViewsSignals)
{
    QSignalSpy progress(&view, &ViewLoader::syncProgress);
    QSignalSpy finished(&view, &ViewLoader::syncFinished);
    QSignalSpy errors(&view, &ViewLoader::syncError);
    emit modelThread.syncProgess(40.0f);
    emit modelThread.syncFinished();
    emit modelThread.syncError(QStringLiteral("Failed to transfer settings to Virtual MORAVEX"));
    ASSERT_EQ(progress.size(), 1);
    EXPECT_FLOAT_EQ(progress.first().at(0).toFloat(), 40.0f);
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), "Failed to transfer settings to Virtual MORAVEX");
}

} // namespace
