// The operator's preset files: free names, saving without overwriting,
// copies and renames that keep "PresetName" equal to the file's name, and
// names that would reach outside the folder.

#include "presets/FileSystemModel.h"
#include "appsupport/ClientTest.h"
#include "appsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test gets its own folder in the sandbox and a model over it. The write and read helpers go
// straight to the disk, past the model, so a file written here shows up in rows() only after
// populateModel(). The model's own operations are checked from both sides: the files they leave
// and the signals they send.
class FileSystemModelTest : public KstTest::ClientTest
{
protected:
    FileSystemModelTest()
        : folder(sandbox.root() + "/app/LocalPresets")
    {
        // Only the parent is made here. LocalPresets itself is left to the model, which the first
        // test relies on.
        QDir().mkpath(sandbox.root() + "/app");
        model = std::make_unique<FileSystemModel>(folder);
    }
    // A failed ASSERT returns from this helper only; the test that called it goes on. The content
    // reaches the disk when the file object goes out of scope.
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString& path) const
    {
        // A path with a leading slash is taken as it is, so a file outside the folder can be read
        // too. "(missing)" keeps an absent file apart from an empty one.
        QFile file(path.startsWith('/') ? path : folder + "/" + path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // A missing or broken file gives an empty object, so a comparison with an expected value fails
    // instead of crashing.
    QJsonObject preset(const QString& name) const { return QJsonDocument::fromJson(read(name)).object(); }
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row), FileSystemModel::ModelPresetNameRole).toString();
        // Sorted, so the expectations do not depend on the order of the model's rows.
        names.sort();
        return names;
    }
    static QStringList texts(const QSignalSpy& busy)
    {
        QStringList texts;
        for (const QList<QVariant>& arguments : busy)
            texts << QString::number(arguments.at(0).toBool()) + ":" + arguments.at(1).toString();
        return texts;
    }

    QString folder;
    std::unique_ptr<FileSystemModel> model;
};

TEST_F(FileSystemModelTest, TheFolderIsMadeAndListedWithOneRole)
{
    EXPECT_TRUE(QDir(folder).exists());
    write("Show", "{}");
    write("Band", "{}");
    // A directory beside the files must not become a row.
    QDir(folder).mkdir("sub");
    model->populateModel();
    EXPECT_EQ(rows(), QStringList({"Band", "Show"}));
    EXPECT_EQ(model->roleNames().value(257), "ModelPresetName");
    EXPECT_FALSE(model->data(model->index(0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model->data(model->index(2), FileSystemModel::ModelPresetNameRole).isValid());
}

TEST_F(FileSystemModelTest, AFreeNameCountsUpFromTheTakenOne)
{
    // A number at the end, after a space or standing alone, is the counter: "Show 2" with 2 and 3
    // taken gives "Show 4". Leading zeros are dropped, so "Show 007" goes on to "Show 8". "-1" is
    // not a counter, so " 2" is appended to the whole name. Case matters: "show" is free beside
    // "Show".
    const struct
    {
        QStringList taken;
        QString asked;
        QString free;
    } cases[] = {
        {{"Show", "Show 2"}, "Show", "Show 3"},
        {{"Show 9"}, "Show 9", "Show 10"},
        {{"Show"}, "Band", "Band"},
        {{"Show"}, "show", "show"},
        {{"Show", "Show 2", "Show 3"}, "Show 2", "Show 4"},
        {{"5"}, "5", "6"},
        {{"Show 007"}, "Show 007", "Show 8"},
        {{"Show -1"}, "Show -1", "Show -1 2"},
        // Counters of any length count on without overflowing.
        {{"9223372036854775807"}, "9223372036854775807", "9223372036854775808"},
        {{"Show 99999999999999999999"}, "Show 99999999999999999999", "Show 100000000000000000000"},
    };
    for (const auto& c : cases) {
        // One model serves all cases; without this the names of one case would still be taken in
        // the next.
        model->clearModel();
        for (const QString& name : c.taken)
            model->addPreset(name);
        EXPECT_EQ(model->availablePresetName(c.asked), c.free) << c.asked.toStdString();
    }
}

TEST_F(FileSystemModelTest, ALongRunOfTakenNamesIsCountedThroughOnASmallStack)
{
    model->addPreset("Show");
    // With "Show" itself and 2 to 5000 taken, the first free name is "Show 5001".
    for (int i = 2; i <= 5000; ++i)
        model->addPreset("Show " + QString::number(i));
    QString free;
    // The count takes no stack frame per taken name.
    const std::unique_ptr<QThread> thread(QThread::create([&] { free = model->availablePresetName("Show"); }));
    // Has to be set before start(). 256 KiB over 5000 names is about 52 bytes each, too little for
    // a call per name.
    thread->setStackSize(256 * 1024);
    thread->start();
    // Once the wait succeeds the worker has ended, so its result can be read without a lock.
    ASSERT_TRUE(thread->wait(30000));
    EXPECT_EQ(free, "Show 5001");
}

TEST_F(FileSystemModelTest, SavingNamesThePresetAfterItsFileAndNeverOverwrites)
{
    QSignalSpy busy(model.get(), &FileSystemModel::busy);
    QSignalSpy edited(model.get(), &FileSystemModel::indexOfEditedPreset);
    // The name inside differs from the file's on purpose: "Slot 3" must come out as "Band", with
    // the settings untouched.
    model->addPresetToFileSystem("Band", R"({"PresetName":"Slot 3","Settings":{"Gain":3}})");
    EXPECT_EQ(read("Band"), R"({"PresetName":"Band","Settings":{"Gain":3}})");
    EXPECT_EQ(rows(), QStringList{"Band"});
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.first().at(0).toInt(), 0);
    EXPECT_EQ(texts(busy), QStringList({"1:Adding preset to file system...", "0:"}));

    busy.clear();
    // The second preset has no Gain, so a Gain of 3 read back proves that the first file stayed.
    model->addPresetToFileSystem("Band", R"({"Settings":{}})");
    EXPECT_EQ(read("Band"), R"({"PresetName":"Band","Settings":{"Gain":3}})");
    EXPECT_EQ(texts(busy), QStringList({"1:Adding preset to file system...", "0:"}));
    // Nothing half written is left beside the files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Band"});
}

TEST_F(FileSystemModelTest, CopyAndRenameKeepTheNameInsideEqualToTheFile)
{
    write("A", R"({"PresetName":"A","Settings":{"Gain":1}})");
    write("C", R"({"PresetName":"C"})");
    model->populateModel();
    QSignalSpy edited(model.get(), &FileSystemModel::indexOfEditedPreset);
    model->copy("A", "B");
    EXPECT_EQ(preset("B").value("PresetName").toString(), "B");
    EXPECT_EQ(preset("B").value("Settings").toObject().value("Gain").toInt(), 1);
    EXPECT_EQ(read("A"), R"({"PresetName":"A","Settings":{"Gain":1}})");
    ASSERT_FALSE(edited.isEmpty());
    // The last reported row is the one that counts, and it must lead to the new copy.
    EXPECT_EQ(model->data(model->index(edited.last().at(0).toInt()), FileSystemModel::ModelPresetNameRole), "B");

    model->rename("B", "D");
    EXPECT_EQ(preset("D").value("PresetName").toString(), "D");
    EXPECT_FALSE(QFile::exists(folder + "/B"));
    EXPECT_EQ(rows(), QStringList({"A", "C", "D"}));

    // Onto a name that exists: neither file changes.
    QSignalSpy busy(model.get(), &FileSystemModel::busy);
    // A's name and settings and C's lack of settings would show which file had been replaced.
    model->rename("A", "C");
    model->copy("A", "C");
    EXPECT_EQ(read("A"), R"({"PresetName":"A","Settings":{"Gain":1}})");
    EXPECT_EQ(read("C"), R"({"PresetName":"C"})");
    EXPECT_EQ(texts(busy).last(), "0:");
}

TEST_F(FileSystemModelTest, DeleteAndTransferReportWhatTheyFound)
{
    write("A", R"({"PresetName":"A"})");
    // Valid JSON, but an array and not a preset object.
    write("List", "[1,2]");
    model->populateModel();
    QSignalSpy busy(model.get(), &FileSystemModel::busy);
    QSignalSpy deleted(model.get(), &FileSystemModel::presetDeleted);
    QSignalSpy available(model.get(), &FileSystemModel::presetAvailable);
    // Nothing was deleted, so no presetDeleted follows, yet the busy state must still be ended.
    model->deletePreset("Missing");
    EXPECT_EQ(texts(busy), QStringList({"1:Deleting preset...", "0:"}));
    EXPECT_TRUE(deleted.isEmpty());
    model->deletePreset("A");
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().at(0).toString(), "A");
    EXPECT_EQ(rows(), QStringList{"List"});

    model->transfer("List");
    model->transfer("Missing");
    // The two transfers together give a single announcement, and it carries an empty object.
    ASSERT_EQ(available.size(), 1);
    EXPECT_EQ(available.first().at(0).toString(), "{}");
}

