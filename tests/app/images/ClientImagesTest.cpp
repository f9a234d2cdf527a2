#include "screens/ButtonImageResolver.h"
#include "settings/ConfigDataProvider.h"
#include "view/ViewLoader.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every image path the client asks for, written as the client writes it: the help
// images by name under ":/images/Help/", the block icons and button backgrounds,
// the mixer pictures, and the wizard pictures (most as "qrc:" URLs).
QStringList helpImages()
{
    return {"HelpAGC.jpg",         "HelpPEQ.jpg",     "HelpAEQ.jpg",         "HelpGEQ.jpg",
            "HelpRTA.jpg",         "HelpHwl.jpg",     "HelpGate.jpg",        "HelpDelay.jpg",
            "HelpMixers.jpg",      "Wizard.jpg",      "HelpPreset.jpg",      "HelpLimiter.jpg",
            "HelpCrossover.jpg",   "HelpUtility.jpg", "HelpHomeScreen.jpg",  "HelpCompressor.jpg",
            "HelpSubharmonic.jpg", "HelpConfig.jpg",  "HelpOutputMeter.jpg", "HelpManageTunings.jpg",
            "HelpInputRouter.jpg"};
}

QStringList blockIcons()
{
    return {"/images/Home/ICN_Mixer.png",
            "/images/Home/ICN_MixerMute.png",
            "/images/Home/ICN_Hwl.png",
            "/images/Home/ICN_GraphicEQ.png",
            "/images/Home/ICN_SubSynth.png",
            "/images/Home/ICN_AutoEQ.png",
            "/images/Home/ICN_Compressor.png",
            "/images/Home/ICN_Crossover.png",
            "/images/Home/ICN_ParaEQ.png",
            "/images/Home/ICN_Limiter.png",
            "/images/Home/ICN_AlignmentDelay.png",
            "/images/Home/ICN_RTAmic.png",
            "/images/Home/ICN_AGC.png",
            "/images/Home/ICN_Input.png",
            "/images/Home/ICN_Output.png",
            "/images/Home/ICN_OutputMute.png",
            "/images/Home/ICN_Gate.png"};
}

QStringList buttonBackgrounds()
{
    QStringList paths;
    for (int band = 1; band <= 14; ++band)
        paths << QStringLiteral("/images/ButtonBG%1.png").arg(band);
    return paths << "/images/ButtonBGS.png";
}

QStringList mixerPictures()
{
    QStringList keys;
    for (int input = 1; input <= 7; ++input)
        keys << QStringLiteral("InMixIn%1").arg(input) << QStringLiteral("MidMixIn%1").arg(input);
    keys << "MidMixA"
         << "MidMixB"
         << "MidMixC"
         << "MidMixA+B"
         << "MidMixB+C"
         << "MidMixA+B+C"
         << "MidMix1"
         << "MidMix2"
         << "MidMix3"
         << "MidMix1+2"
         << "MidMix2+3"
         << "MidMix1+2+3";
    QStringList paths;
    for (const QString& key : keys)
        paths << QStringLiteral("/images/MixerTypes/%1_Large.png").arg(key);
    return paths;
}

QStringList wizardPictures()
{
    QStringList paths;
    for (const char* name : {"WizardPAsytemOutMono",
                             "WizardPAsytemOutMonox2",
                             "WizardPAsytemOutMonox3",
                             "FullRangeSpeakerType",
                             "BiAmpSpeakerType",
                             "TriAmpSpeakerType",
                             "FullRangeMonitorType",
                             "BiAmpMonitorType",
                             "TriAmpMonitorType",
                             "RecommendedCurve",
                             "Flat",
                             "ReflectiveRoom",
                             "HwlCurveSpeech",
                             "HwlCurveMusic_Speech",
                             "HwlCurveMusic",
                             "PaSystem",
                             "StageMonitors",
                             "PaSystemAndStageMonitors",
                             "MonoPAInFormat",
                             "LRPAInFormat",
                             "LCRPAInFormat",
                             "WizardSubNotBridged",
                             "WizardSubBridged",
                             "MonoInputWithAuxSub",
                             "StereoInputWithAuxSub",
                             "RaiseMixerOutputs"})
        paths << QStringLiteral("qrc:/images/Wizards/%1.png").arg(QLatin1String(name));
    return paths << "/images/Wizards/LowerMixerOutputs.png";
}

