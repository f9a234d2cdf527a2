/*
 * Loads the speaker tunings and amplifier data that ship with the application and checks that the
 * choices listed from them have matching data. The fixture copies both folders, loads them into a
 * WizardInfo before each test and keeps what was printed meanwhile. The tests then hold two views
 * of that library against each other: the lists to choose from and the summaries of the loaded
 * files. offeredMains builds the main speaker combinations for the two tests that search for
 * tunings.
 */
#include "TuningTestSupport.h"

#include "tuning/TuningOrder.h"
#include "tuning/WizardInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The factory library as the application installs it, in a folder of the test's own.
class ShippedLibrary : public TuningTest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const std::string shipped = std::string(MORAVEX_RESOURCES_DIR) + "/TuningFiles/";
        // Both folders must be set before loadLibrary, which takes no path of its own.
        library.setSpeakerTuningFolder(copyFolder(shipped + "SpeakerTunings", "SpeakerTunings"));
        library.setAmpDataFolder(copyFolder(shipped + "AmplifierData", "AmplifierData"));
        testing::internal::CaptureStdout();
        library.loadLibrary();
        // This also ends the capture. googletest allows one stdout capture at a time, so it must
        // be over before the next test's SetUp starts another.
        output = testing::internal::GetCapturedStdout();
    }

    static std::size_t fileCount(const std::string& folder)
    {
        // Counts the direct entries of the folder whatever they are, so a subfolder or stray file
        // would also upset the comparison with the loaded entries.
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++count;
        return count;
    }

    // One main speaker choice the wizard can produce: a listed speaker in one of its usages and modes
    // (full range always, bi-amped from two inputs, tri-amped from three).
    struct OfferedMain
    {
        CabinetInfo speaker;
        Kst::OxaString usage;
        // Passive, 2Way or 3Way, spelled as in a tuning's cabinet type.
        Kst::OxaString type;
    };

    // Gives the product of usages and modes for each speaker: one with two inputs and three usages
    // yields 3 x 2 = 6 entries, Passive and 2Way for each usage.
    std::vector<OfferedMain> offeredMains() const
    {
        // The position is the number of inputs needed less one, so the input count can serve as
        // the bound of the mode loop.
        const std::vector<Kst::OxaString> modeTypes = {"Passive", "2Way", "3Way"};
        std::vector<OfferedMain> offered;
        for (const Kst::OxaString& listed : library.mainCabinetList()) {
            CabinetInfo speaker;
            if (!speaker.fromXml(listed)) {
                // ASSERT needs a function returning void, so a bad entry is reported here and
                // skipped, and the rest are still listed.
                ADD_FAILURE() << listed;
                continue;
            }
            // A count of 0 is raised to 1, which keeps full range on offer.
            const std::uint32_t ways = std::max<std::uint32_t>(1, library.getMainCabinetInputCount(speaker));
            EXPECT_LE(ways, modeTypes.size()) << listed;
            for (const Kst::OxaString& usage : library.getCabinetUsages(speaker)) {
                // min keeps the index inside modeTypes: a speaker with four inputs fails the check
                // above, but still lists its three modes.
                for (std::uint32_t mode = 0; mode < std::min<std::size_t>(ways, modeTypes.size()); ++mode)
                    offered.push_back({speaker, usage, modeTypes[mode]});
            }
        }
        return offered;
    }

    WizardInfo library;
    // Holds what was printed during loadLibrary, not during later calls of a test.
    std::string output;
};

