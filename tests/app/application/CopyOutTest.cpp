// A first start on a clean account copies out every tree the offline model
// reads, byte for byte, and the model starts from that copy alone, without a
// warning, and stores its state there.

#include "appsupport/ClientTest.h"
#include "common/ModelPaths.h"
#include "runtime/ModelRuntime.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/OutputLines.h"
#include "support/PresetsDatabaseRows.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <string>

namespace {

// Prepares the application data in the sandbox, then compares the embedded files of the listed
// trees with their copies on disk. After that it starts and stops the model device on the test's
// own thread and searches what was printed for words of trouble. The order matters: the model
// needs the copy before it starts, and its stored state is looked up only after it stopped.
struct CopiedTree
{
    const char* resource;
    const char* folder;
};

// Source and target are listed separately because they can differ: the tuning trees move from
// Local to Factory.
const CopiedTree CopiedTrees[] = {
    {":/xml", "xml"},
    {":/FactoryPresets", "FactoryPresets"},
    {":/TuningFiles/Local/SpeakerTunings", "TuningFiles/Factory/SpeakerTunings"},
    {":/TuningFiles/Local/AmplifierData", "TuningFiles/Factory/AmplifierData"},
    {":/AutoEq", "AutoEq"},
};

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // The marker text keeps a copy that can't be opened from comparing equal to an empty resource.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool isWarning(const std::string& line)
{
    std::string lower;
    for (const char c : line)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // These match inside words, so "fail" also catches "failed" and "failure".
    for (const char* word : {"warning", "error", "exception", "fail", "could not", "cannot", "can't", "unable",
                             "missing", "not found", "refused", "skipped"}) {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

class CopyOutTest : public KstTest::ClientTest
{
};

TEST_F(CopyOutTest, AFirstStartCopiesOutWhatTheModelReadsAndTheModelStartsFromIt)
{
    const QString data = sandbox.applicationDataFolder();
    Zq8Settings settings;
    ASSERT_TRUE(ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion()));

    int files = 0;
    for (const CopiedTree& tree : CopiedTrees) {
        QDirIterator entries(QString::fromLatin1(tree.resource), QDir::Files, QDirIterator::Subdirectories);
        int inTree = 0;
        while (entries.hasNext()) {
            const QString resource = entries.next();
            // mid drops the tree's root but keeps the slash: ":/xml/RangeCheck.json" leaves
            // "/RangeCheck.json", which lands in the data folder's "xml".
            const QString copy = data + "/" + tree.folder + resource.mid(int(qstrlen(tree.resource)));
            EXPECT_TRUE(fileContent(copy) == fileContent(resource)) << copy.toStdString();
            ++inTree;
        }
        // A wrong root would yield no entries, and the loop above would pass without comparing
        // anything.
        EXPECT_GT(inTree, 0) << tree.resource;
        files += inTree;
    }
    EXPECT_TRUE(QFileInfo::exists(data + "/FactoryPresets/FactoryPresets.db"));
    std::cout << files << " files copied out" << std::endl;

    // The model's paths all lead into the copy.
    const ModelPaths paths = getModelPaths();
    const std::string root = QFile::encodeName(data).toStdString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the added slash rules out a sibling folder whose name merely begins the same.
    for (const std::string& path : {paths.xmlFolder, paths.designFile, paths.templatesFile, paths.presetsDatabase})
        EXPECT_EQ(path.rfind(root + "/", 0), 0u) << path;

    KstTest::OutputLines objectOutput;
    testing::internal::CaptureStdout();
    onModelThreadStarted();
    Kst::Device* device = startModelDevice();
    // Only noted here: asserting now would leave the test before the model is stopped and the
    // capture of stdout ended.
    const bool started = device != nullptr;
    stopModelDevice();
    onModelThreadFinished();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << printed;
    // What it prints on a sound start; what else it prints would be looked at below.
    EXPECT_NE(printed.find("Global script compiled ok!"), std::string::npos) << printed;

    std::string warnings;
    std::string line;
    // The added newline closes a last line that was printed without one, so it is examined too.
    for (const char c : printed + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (isWarning(line))
            warnings += line + "\n";
        line.clear();
    }
    for (const std::string& objectLine : objectOutput.lines) {
        if (isWarning(objectLine))
            warnings += objectLine + "\n";
    }
    EXPECT_EQ(warnings, "") << printed;
    // Stopping stored the model's state in the copy's database.
    EXPECT_TRUE(KstTest::storedPresetSettings(QFile::encodeName(data + "/Presets.db").toStdString(), "0"));
}

} // namespace