TEST_F(FileSystemModelTest, NamesThatLeaveTheFolderOrAreBlankAreRefusedWithTheReason)
{
    write("A", R"({"PresetName":"A"})");
    // This is where "../x" leads from the preset folder, so a name that got through would hit this
    // file.
    const QString outside = sandbox.root() + "/app/x";
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("outside");
    }
    model->populateModel();
    QSignalSpy busy(model.get(), &FileSystemModel::busy);
    QSignalSpy available(model.get(), &FileSystemModel::presetAvailable);
    for (const QString& name : {QString("../x"), QString("a/b"), QString("a\\b"), QString(".hidden"), QString(),
                                QString("  "), QString("line\nend"), QString(QChar(0)) + "x", QString("..")}) {
        // The dialog that asks for the name says why before anything is tried.
        EXPECT_TRUE(model->nameRefusal(name).startsWith(FileSystemModel::RefusedNameMessage + " "))
            << name.toStdString();
        // Cleared for each name, so that the last report belongs to this round.
        busy.clear();
        model->addPresetToFileSystem(name, "{}");
        model->copy("A", name);
        model->rename("A", name);
        model->deletePreset(name);
        model->transfer(name);
        // This sees only the last report, the one after transfer. What the other four calls did
        // shows in the files compared after the loop.
        EXPECT_EQ(texts(busy).last(), "0:" + FileSystemModel::RefusedNameMessage) << name.toStdString();
    }
    EXPECT_TRUE(available.isEmpty());
    // Spaces around a name and a dot inside it are allowed; only a blank name or a leading dot is
    // refused.
    for (const char* usable : {"A", "Show 2", " Padded ", "x.json"})
        EXPECT_EQ(model->nameRefusal(usable), QString()) << usable;
    EXPECT_EQ(read(outside), "outside");
    EXPECT_EQ(read("A"), R"({"PresetName":"A"})");
    // Hidden files are listed as well, otherwise a copy made as ".hidden" would go unnoticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"A"});
    EXPECT_EQ(QDir(sandbox.root() + "/app").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"LocalPresets", "x"}));
}

} // namespace
