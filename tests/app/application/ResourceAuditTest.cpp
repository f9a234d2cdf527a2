// Every embedded file the client and the model name is in the program, and the
// program carries no path into the source tree it was built from.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Builds lists of embedded paths and checks that each names a file with content, that the data
// folders have entries, and that the built binaries do not contain the resource directory's path.
// The lists reach one parameterised test as function pointers in ResourceGroup, each with an
// expected length written apart from it. Adding or removing a path therefore means changing the
// number in the instantiation as well.
QStringList prefixed(const QString& prefix, const QStringList& names, const QString& suffix = QString())
{
    QStringList paths;
    for (const QString& name : names)
        paths << prefix + name + suffix;
    return paths;
}

QStringList screenPages()
{
    // These names carry their extension already, so prefixed runs with its empty default suffix.
    return prefixed(":/qml/", {"main.qml",
                               "ScreenAGC.qml",
                               "Zq8PEQ.qml",
                               "Zq8AEQ.qml",
                               "Zq8GEQ.qml",
                               "ScreenRTA.qml",
                               "ScreenHwl.qml",
                               "ScreenGate.qml",
                               "ScreenDelay.qml",
                               "ScreenMixer.qml",
                               "ScreenWizard.qml",
                               "ScreenPresets.qml",
                               "Zq8Limiter.qml",
                               "Zq8Discovery.qml",
                               "CrossOver.qml",
                               "ScreenUtilities.qml",
                               "Zq8HomeScreen.qml",
                               "Zq8Compressor.qml",
                               "Zq8SubHarmonic.qml",
                               "ConfigOverlay.qml",
                               "ScreenOutputMeters.qml",
                               "ManageTunings.qml",
                               "ScreenInputRouter.qml"});
}

QStringList wizardPages()
{
    return prefixed(":/qml/", {"WizardListType.qml", "WizardDialogType.qml", "WizardDialType.qml",
                               "WizardHwlGraphType.qml", "WizardNestedListViewType.qml", "WizardFormType.qml",
                               "WizardMakeConnections.qml", "WizardAEQResultType.qml",
                               "WizardNotImplemented.qml"});
}

// Joins five groups of pictures in the order of the sum in the instantiation, 21 + 17 + 15 + 26 +
// 27, which makes 106 paths and shows which term to change with which group.
QStringList images()
{
    // Folder and extension are added around each name: "HelpAGC" becomes
    // ":/images/Help/HelpAGC.jpg". The help pictures are JPEG files, the other groups PNG.
    QStringList paths = prefixed(
        ":/images/Help/",
        {"HelpAGC", "HelpPEQ", "HelpAEQ", "HelpGEQ", "HelpRTA", "HelpHwl", "HelpGate", "HelpDelay", "HelpMixers",
         "Wizard", "HelpPreset", "HelpLimiter", "HelpCrossover", "HelpUtility", "HelpHomeScreen", "HelpCompressor",
         "HelpSubharmonic", "HelpConfig", "HelpOutputMeter", "HelpManageTunings", "HelpInputRouter"},
        ".jpg");
    paths << prefixed(":/images/Home/",
                      {"ICN_Mixer", "ICN_MixerMute", "ICN_Hwl", "ICN_GraphicEQ", "ICN_SubSynth", "ICN_AutoEQ",
                       "ICN_Compressor", "ICN_Crossover", "ICN_ParaEQ", "ICN_Limiter", "ICN_AlignmentDelay",
                       "ICN_RTAmic", "ICN_AGC", "ICN_Input", "ICN_Output", "ICN_OutputMute", "ICN_Gate"},
                      ".png");
    // Numbers 1 to 14 and the "S" picture after the loop make the 15 of the expected sum.
    for (int n = 1; n <= 14; ++n)
        paths << QStringLiteral(":/images/ButtonBG%1.png").arg(n);
    paths << QStringLiteral(":/images/ButtonBGS.png");
    QStringList mixers;
    // Each pass adds two names, so seven passes give 14; with the 12 fixed names below, the mixer
    // group comes to 26.
    for (int n = 1; n <= 7; ++n)
        mixers << QStringLiteral("InMixIn%1").arg(n) << QStringLiteral("MidMixIn%1").arg(n);
    mixers << "MidMixA" << "MidMixB" << "MidMixC" << "MidMixA+B" << "MidMixB+C" << "MidMixA+B+C"
           << "MidMix1" << "MidMix2" << "MidMix3" << "MidMix1+2" << "MidMix2+3" << "MidMix1+2+3";
    paths << prefixed(":/images/MixerTypes/", mixers, "_Large.png");
    paths << prefixed(":/images/Wizards/",
                      {"WizardPAsytemOutMono", "WizardPAsytemOutMonox2", "WizardPAsytemOutMonox3",
                       "FullRangeSpeakerType", "BiAmpSpeakerType", "TriAmpSpeakerType", "FullRangeMonitorType",
                       "BiAmpMonitorType", "TriAmpMonitorType", "RecommendedCurve", "Flat", "ReflectiveRoom",
                       "HwlCurveSpeech", "HwlCurveMusic_Speech", "HwlCurveMusic", "PaSystem", "StageMonitors",
                       "PaSystemAndStageMonitors", "MonoPAInFormat", "LRPAInFormat", "LCRPAInFormat",
                       "WizardSubNotBridged", "WizardSubBridged", "MonoInputWithAuxSub", "StereoInputWithAuxSub",
                       "RaiseMixerOutputs", "LowerMixerOutputs"},
                      ".png");
    return paths;
}

