/*
 * Exercises the tuning library end to end: WizardInfo is pointed at a speaker and an amplifier
 * folder, loadLibrary scans them, and the resulting lists, maps and queries are compared with
 * known fixture files. The tests work on temp copies because loading deletes files it takes for
 * outdated duplicates, and some tests swap or overwrite files themselves. Folders must be set
 * before loadLibrary, while amplifier details are read later, on the first request for
 * sensitivities or by loadAmplifierData. The last test covers splitting the file name stamp by
 * which duplicates are told apart.
 */
#include "TuningTestSupport.h"

#include "base/Exceptions.h"
#include "tuning/TuningFiles.h"
#include "tuning/WizardInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> texts(const std::vector<Kst::OxaString>& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// Sets just the texts the lookups go by; usage and the other fields keep their defaults.
CabinetInfo cabinet(const std::string& brand, const std::string& series, const std::string& model)
{
    CabinetInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    return info;
}

AmplifierInfo amplifier(const std::string& brand, const std::string& series, const std::string& model)
{
    AmplifierInfo info;
    info.brand = brand;
    info.series = series;
    info.model = model;
    return info;
}

// Parses each XML text back and keeps the model, in list order. It uses EXPECT because ASSERT
// returns no value and so does not compile in a function that returns one.
std::vector<std::string> models(const std::vector<Kst::OxaString>& cabinetTexts)
{
    std::vector<std::string> result;
    for (const std::string& text : cabinetTexts) {
        CabinetInfo info;
        EXPECT_TRUE(info.fromXml(text)) << text;
        result.push_back(info.model);
    }
    return result;
}

// Gives the message of the KstException thrown, or a fixed text when there is none, so one string
// comparison covers both. Other exception types pass through and fail the test.
std::string kstMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Kst::KstException& e) {
        return e.what();
    }
    return "no exception";
}

// The fixture library copied into a temp folder.
class TuningLibrary : public TuningTest::TempFolderTest
{
protected:
    // Only points the library at the copies. Each test calls the load itself, so it can change
    // files before the scan.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        speakers = copyFolder(TuningTest::dataPath("library/SpeakerTunings"), "SpeakerTunings");
        amps = copyFolder(TuningTest::dataPath("library/AmplifierData"), "AmplifierData");
        library.setSpeakerTuningFolder(speakers);
        library.setAmpDataFolder(amps);
    }

    // Replaces folder/xmlName by a container of it named hdfName (checked
    // under checkName, which makes a bad container when it differs).
    void toContainer(const std::string& folder, const std::string& xmlName, const std::string& hdfName, bool scramble,
                     const std::string& checkName = "")
    {
        const fs::path xml = fs::path(folder) / xmlName;
        ASSERT_TRUE(WizardInfo::encodeHdf(xml.string(), (fs::path(folder) / hdfName).string(),
                                          checkName.empty() ? hdfName : checkName, scramble));
        // If the XML stayed it would still be listed, and nobody would notice that a bad container
        // was left out. A failed ASSERT returns before this, so the XML goes only once its
        // container exists.
        fs::remove(xml);
    }

    // Loading reports removed duplicates on standard output, so an empty result means that no
    // removal was reported.
    std::string loadLibraryOutput()
    {
        testing::internal::CaptureStdout();
        library.loadLibrary();
        return testing::internal::GetCapturedStdout();
    }

    std::string speakers;
    std::string amps;
    WizardInfo library;
};

TEST_F(TuningLibrary, ListsInLibraryOrder)
{
    EXPECT_EQ("", loadLibraryOutput());
    // Other_Root (another root), Notes.txt and the ".XML" copy stay out.
    ASSERT_EQ(8u, library.speakerTunings().size());
    // The order is not plain alphabetical: K3 of Talveno precedes M1 of Brixhall, and Custom
    // closes the list.
    EXPECT_EQ((std::vector<std::string>{"K3", "M1", "L1", "Q2", "Custom"}), models(library.mainCabinetList()));
    EXPECT_EQ((std::vector<std::string>{"KS", "M1"}), models(library.subwooferCabinetList()));

    // Three tunings share Brixhall Arc M1: the first key stays, the last text wins.
    const auto m1 = library.mainCabinetXml().find(cabinet("Brixhall", "Arc", "M1"));
    ASSERT_NE(library.mainCabinetXml().end(), m1);
    EXPECT_EQ("Long Throw", m1->first.usage);
    EXPECT_EQ("<Cabinet Version = '1' Brand='Brixhall' Series='Arc' Model='M1' Type='2Way' Usage='Short Throw' "
              "InputCount='2' DriverCount='2' Powered='False' Locked='False'/>",
              m1->second);
    EXPECT_EQ(library.mainCabinetList()[1], m1->second);

    // Tunings follow the file listing, so Brixhall leads here although Talveno leads the cabinet
    // list.
    const SpeakerTuningInfo& first = library.speakerTunings().front();
    EXPECT_EQ((fs::path(speakers) / "Brixhall_Arc_M1_1_2014_1_17_22_7.xml").string(), first.filePath);
}

