// The crossover chooser's table of IIR variants against the builder's own
// crossover tables: every variant the builder knows, once, with the code,
// channel counts and block template the builder makes of it.

#include "ScreensTestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QSet>

namespace {

// Reads the crossover XML resource into one row of texts for each variant and compares the rows
// with the configuration builder. The first test checks the list as a whole: its size, numbering
// and set of names. The second takes each row's configName to the builder and compares code,
// channel counts and the block it makes. Both load the builder's templates first, since its tables
// are asked for right after.
struct CrossoverVariantRow
{
    QString id;
    QString code;
    QString configName;
    QString displayName;
    QString inputs;
    QString inputsName;
    QString outputs;
    QString outputsName;
    QString poAttributes;
};

// Returns one row for each child element of the root, in document order. A missing child element
// gives an empty text, as a null QDomElement has no text or attributes, so gaps show up in the
// comparisons of the tests.
QList<CrossoverVariantRow> readCrossoverVariants()
{
    QList<CrossoverVariantRow> rows;
    QFile file(Reconfigurator::CrossoverResource);
    // The fatal ASSERT macros need a function returning void, so failures here are only recorded
    // and the reading goes on. An unreadable file then ends in an empty list.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QDomDocument document;
    QString error;
    EXPECT_TRUE(document.setContent(&file, false, &error)) << error.toStdString();
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("CrossoverTypes"));
    for (QDomElement type = root.firstChildElement(); !type.isNull(); type = type.nextSiblingElement()) {
        EXPECT_EQ(type.tagName(), QStringLiteral("CrossoverType"));
        const QDomElement inputs = type.firstChildElement(QStringLiteral("Inputs"));
        const QDomElement outputs = type.firstChildElement(QStringLiteral("Outputs"));
        rows.append({type.attribute(QStringLiteral("id")), type.attribute(QStringLiteral("code")),
                     type.firstChildElement(QStringLiteral("configName")).text(),
                     type.firstChildElement(QStringLiteral("DisplayName")).text(), inputs.text(),
                     inputs.attribute(QStringLiteral("name")), outputs.text(),
                     outputs.attribute(QStringLiteral("name")),
                     type.firstChildElement(QStringLiteral("poAttributes")).text()});
    }
    return rows;
}

TEST(CrossoverConfigurationsTest, ListsEveryIirVariantOfTheBuilderOnceWithItsIdInOrder)
{
    ASSERT_TRUE(ClientConfigBuilder::loadTemplates());
    const QList<CrossoverVariantRow> rows = readCrossoverVariants();
    // Fatal, since the numbering check below means little for a list of another length.
    ASSERT_EQ(rows.size(), 51);
    QSet<QString> names;
    QSet<QString> displayNames;
    for (int i = 0; i < rows.size(); ++i) {
        const CrossoverVariantRow& row = rows.at(i);
        // The field width of 2 pads on the left: the first row must have the id " 1" and the tenth
        // "10".
        EXPECT_EQ(row.id, QStringLiteral("%1").arg(i + 1, 2)) << "a number below 10 has a leading blank";
        names.insert(row.configName);
        displayNames.insert(row.displayName);
    }
    // A set folds duplicates, so 51 entries for 51 rows mean that no display name occurs twice.
    EXPECT_EQ(displayNames.size(), 51);
    QSet<QString> builderNames;
    const Json::Value& table = ClientConfigBuilder::instance().crossoverTypeTable("Out_CrossoverIIR");
    for (const std::string& name : table.getMemberNames())
        builderNames.insert(QString::fromStdString(name));
    // Equal sets rule out both a variant the builder lacks and one missing from the resource.
    EXPECT_EQ(names, builderNames);
}

TEST(CrossoverConfigurationsTest, EachVariantCarriesTheBuildersCodeChannelsAndBlockTemplate)
{
    ASSERT_TRUE(ClientConfigBuilder::loadTemplates());
    const MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
    for (const CrossoverVariantRow& row : readCrossoverVariants()) {
        SCOPED_TRACE(row.configName.toStdString());
        const std::string name = row.configName.toStdString();
        EXPECT_EQ(row.code.toInt(), builder.crossoverVariantCode("Out_CrossoverIIR", name));
        int inputs = 0;
        int outputs = 0;
        builder.crossoverChannels("Out_CrossoverIIR", name, inputs, outputs);
        EXPECT_EQ(row.inputs.toInt(), inputs);
        EXPECT_EQ(row.outputs.toInt(), outputs);
        // The names are joined by plus signs, so two channels show one sign and a single channel
        // none.
        EXPECT_EQ(row.inputsName.count(QLatin1Char('+')) + 1, inputs) << row.inputsName.toStdString();
        EXPECT_EQ(row.outputsName.count(QLatin1Char('+')) + 1, outputs) << row.outputsName.toStdString();

        Json::Value made;
        std::string objectName;
        int madeOutputs = 0;
        // Builds the block from the same variant name, to serve as the pattern for the template
        // listed in the resource.
        ASSERT_TRUE(builder.makeIirCrossover(made, objectName, 1, name, madeOutputs));
        Json::Value listed;
        ASSERT_TRUE(parseJsonText(row.poAttributes.toStdString(), listed, false));
        // Access by member name needs an object, so anything else ends the test here.
        ASSERT_TRUE(listed.isObject());
        for (const char* member : {".info", ".type", "Attributes", "AutoWire", "ClassName", "Properties"})
            EXPECT_EQ(listed[member], made[member]) << member;
        // With the six members compared above, a size of 6 means the listed template holds nothing
        // beyond them.
        EXPECT_EQ(listed.size(), 6u);
    }
}

} // namespace