QStringList dataFiles()
{
    // Written out in full because the files lie in different folders.
    // MoravexConfigBuilderTemplates.json is listed under two paths, and both must be present.
    return {":/xml/RangeCheck.json",
            ":/xml/CrossoverConfigurations.xml",
            ":/xml/WizardListView.xml",
            ":/xml/WizardDialView.xml",
            ":/xml/WizardDialogView.xml",
            ":/xml/WizardHwlGraphView.xml",
            ":/xml/Objects/Moravex/MoravexConfigBuilderTemplates.json",
            ":/json/SDKs/Quillstack2/Extensions/zel/Objects/Moravex/MoravexConfigBuilderTemplates.json",
            ":/xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml",
            ":/FactoryPresets/FactoryPresets.db",
            ":/keys/update-public.pem"};
}

// Folders the copy-out and the model read: each holds files.
QStringList dataFolders()
{
    return {":/xml/DefinitionFiles/Zq8/DeviceAbstractions", ":/xml/DefinitionFiles/Zq8/ProcessingObjects",
            ":/FactoryPresets", ":/TuningFiles/Local/SpeakerTunings", ":/TuningFiles/Local/AmplifierData",
            ":/AutoEq"};
}

// Holding the function instead of its result means a list is built when its test runs, not while
// the tests are being registered.
struct ResourceGroup
{
    const char* name;
    QStringList (*paths)();
    int count;
};

class ResourceAuditTest : public ::testing::TestWithParam<ResourceGroup>
{
};

TEST_P(ResourceAuditTest, EveryNamedFileIsEmbedded)
{
    const QStringList paths = GetParam().paths();
    // A wrong count is reported without ending the test, so the files themselves are still
    // checked.
    EXPECT_EQ(paths.size(), GetParam().count);
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // isFile turns down a path that is a folder, and the size check turns down an empty file.
        // Each failing path is reported by name, and the loop goes on to the rest.
        EXPECT_TRUE(file.isFile() && file.size() > 0) << path.toStdString() << " is not embedded";
    }
}

// The last argument makes the group's name part of the test's name, so the names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Groups, ResourceAuditTest,
                         ::testing::Values(ResourceGroup{"ScreenPages", screenPages, 23},
                                           ResourceGroup{"WizardPages", wizardPages, 9},
                                           ResourceGroup{"Images", images, 21 + 17 + 15 + 26 + 27},
                                           ResourceGroup{"DataFiles", dataFiles, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceFolderAudit, TheFoldersTheModelReadsHoldFiles)
{
    for (const QString& folder : dataFolders()) {
        const QDir dir(folder);
        EXPECT_TRUE(dir.exists()) << folder.toStdString();
        // Subfolders count as entries too; NoDotAndDotDot keeps "." and ".." from making an empty
        // folder look filled.
        EXPECT_FALSE(dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            << folder.toStdString();
    }
}

TEST(ResourceFolderAudit, TheProgramCarriesNoPathIntoTheSourceTree)
{
    // The paths come from macros that the build defines. With shared libraries, a colon-separated
    // list of further files joins the executable, and all of them go through the same search.
    QStringList files{QStringLiteral(MORAVEX_CLIENT)};
#ifdef MORAVEX_CLIENT_LIBRARIES
    // Built with shared libraries, the program is the executable and the project's libraries.
    files += QStringLiteral(MORAVEX_CLIENT_LIBRARIES).split(QLatin1Char(':'));
#endif
    qint64 size = 0;
    for (const QString& file : files) {
        QFile program(file);
        // Must end the test: a file that did not open would read as empty, and the search below
        // would then find nothing and pass.
        ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray content = program.readAll();
        size += content.size();
        // indexOf gives -1 when the text is absent. It covers the whole content, as a QByteArray
        // knows its length and does not stop at zero bytes.
        EXPECT_EQ(content.indexOf(QByteArray(MORAVEX_RESOURCES_DIR)), -1)
            << file.toStdString() << " holds " << MORAVEX_RESOURCES_DIR;
    }
    // Shows that real binaries were searched: together the files must exceed 1000000 bytes, so an
    // empty or stub program can't pass merely by holding no path.
    ASSERT_GT(size, 1000000);
}

} // namespace