TEST_F(TuningLibrary, AmplifierListsAndFiles)
{
    library.loadLibrary();
    // No "<AmplifierData" tag, or no ">" after it: left out.
    ASSERT_EQ(4u, library.amplifierFiles().size());
    EXPECT_EQ((std::vector<std::string>{
                  "<AmplifierInfo Brand='Ormun' Series='K-Lume' Model='K4' PoweredSpeaker='False' DSP='False' "
                  "TargetProduct='SonabrickZq8' Version='1.0'/>",
                  "<AmplifierInfo Brand='Pelloq' Series='Forge' Model='F9' PoweredSpeaker='False' DSP='False' "
                  "TargetProduct='SonabrickZq8' Version='1.0'/>",
                  "<AmplifierInfo Brand='Custom' Series='Custom' Model='Custom' PoweredSpeaker='False' DSP='False' "
                  "TargetProduct='SonabrickZq8' Version='1.0'/>"}),
              texts(library.amplifierList()));
    ASSERT_EQ(1u, library.poweredSpeakerList().size());
    EXPECT_NE(std::string::npos, library.poweredSpeakerList()[0].find("Model='P1' PoweredSpeaker='True'"));

    // Both "Custom" files share one entry: first key, last path.
    const auto custom = library.amplifierFiles().find(amplifier("Custom", "Any", "Thing"));
    ASSERT_NE(library.amplifierFiles().end(), custom);
    EXPECT_EQ("Custom", custom->first.model);
    EXPECT_EQ((fs::path(amps) / "Custom_Custom_Other_2014_1_8_3_38.xml").string(), custom->second);
}

// The usage query has an order of its own, not that of the listing: for M1, General moves from
// last to first and Short Throw goes ahead of Long Throw. Unlike the input count, it also looks at
// subwoofers.
TEST_F(TuningLibrary, CabinetQueries)
{
    library.loadLibrary();
    EXPECT_EQ(2u, library.getMainCabinetInputCount(cabinet("Brixhall", "Arc", "M1")))
        << "the subwoofer's 3 does not count";
    EXPECT_EQ(3u, library.getMainCabinetInputCount(cabinet("Talveno", "Kor", "K3")));
    EXPECT_EQ(0u, library.getMainCabinetInputCount(cabinet("Talveno", "Kor", "KS")));
    EXPECT_EQ(0u, library.getMainCabinetInputCount(cabinet("brixhall", "Arc", "M1"))) << "exact texts";

    // Found in listing order: Long Throw, Balcony, Short Throw, General (the sub).
    EXPECT_EQ((std::vector<std::string>{"General", "Short Throw", "Long Throw", "Balcony"}),
              texts(library.getCabinetUsages(cabinet("Brixhall", "Arc", "M1"))));
    // A cabinet with a usage gets just that one, without General added. General is also the
    // fallback when the cabinet is not found, as in the last query.
    EXPECT_EQ((std::vector<std::string>{"Floor Monitor"}),
              texts(library.getCabinetUsages(cabinet("Quorra", "Vex", "Q2"))));
    EXPECT_EQ((std::vector<std::string>{"Near Field Monitor"}),
              texts(library.getCabinetUsages(cabinet("Talveno", "Kor", "K3"))));
    EXPECT_EQ((std::vector<std::string>{"General"}), texts(library.getCabinetUsages(cabinet("Nobody", "Arc", "M1"))));
}