TEST_F(ShippedLibrary, EveryFileLoadsAndNoneIsSuperseded)
{
    EXPECT_EQ("", output);
    // A file that did not load, or gave way to another for the same product, would leave fewer
    // entries than files.
    EXPECT_EQ(fileCount(library.speakerTuningFolder()), library.speakerTunings().size());
    EXPECT_EQ(fileCount(library.ampDataFolder()), library.amplifierFiles().size());

    // Note which storage forms occur, so that the loop is known to have loaded each of them.
    bool plain = false, container = false, scrambled = false;
    for (const SpeakerTuningInfo& info : library.speakerTunings()) {
        const fs::path path(static_cast<const std::string&>(info.filePath));
        plain |= path.extension() == ".xml";
        container |= path.extension() == ".hdf";
        // These are a subset of the .hdf files, those whose first byte is 1; other extensions are
        // not read here.
        scrambled |= path.extension() == ".hdf" && TuningTest::readFile(path)[0] == 1;
        SpeakerTuning tuning;
        library.loadSpeakerTuning(tuning, info.filePath);
        EXPECT_EQ(info.cabinets.size(), tuning.cabinets.size()) << info.filePath;
        // inputCount is the stated number, inputs holds what was actually read.
        for (const Cabinet& cabinet : tuning.cabinets)
            EXPECT_EQ(cabinet.inputCount, cabinet.inputs.size()) << info.filePath << " " << cabinet.model;
    }
    EXPECT_TRUE(plain && container && scrambled);
}

TEST_F(ShippedLibrary, OffersTheBrandsTheWizardNames)
{
    ASSERT_FALSE(library.mainCabinetList().empty());
    // The order of the list counts: the own brand has to lead it and the Custom entry has to end
    // it.
    CabinetInfo first, last;
    ASSERT_TRUE(first.fromXml(library.mainCabinetList().front()));
    ASSERT_TRUE(last.fromXml(library.mainCabinetList().back()));
    EXPECT_EQ(OwnSpeakerBrand(), first.brand);
    EXPECT_TRUE(last.isCustom());
    EXPECT_EQ(3u, library.getMainCabinetInputCount(last)) << "Custom offers passive, 2-way and 3-way";
    EXPECT_FALSE(library.subwooferCabinetList().empty());

    // At least one of each must occur; which file brings it is left open.
    bool ndPlus = false, powered = false;
    for (const SpeakerTuningInfo& info : library.speakerTunings()) {
        ndPlus |= info.sourceProduct == "SonabrickNd+";
        for (const CabinetInfo& cabinet : info.cabinets)
            powered |= cabinet.powered;
    }
    EXPECT_TRUE(ndPlus);
    EXPECT_TRUE(powered);

    ASSERT_FALSE(library.amplifierList().empty());
    AmplifierInfo firstAmp, lastAmp;
    ASSERT_TRUE(firstAmp.fromXml(library.amplifierList().front()));
    ASSERT_TRUE(lastAmp.fromXml(library.amplifierList().back()));
    EXPECT_EQ("Ormun", firstAmp.brand);
    EXPECT_EQ("Custom", lastAmp.brand);
    EXPECT_EQ(1u, library.poweredSpeakerList().size());

    // The default amplifier choice names the shipped Custom entry exactly.
    EXPECT_EQ("<AmplifierInfo Brand='Custom' Series='Custom' Model='Custom' PoweredSpeaker='False' DSP='False' "
              "TargetProduct='SonabrickZq8' Version='1.0'/>",
              library.amplifierList().back());
}

// The wizard offers every listed speaker full range, bi-amped from two inputs and tri-amped from three,
// in each of its usages; the builder then needs a one-cabinet tuning of exactly that type and usage.
TEST_F(ShippedLibrary, EveryModeOfEveryListedSpeakerHasItsTuning)
{
    const std::vector<OfferedMain> offered = offeredMains();
    ASSERT_FALSE(offered.empty());
    for (const OfferedMain& main : offered) {
        bool found = false;
        for (const SpeakerTuningInfo& info : library.speakerTunings()) {
            // The second condition protects front() if a summary states one cabinet but holds
            // none.
            if (info.cabinetCount != 1 || info.cabinets.empty())
                continue;
            const CabinetInfo& cabinet = info.cabinets.front();
            // All five fields must match in one cabinet; the right usage in one file and the right
            // type in another do not add up to a tuning.
            found |= cabinet.brand == main.speaker.brand && cabinet.series == main.speaker.series
                     && cabinet.model == main.speaker.model && cabinet.usage == main.usage && cabinet.type == main.type;
        }
        // Not an ASSERT, so that one run reports every missing combination.
        EXPECT_TRUE(found) << "no " << main.type << " tuning for " << main.speaker.brand << " " << main.speaker.series
                           << " " << main.speaker.model << " " << main.usage;
    }
}

