#pragma once

// The wizard pages' models against a model host whose wizard has the shipped
// tuning library: one host and one logged-in link per test program, the main
// view's binding of the wizard's state and a page's answer to a list state.

#include "WizardLinkTest.h"
#include "controls/Zq8TextSV.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "users/UserTable.h"
#include "wizardscreens/WizardListViewProvider.h"
#include "wizardscreens/WizardScreensLoader.h"

#include <filesystem>

namespace KstTest {

inline const QString WizardPath = QStringLiteral("Node\\Wizard\\SV\\");

// The main view's binding of the wizard's state, feeding the wizard screen's loader.
class WizardScreen
{
public:
    WizardScreen()
    {
        QObject::connect(&m_state, &Zq8TextSV::valueChanged, [this](const QString& state) {
            if (state.isEmpty())
                return;
            states << state;
            loader.setWizardStateQml(state);
        });
        m_state.setPoName("NPO");
        m_state.setSvName(WizardPath + "WizardState");
    }

    // Waits until the wizard shows the state; whether it did.
    bool awaitState(const QString& state)
    {
        return waitUntil([this, &state] { return states.contains(state); });
    }
    QString current() const { return states.isEmpty() ? QString() : states.last(); }

    WizardScreensLoader loader;
    QStringList states;

private:
    Zq8TextSV m_state;
};

// A page's own control writing one of the wizard's state variables.
inline void write(const QString& name, const QString& value)
{
    Zq8TextSV control;
    control.setPoName("NPO");
    control.setSvName(WizardPath + name);
    control.setValue(value);
}

class WizardHostTest : public WizardLinkTest
{
protected:
    static void SetUpTestSuite()
    {
        // The wizard reads its library from the data folder's factory tunings.
        folder = makeTempFolder("wizard-screens-host");
        const std::filesystem::path factory = folder / "TuningFiles" / "Factory";
        std::filesystem::create_directories(factory);
        for (const char* library : {"SpeakerTunings", "AmplifierData"})
            std::filesystem::copy(std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles/" + library, factory / library);
        host = std::make_unique<ModelHostProcess>(folder);
        WizardLinkTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        WizardLinkTest::TearDownTestSuite();
        host.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    void SetUp() override
    {
        ASSERT_TRUE(host->started()) << host->startupOutput();
        if (link()->isReady())
            return;
        QSignalSpy ready(link(), &TCPAdaptor::oxaNetReady);
        connectLink(host->port(), QString::fromStdString(Kst::UserTable::getBuiltInCredential()));
        ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }));
    }

    // The list page of the state: taps the row of the value, then Next.
    static void answer(WizardScreen& screen, const QString& state, const QString& value)
    {
        ASSERT_TRUE(screen.awaitState(state)) << screen.current().toStdString();
        ASSERT_EQ(screen.loader.wizardStateQml(), QStringLiteral("WizardListType.qml")) << state.toStdString();
        WizardListViewProvider list;
        list.setWizardState(screen.current());
        ASSERT_TRUE(waitUntil([&list, &value] { return list.getIndexOf(value) >= 0 && !list.svValue().isEmpty(); }))
            << state.toStdString() << " offers no " << value.toStdString();
        list.setSvValue(list.data(list.index(list.getIndexOf(value)), WizardListViewProvider::ValueRole).toString());
        write("WizardEvent", "Next");
    }

    static inline std::filesystem::path folder;
    static inline std::unique_ptr<ModelHostProcess> host;
};

} // namespace KstTest