TEST_F(TuningLibrary, AmplifierQueries)
{
    library.loadLibrary();
    const AmplifierInfo kLume = amplifier("Ormun", "K-Lume", "K4");
    const AmplifierInfo forge = amplifier("Pelloq", "Forge", "F9");

    std::vector<Kst::OxaString> levels;
    // Levels come from data already in memory. This call does not read the file, so sensitivities
    // must be asked for first.
    library.getAmpLevels(forge, "26 dB", levels);
    EXPECT_TRUE(levels.empty()) << "nothing loaded yet";

    // The first pass reads the file and the second finds it loaded; equal results show that
    // nothing is added twice.
    for (int i = 0; i < 2; ++i) {
        std::vector<Kst::OxaString> sensitivities;
        library.getAmpSensitivities(kLume, sensitivities);
        EXPECT_EQ((std::vector<std::string>{"14 dBu", "20 dBu"}), texts(sensitivities));
    }
    std::vector<Kst::OxaString> sensitivities;
    library.getAmpSensitivities(forge, sensitivities);
    // Two specifications share 26 dB, and equal texts are not merged.
    EXPECT_EQ((std::vector<std::string>{"1.4 Volts", "26 dB", "26 dB"}), texts(sensitivities));

    library.getAmpLevels(forge, "26 dB", levels);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), texts(levels));
    // Emptied here so that the next result does not depend on whether the call clears or appends.
    levels.clear();
    library.getAmpLevels(forge, "1.4 Volts", levels);
    EXPECT_EQ((std::vector<std::string>{"0", "50", "100"}), texts(levels));

    // One record serves all the calls. A sensitivity without a match leaves what the previous call
    // stored, so the record alone does not tell a caller that nothing was found.
    AmpSpecs specs;
    library.getAmpSpecs(forge, "26 dB", specs);
    EXPECT_EQ("B", specs.suggestedSelection) << "the last match wins";
    EXPECT_TRUE(specs.bridge4Ohms);
    library.getAmpSpecs(kLume, "20 dBu", specs);
    EXPECT_EQ("20 dBu", specs.maxAnalogInput);
    library.getAmpSpecs(kLume, "99 dBu", specs);
    EXPECT_EQ("20 dBu", specs.maxAnalogInput) << "no match leaves the record alone";

    // Neither call throws or adds anything, even though Custom does have an entry in
    // amplifierFiles.
    std::vector<Kst::OxaString> none;
    library.getAmpSensitivities(amplifier("Nobody", "X", "Y"), none);
    library.getAmpSensitivities(amplifier("Custom", "Custom", "Custom"), none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(1u, library.loadedAmplifierData().count(forge));
}

TEST_F(TuningLibrary, FailedAmplifierReadKeepsTheLoadedData)
{
    library.loadLibrary();
    const AmplifierInfo forge = amplifier("Pelloq", "Forge", "F9");
    // Puts three specifications in memory, which both failures below must leave untouched.
    library.loadAmplifierData(forge);
    const fs::path file = fs::path(amps) / "Pelloq_Forge_F9_2014_3_3_10_10.xml";
    // The root tag is right but the Selections value is not a number, so this failure comes from
    // the content and not from a missing file.
    TuningTest::writeFile(file, "<AmplifierData Brand='Pelloq'><Specification Selections='many'/></AmplifierData>");
    EXPECT_EQ("Amplifier file error", kstMessage([&] { library.loadAmplifierData(forge); }));
    EXPECT_EQ(3u, library.loadedAmplifierData().at(forge).specifications.size());

    fs::remove(file);
    EXPECT_EQ("Amplifier file error", kstMessage([&] { library.loadAmplifierData(forge); }));
    std::vector<Kst::OxaString> levels;
    library.getAmpLevels(forge, "26 dB", levels);
    EXPECT_EQ(2u, levels.size());
}