// With a sub the builder takes a tuning that combines main and sub (first and second cabinet), or else,
// for a sub of another series, the main from one such tuning and the sub from another. The wizard offers
// every listed sub with every main speaker, mode and usage, the sub in the main's usage when it has it.
TEST_F(ShippedLibrary, EveryOfferedSubWithEveryModeOfEveryListedSpeakerHasItsTuning)
{
    // Leaves out the type, which combined compares for the main cabinet alone.
    const auto same = [](const CabinetInfo& a, const CabinetInfo& b, const Kst::OxaString& usage) {
        return a.brand == b.brand && a.series == b.series && a.model == b.model && a.usage == usage;
    };
    // A null main or sub accepts any cabinet in that position. With both given, a single tuning
    // must hold the main first and the sub second.
    const auto combined = [this, &same](const CabinetInfo* main, const Kst::OxaString& mainType,
                                        const Kst::OxaString& mainUsage, const CabinetInfo* sub,
                                        const Kst::OxaString& subUsage) {
        for (const SpeakerTuningInfo& info : library.speakerTunings()) {
            if (info.cabinetCount < 2 || info.cabinets.size() < 2)
                continue;
            if ((main == nullptr || (same(info.cabinets[0], *main, mainUsage) && info.cabinets[0].type == mainType))
                && (sub == nullptr || same(info.cabinets[1], *sub, subUsage)))
                return true;
        }
        return false;
    };
    ASSERT_FALSE(library.subwooferCabinetList().empty());
    for (const OfferedMain& main : offeredMains()) {
        const CabinetInfo& speaker = main.speaker;
        for (const Kst::OxaString& offered : library.subwooferCabinetList()) {
            CabinetInfo sub;
            ASSERT_TRUE(sub.fromXml(offered)) << offered;
            const std::vector<Kst::OxaString> subUsages = library.getCabinetUsages(sub);
            ASSERT_FALSE(subUsages.empty()) << offered;
            const bool mainUsageToo = std::find(subUsages.begin(), subUsages.end(), main.usage) != subUsages.end();
            // A sub with one usage is taken in that one. With General and Long Throw, a Long Throw
            // main gets Long Throw, and a main in a usage the sub lacks gets the sub's first.
            const Kst::OxaString subUsage = subUsages.size() > 1 && mainUsageToo ? main.usage : subUsages.front();
            const bool sameSeries = speaker.brand == sub.brand && speaker.series == sub.series;
            // The pair in one tuning counts only within a series; two separate tunings are
            // accepted for any pair. The "" arguments are never compared, because the null check
            // comes first.
            const bool found = (sameSeries && combined(&speaker, main.type, main.usage, &sub, subUsage))
                               || (combined(&speaker, main.type, main.usage, nullptr, "")
                                   && combined(nullptr, "", "", &sub, subUsage));
            EXPECT_TRUE(found) << "no " << main.type << " tuning for " << speaker.brand << " " << speaker.series << " "
                               << speaker.model << " " << main.usage << " with " << sub.brand << " " << sub.series
                               << " " << sub.model << " " << subUsage;
        }
    }
}

TEST_F(ShippedLibrary, EveryAmplifierButCustomHasLevels)
{
    bool kLume = false;
    for (const auto& entry : library.amplifierFiles()) {
        // New for each amplifier, so entries of the one before cannot hide an empty result.
        std::vector<Kst::OxaString> sensitivities;
        library.getAmpSensitivities(entry.first, sensitivities);
        // The Custom entry must have no sensitivities, so it leaves before the checks that demand
        // some.
        if (entry.first.brand == "Custom") {
            EXPECT_TRUE(sensitivities.empty());
            continue;
        }
        kLume |= entry.first.brand == "Ormun" && entry.first.series == "K-Lume";
        // With an empty list the loop below would not run and the missing levels would go
        // unnoticed.
        ASSERT_FALSE(sensitivities.empty()) << entry.second;
        for (const Kst::OxaString& sensitivity : sensitivities) {
            std::vector<Kst::OxaString> levels;
            library.getAmpLevels(entry.first, sensitivity, levels);
            EXPECT_FALSE(levels.empty()) << entry.second << " " << sensitivity;
        }
    }
    EXPECT_TRUE(kLume);
}

} // namespace
