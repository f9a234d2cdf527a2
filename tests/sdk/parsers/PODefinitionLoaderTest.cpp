/*
 * Covers finding definition files on disk and loading them: from the XML folder to the product
 * folders, from there to the .xml files, and then through the parser into the class registries.
 * Each test works in its own temporary folder, filled with small definitions by write. Load
 * failures come back as a list and also appear as diagnostic lines in the fixture's output, so one
 * test compares the two.
 */
#include "parsers/PODefinitionLoader.h"

#include "PODefinitionTestSupport.h"
#include "support/TempFolder.h"

#include "objects/OxaObjectFactory.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Kst;

class PODefinitionLoaderTest : public PODefinitionTest::ParserFixture
{
protected:
    void SetUp() override
    {
        ParserFixture::SetUp();
        root = KstTest::makeTempFolder("poloader");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(root);
        ParserFixture::TearDown();
    }

    // Creates the parent folders too, so a test can name a deep path directly. The unnamed stream
    // closes at the end of its statement, which puts the text on disk before the loader reads it.
    std::string write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }

    static std::string poClass(int classId, const std::string& name)
    {
        return "<ProcessingObject Version='1' ClassID='" + std::to_string(classId) + "' ClassName='" + name + "'/>";
    }

    std::filesystem::path root;
};

// The paths are formed from the text alone, as /data/xml need not exist. Their order matters
// because files are loaded, and failures listed, in it.
TEST_F(PODefinitionLoaderTest, ProductFoldersBelowTheXmlFolder)
{
    EXPECT_EQ((std::vector<std::string>{"/data/xml/DefinitionFiles/Zq8/ProcessingObjects",
                                        "/data/xml/DefinitionFiles/Moravex/ProcessingObjects"}),
              PODefinitionLoader::productFolders("/data/xml"));
}

// Sorting goes by character code, so C.xml comes before a.xml. The ending is matched with its
// case, which leaves out upper.XML, and sub.xml is left out because it is a folder.
TEST_F(PODefinitionLoaderTest, DefinitionFilesAreTheXmlEntriesByName)
{
    const std::filesystem::path folder = root / "defs";
    write(folder / "b.xml", "");
    write(folder / "a.xml", "");
    write(folder / "C.xml", "");
    write(folder / "upper.XML", "");
    write(folder / "notes.txt", "");
    std::filesystem::create_directories(folder / "sub.xml");
    EXPECT_EQ((std::vector<std::string>{(folder / "C.xml").string(), (folder / "a.xml").string(),
                                        (folder / "b.xml").string()}),
              PODefinitionLoader::definitionFiles(folder.string()));
    // A path that is missing or is not a folder gives an empty list and no exception.
    EXPECT_TRUE(PODefinitionLoader::definitionFiles((root / "absent").string()).empty());
    EXPECT_TRUE(PODefinitionLoader::definitionFiles((folder / "notes.txt").string()).empty());
}

// Three files are bad: a wrong version, a cut-off element and a repeated class id. In both folders
// c.xml sorts after a bad file, so finding 1702 and 1703 registered shows that loading carries on.
TEST_F(PODefinitionLoaderTest, EveryFileIsTriedAndEveryFailureReported)
{
    const std::vector<std::string> folders = PODefinitionLoader::productFolders(root.string());
    write(std::filesystem::path(folders[0]) / "a.xml", poClass(1700, "zelA"));
    const std::string version = write(std::filesystem::path(folders[0]) / "b.xml",
                                      "<ProcessingObject Version='2' ClassID='1701' ClassName='x'/>");
    write(std::filesystem::path(folders[0]) / "c.xml", poClass(1702, "zelC"));
    const std::string broken = write(std::filesystem::path(folders[1]) / "a.xml", "<ProcessingObject");
    const std::string duplicate = write(std::filesystem::path(folders[1]) / "b.xml", poClass(1700, "zelDup"));
    write(std::filesystem::path(folders[1]) / "c.xml", poClass(1703, "zelD"));

    CPOParser parser;
    CPOClassInfo info;
    const std::vector<DefinitionFileFailure> failures = PODefinitionLoader::readFolders(parser, info, folders);

    for (UWord classId : {1700, 1702, 1703})
        EXPECT_NE(nullptr, OxaObjectFactory::getStructure(classId)) << classId;
    // The first file to use id 1700 keeps it; the later zelDup is rejected and does not overwrite
    // the name.
    EXPECT_EQ(OxaString("zelA"), OxaObjectFactory::classNameFromId(1700));
    ASSERT_EQ(3u, failures.size());
    EXPECT_EQ(version, failures[0].path);
    EXPECT_EQ("PO xml version mismatch, provided: 2 expected: 1\n\n@ LINE : 1\nIN FILE : " + version,
              failures[0].message);
    EXPECT_EQ(broken, failures[1].path);
    EXPECT_EQ(0u, failures[1].message.find("Could not load XML file " + broken));
    EXPECT_EQ("PO xml class ID already used: zelDup\n@ LINE : 1\nIN FILE : " + duplicate, failures[2].message);

    // Each failure is one recorded entry, even where its message spans several lines, and the
    // entries follow the order of the returned list.
    ASSERT_EQ(3u, output.lines.size());
    for (size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ("4|" + failures[i].message, output.lines[i]);
}

// Neither product folder was created below root, and that counts as nothing to load: no failure is
// returned and nothing is printed.
TEST_F(PODefinitionLoaderTest, MissingFoldersAreSkipped)
{
    CPOParser parser;
    CPOClassInfo info;
    EXPECT_TRUE(
        PODefinitionLoader::readFolders(parser, info, PODefinitionLoader::productFolders(root.string())).empty());
    EXPECT_TRUE(output.lines.empty());
}

} // namespace