TEST_F(TuningLibrary, ContainersAreReadAndBadOnesLeftOut)
{
    // Each folder gets a good scrambled container and a plain one encoded under another name,
    // which fails its check when read under its own.
    toContainer(speakers, "Quorra_Vex_2Way_Q2_2015_6_1_12_0.xml", "Quorra_Vex_2Way_Q2_2015_6_1_12_0.hdf", true);
    toContainer(speakers, "mervane_Lyra_Passive_L1_2015_6_1_12_0.xml", "mervane_Lyra_Passive_L1_2015_6_1_12_0.hdf",
                false, "renamed.hdf");
    toContainer(amps, "Ormun_K-Lume_K4_2014_2_2_9_5.xml", "Ormun_K-Lume_K4_2014_2_2_9_5.hdf", true);
    toContainer(amps, "Pelloq_Forge_F9_2014_3_3_10_10.xml", "Pelloq_Forge_F9_2014_3_3_10_10.hdf", false, "x.hdf");
    EXPECT_EQ("", loadLibraryOutput());

    EXPECT_EQ((std::vector<std::string>{"K3", "M1", "Q2", "Custom"}), models(library.mainCabinetList()));
    EXPECT_EQ(3u, library.amplifierFiles().size());
    std::vector<Kst::OxaString> sensitivities;
    library.getAmpSensitivities(amplifier("Ormun", "K-Lume", "K4"), sensitivities);
    EXPECT_EQ(2u, sensitivities.size());

    SpeakerTuning tuning;
    library.loadSpeakerTuning(tuning, (fs::path(speakers) / "Quorra_Vex_2Way_Q2_2015_6_1_12_0.hdf").string());
    ASSERT_EQ(1u, tuning.cabinets.size());
    EXPECT_EQ("Q2", tuning.cabinets[0].model);
    // Loading a single file is stricter than the scan: the bad container throws instead of being
    // skipped, and the tuning keeps the cabinet it already had.
    const std::string bad = (fs::path(speakers) / "mervane_Lyra_Passive_L1_2015_6_1_12_0.hdf").string();
    EXPECT_EQ("Speaker file error", kstMessage([&] { library.loadSpeakerTuning(tuning, bad); }));
    EXPECT_EQ(1u, tuning.cabinets.size());
}

TEST_F(TuningLibrary, LoadSpeakerTuning)
{
    SpeakerTuning tuning;
    library.loadSpeakerTuning(tuning,
                              (fs::path(speakers) / "Talveno_Kor_3Way_K3_with_Sub_2016_2_29_24_60.xml").string());
    ASSERT_EQ(2u, tuning.cabinets.size());
    EXPECT_EQ("SonabrickNd+", tuning.cabinets[1].sourceProduct);

    SpeakerTuning other;
    library.loadSpeakerTuning(other, (fs::path(speakers) / "Other_Root_2014_1_1_1_1.xml").string());
    EXPECT_TRUE(other.brand.empty()) << "another root is no error and reads nothing";
    // A file that does not exist, one with another extension, and an empty name, which leaves the
    // folder itself as the path, all give the same error.
    for (const char* missing : {"Nothing_2014_1_1_1_1.xml", "Notes.txt", ""}) {
        EXPECT_EQ("Speaker file error",
                  kstMessage([&] { library.loadSpeakerTuning(other, (fs::path(speakers) / missing).string()); }))
            << missing;
    }
}