// The resource a path names: a "qrc:" URL or an absolute path resolved against the
// resources, as the views resolve them.
QString resourceOf(const QString& path)
{
    if (path.startsWith("qrc:"))
        return ":" + path.mid(4);
    return path.startsWith(":") ? path : ":" + path;
}

QImage openResource(const QString& path)
{
    QImageReader reader(resourceOf(path));
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
    return image;
}

QSize sizeOf(const QString& path)
{
    return QImageReader(resourceOf(path)).size();
}

} // namespace

TEST(ClientImages, EveryPathTheClientAsksForOpensAsAnImage)
{
    QStringList paths;
    for (const QString& help : helpImages())
        paths << ":/images/Help/" + help;
    paths << blockIcons() << buttonBackgrounds() << mixerPictures() << wizardPictures();
    ASSERT_EQ(paths.size(), 106);
    for (const QString& path : paths)
        openResource(path);
}

// The audit: every image the button resolver, the mixer pictures of the block
// data and the screens' help names can answer is one of the resources.
TEST(ClientImages, EveryPathTheClientsTablesAnswerOpensAsAnImage)
{
    const QStringList buttonImages = ButtonImageResolver::imagePaths();
    const QStringList routerImages = ConfigDataProvider::routerImages();
    QStringList helpImages;
    for (const QString& help : ViewLoader::helpFileNames()) {
        // The discovery screen names a help image that is left out on purpose.
        if (help != QLatin1String("HelpDiscovery.jpg"))
            helpImages << ":/images/Help/" + help;
    }
    EXPECT_EQ(buttonImages.size(), 32);
    EXPECT_EQ(routerImages.size(), 26);
    EXPECT_EQ(helpImages.size(), 21);
    for (const QString& path : buttonImages + routerImages + helpImages)
        openResource(path);
}

TEST(ClientImages, HelpImagesFillTheHelpArea)
{
    for (const QString& help : helpImages())
        EXPECT_EQ(sizeOf(":/images/Help/" + help), QSize(1024, 640)) << help.toStdString();
}

// The discovery screen shows no help: the view loader finds no image for it.
TEST(ClientImages, DiscoveryHasNoHelpImage)
{
    EXPECT_FALSE(QFile::exists(":/images/Help/HelpDiscovery.jpg"));
}

// Icons are white on transparent so that a view can tint them; edges are white
// with partial alpha, never grey.
TEST(ClientImages, IconsAreWhiteOnTransparent)
{
    for (const QString& path : blockIcons()) {
        const QImage icon = openResource(path).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int clear = 0;
        int tinted = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                opaque += pixel.alpha() == 255 && pixel.rgb() == qRgb(255, 255, 255);
                clear += pixel.alpha() == 0;
                tinted += pixel.alpha() > 0 && (pixel.red() < 250 || pixel.green() < 250 || pixel.blue() < 250);
            }
        }
        EXPECT_GT(opaque, 0) << path.toStdString();
        EXPECT_GT(clear, 0) << path.toStdString();
        EXPECT_EQ(tinted, 0) << path.toStdString();
    }
}

// A band's button carries the band's colour of the graphs; the sub's is the
// crossover's sub colour.
TEST(ClientImages, ButtonBackgroundsTakeTheBandColours)
{
    const QStringList colours = {"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54", "#3DD6D0", "#F2E14C",
                                 "#8FD14F", "#FF7FA8", "#7F9CF5", "#D98E4A", "#9AD0EC", "#C3E88D", "#F25C54"};
    const QStringList paths = buttonBackgrounds();
    for (int i = 0; i < paths.size(); ++i) {
        const QImage button = openResource(paths[i]);
        EXPECT_EQ(button.pixelColor(button.rect().center()), QColor(colours[i])) << paths[i].toStdString();
    }
}

TEST(ClientImages, PicturesFitTheWizardAndMixerPages)
{
    for (const QString& path : mixerPictures() + wizardPictures()) {
        const QSize size = sizeOf(path);
        EXPECT_TRUE(size.isValid() && size.width() <= 480 && size.height() <= 270) << path.toStdString();
    }
}