TEST_F(TuningLibrary, MissingOrEmptyFolders)
{
    const std::string emptyFolder = (root / "empty").string();
    fs::create_directories(emptyFolder);
    // An empty path, a path that does not exist and a folder without files must act alike: no
    // exception, empty lists, and queries that answer with their defaults.
    for (const std::string& folder : {std::string(), (root / "absent").string(), emptyFolder}) {
        WizardInfo empty;
        empty.setSpeakerTuningFolder(folder);
        empty.setAmpDataFolder(folder);
        empty.loadLibrary();
        EXPECT_TRUE(empty.speakerTunings().empty());
        EXPECT_TRUE(empty.mainCabinetList().empty());
        EXPECT_TRUE(empty.subwooferCabinetList().empty());
        EXPECT_TRUE(empty.amplifierList().empty());
        EXPECT_TRUE(empty.poweredSpeakerList().empty());
        EXPECT_EQ((std::vector<std::string>{"General"}), texts(empty.getCabinetUsages(cabinet("B", "S", "M"))));
        EXPECT_EQ(0u, empty.getMainCabinetInputCount(cabinet("B", "S", "M")));
        std::vector<Kst::OxaString> out;
        empty.getAmpSensitivities(amplifier("Ormun", "K-Lume", "K4"), out);
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(TuningLibrary, ReloadingClearsTheLists)
{
    library.loadLibrary();
    // The files stay on disk and only the paths change. The second load must drop the old entries
    // even though it finds nothing to put in their place.
    library.setSpeakerTuningFolder((root / "absent").string());
    library.setAmpDataFolder((root / "absent").string());
    library.loadLibrary();
    EXPECT_TRUE(library.speakerTunings().empty());
    EXPECT_TRUE(library.mainCabinetXml().empty());
    EXPECT_TRUE(library.amplifierFiles().empty());
    EXPECT_TRUE(library.amplifierList().empty());
}

// Copies of one valid tuning under file names, some as containers.
class DuplicateRemoval : public TuningTest::TempFolderTest
{
protected:
    // A name ending in "!" gets a container that fails its check.
    void place(std::string name)
    {
        // The mark is cut off before the path is built, so it never reaches the disk.
        const bool bad = !name.empty() && name.back() == '!';
        if (bad)
            name.pop_back();
        const std::string source = TuningTest::dataPath("library/SpeakerTunings/Quorra_Vex_2Way_Q2_2015_6_1_12_0.xml");
        const fs::path target = root / name;
        if (target.extension() == ".hdf")
            ASSERT_TRUE(WizardInfo::encodeHdf(source, target.string(), bad ? "other.hdf" : name, false));
        else
            fs::copy_file(source, target);
    }

    // Sorted because a directory iterator gives names in no fixed order.
    std::vector<std::string> remaining() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DuplicateRemoval, KeepsTheNewestReadableStamp)
{
    // Files with the same base name compete by stamp, and hour 24 and minute 60 roll over:
    // 17_24_35 counts as the 18th at 0:35 and beats 18_0_30. Equal times tie, as 0_60 and 1_0 both
    // mean 1:00, and in both ties here the name that sorts first stays.
    const struct
    {
        // Rows that remove nothing include near misses: no stamp, different base names, an x
        // inside a field, or extensions the scan ignores. 2Way_M1_FR_with_Sub has enough parts to
        // be split like a stamp, yet it must not cost a file.
        std::vector<std::string> files;
        // Names without the mark, in the order the removals are printed. In the last row the bad
        // 2013 container goes because the readable 2014 file is newer, while the bad 2015 one
        // stays.
        std::vector<std::string> removed;
    } cases[] = {
        {{"A_2014_1_17_22_7.hdf", "A_2014_1_18_0_30.hdf"}, {"A_2014_1_17_22_7.hdf"}},
        {{"A_2014_1_17_24_35.hdf", "A_2014_1_18_0_30.hdf"}, {"A_2014_1_18_0_30.hdf"}},
        {{"A_2014_1_17_22_7.xml", "A_2014_1_17_22_7.hdf"}, {"A_2014_1_17_22_7.xml"}},
        {{"A_2013_5_1_1_1.xml", "A_2015_5_1_1_1.hdf", "A_2014_5_1_1_1.xml"},
         {"A_2013_5_1_1_1.xml", "A_2014_5_1_1_1.xml"}},
        {{"A_2014_1_1_0_60.xml", "A_2014_1_1_1_0.hdf"}, {"A_2014_1_1_1_0.hdf"}},
        {{"A.xml", "A.hdf"}, {}},
        {{"B_Series_2Way_M1_FR_with_Sub.xml", "B_Series_3Way_M2_FR_with_Sub.xml"}, {}},
        {{"A_2014_1_1_1_1.XML", "A_2015_1_1_1_1.xml", "A_2013_1_1_1_1.txt"}, {}},
        {{"A_2014_1_1_1_1.xml", "B_2015_1_1_1_1.xml"}, {}},
        {{"A_2014_1_1_1_x1.xml", "A_2015_1_1_1_1.xml"}, {}},
        // A stamp without a calendar time ranks lowest.
        {{"A_99999999999_1_1_1_1.xml", "A_2014_1_1_1_1.xml"}, {"A_99999999999_1_1_1_1.xml"}},
        // A newer file that does not read deletes nothing.
        {{"A_2014_1_1_1_1.xml", "A_2015_1_1_1_1.hdf!"}, {}},
        {{"A_2014_1_1_1_1.xml", "A_2013_1_1_1_1.hdf!", "A_2015_1_1_1_1.hdf!"}, {"A_2013_1_1_1_1.hdf"}},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(root))
            fs::remove(entry.path());
        std::vector<std::string> expected;
        std::size_t readable = 0;
        for (const std::string& file : c.files) {
            place(file);
            const bool bad = file.back() == '!';
            const std::string name = bad ? file.substr(0, file.size() - 1) : file;
            const std::string extension = fs::path(name).extension().string();
            if (std::find(c.removed.begin(), c.removed.end(), name) != c.removed.end())
                continue;
            expected.push_back(name);
            // Counts what the load should list. A bad container may stay on disk but is not
            // listed, and the extension must match exactly: the row with .XML, .xml and .txt gives
            // 1.
            readable += !bad && (extension == ".xml" || extension == ".hdf");
        }
        std::sort(expected.begin(), expected.end());

        WizardInfo library;
        library.setSpeakerTuningFolder(root.string());
        testing::internal::CaptureStdout();
        library.loadLibrary();
        const std::string output = testing::internal::GetCapturedStdout();

        std::string expectedOutput;
        for (const std::string& name : c.removed)
            expectedOutput += "Duplicate file found. Removing " + (root / name).string() + "\n";
        EXPECT_EQ(expected, remaining()) << c.files.front();
        EXPECT_EQ(expectedOutput, output) << c.files.front();
        EXPECT_EQ(readable, library.speakerTunings().size()) << c.files.front();
    }
}

TEST_F(DuplicateRemoval, AmplifierFolderToo)
{
    const std::string source = TuningTest::dataPath("library/AmplifierData/Ormun_K-Lume_K4_2014_2_2_9_5.xml");
    fs::copy_file(source, root / "Ormun_K-Lume_K4_2014_2_2_9_5.xml");
    fs::copy_file(source, root / "Ormun_K-Lume_K4_2015_2_2_9_5.xml");
    WizardInfo library;
    library.setAmpDataFolder(root.string());
    testing::internal::CaptureStdout();
    library.loadLibrary();
    EXPECT_EQ("Duplicate file found. Removing " + (root / "Ormun_K-Lume_K4_2014_2_2_9_5.xml").string() + "\n",
              testing::internal::GetCapturedStdout());
    // Both copies describe the same amplifier, so one entry would remain even without a removal.
    // The printed line and the path show which file was kept.
    ASSERT_EQ(1u, library.amplifierFiles().size());
    EXPECT_EQ((root / "Ormun_K-Lume_K4_2015_2_2_9_5.xml").string(), library.amplifierFiles().begin()->second);
}

// The name is cut at underscores from the end, and each part gives its leading digits, or 0
// without them. So 3Way_M2_FR_with_Sub yields 3, 0, 0, 0, 0 and the base B_Series. Hour 24 and
// minute 60 come back unchanged.
TEST(TuningFileNames, SplitTimestamp)
{
    const struct
    {
        const char* name;
        bool result;
        const char* base;
        unsigned fields[5]; // year, month, day, hour, minute
    } cases[] = {
        {"Brand_Series_Model_2014_1_17_22_7", true, "Brand_Series_Model", {2014, 1, 17, 22, 7}},
        {"A_2014_1_17_24_60", true, "A", {2014, 1, 17, 24, 60}},
        {"_2014_1_17_22_7", true, "", {2014, 1, 17, 22, 7}},
        {"B_Series_3Way_M2_FR_with_Sub", true, "B_Series", {3, 0, 0, 0, 0}},
        {"A_x2014_1_17_22_7", true, "A", {0, 1, 17, 22, 7}},
        {"1_2_3", false, "1", {9, 9, 9, 2, 3}},
        {"NoStamp", false, "NoStamp", {9, 9, 9, 9, 9}},
        {"A__1_2_3_4", true, "A", {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // The presets show what a failed split still writes. For 1_2_3, minute becomes 3 and hour
        // 2, then the underscores run out: the other fields keep their 9 and the base is the
        // remaining 1.
        std::string base = "unset";
        unsigned year = 9, month = 9, day = 9, hour = 9, minute = 9;
        EXPECT_EQ(c.result, splitTuningFileTimestamp(c.name, base, year, month, day, hour, minute)) << c.name;
        EXPECT_EQ(c.base, base) << c.name;
        EXPECT_EQ((std::vector<unsigned>(c.fields, c.fields + 5)),
                  (std::vector<unsigned>{year, month, day, hour, minute}))
            << c.name;
    }
}

} // namespace
