/*
 * Checks how the console shows device abstractions and their parameters as paths below an object's
 * DA section. For each test the fixture builds a node whose Gain1 object holds two DAs, fills some
 * parameters with known values and opens a console on that node. The tests then pass pairs of a
 * command line and its exact expected reply to expectTranscript. The pairs depend on their order
 * where a line changes the console's state, as "connect" does for the lines after it.
 */
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "console/Console.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"
#include "users/AccessTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

using namespace Kst;
using KstTest::expectTranscript;
using KstTest::quoted;

namespace {

// The upper part of each parameter id: the interface id is shifted left by 16 bits and the
// parameter's own number added, so p_Table is (107 << 16) + 2 = 7012354. Definitions and
// setParameterValue calls must build the id the same way to meet.
const ULong Interface = 107;

// Gain1 gets the DAs "da_Gain" (id 2) with the parameters p_Gain (1 x 1),
// p_Table (4 x 2), p_Row (4 x 1) and p_Column (1 x 2), and "da_Meter" (id 5)
// with none of its own.
class ConsoleDaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            ULong id;
            const char* name;
            // Width counts the x indexes and height the y indexes, the order DAParameterIndex(x,
            // y) takes them in.
            ULong width;
            ULong height;
        } parameters[] = {{1, "p_Gain", 1, 1}, {2, "p_Table", 4, 2}, {3, "p_Row", 4, 1}, {4, "p_Column", 1, 2}};
        for (const auto& parameter : parameters)
            gainInterface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
                (Interface << 16) + parameter.id, parameter.name, 0, -100, 100, 0, parameter.width, parameter.height,
                "", ""));
        for (auto [id, name, interface] :
             {std::make_tuple(2u, "da_Gain", &gainInterface), std::make_tuple(5u, "da_Meter", &meterInterface)}) {
            auto da = std::make_unique<DeviceAbstraction>(id, name, interface, nullptr);
            // The parent is set before addDA because the std::move there leaves da null.
            da->setParentPO(&node.gain());
            node.gain().addDA(id, name, std::move(da));
        }
        DeviceAbstraction* gain = node.gain().getDA(2);
        // Each element gets a value that tells its place: x = 3, y = 1 holds 13, so a listing that
        // swapped the indexes would not match. p_Row and p_Column are left unset, and the tests
        // expect zeros from them.
        for (ULong x = 0; x < 4; ++x)
            for (ULong y = 0; y < 2; ++y)
                gain->setParameterValue<float>((Interface << 16) + 2, float(10 * y + x), DAParameterIndex(x, y));
        gain->setParameterValue<float>((Interface << 16) + 1, -3.5f, DAParameterIndex(0, 0));
    }

    // Both interfaces are declared before node, so they are destroyed after it; the DAs that
    // node's object holds were given pointers to them. The console comes last because it is built
    // from node.access().
    DeviceAbstractionInterface gainInterface{Interface, "Gain"};
    DeviceAbstractionInterface meterInterface{108, "Meter"};
    KstTest::ConsoleTestNode node;
    Console console{node.access(), true};
};

TEST_F(ConsoleDaTest, TheDaSectionListsTheDasByName)
{
    const std::string das = R"(\\Preset\Gain1\DA)";
    expectTranscript(console,
                     {
                         {"ls " + das, "ls " + quoted(das) + "\n\t.. : \n\tda_Gain : \n\tda_Meter : \nendls\n"},
                         {"cd " + das + "\\da_Nope", "error " + quoted(das + "\\da_Nope") + "\n"},
                         {"setr " + das + "\\da_Nope", "error SV not found\n"},
                     });
}

// A 1 x 1 parameter shows its value in the DA's list, while a larger one shows [width][height].
// The lock entry comes after the parameters and is there even for da_Meter, which has none.
TEST_F(ConsoleDaTest, ADaListsItsParametersWithValuesOrSizes)
{
    const std::string da = R"(\\Preset\Gain1\DA\da_Gain)";
    const std::string list =
        "\n\tp_Gain : -3.5\n\tp_Table : [4][2]\n\tp_Row : [4][1]\n\tp_Column : [1][2]\n\tlock : 0\nendls\n";
    expectTranscript(console, {
                                  {"ls " + da, "ls " + quoted(da) + list},
                                  // A name no parameter has leaves the path at the DA.
                                  {"ls " + da + "\\p_Nope", "ls " + quoted(da) + list},
                                  {"get " + da, "get " + quoted(da) + " \n"},
                                  {"set " + da + " 1", "setr " + quoted(da) + "\n"},
                                  {"ls \\\\Preset\\Gain1\\DA\\da_Meter",
                                   "ls \"\\\\Preset\\Gain1\\DA\\da_Meter\"\n\tlock : 0\nendls\n"},
                              });
}

// The x index runs fastest, so all of row {0} comes before row {1}. An index whose dimension is 1
// is left out: 4 x 1 gives [x], 1 x 2 gives {y}, and 1 x 1 gives an empty name.
TEST_F(ConsoleDaTest, AParameterListsItsElementsRowByRow)
{
    const std::string da = R"(\\Preset\Gain1\DA\da_Gain)";
    expectTranscript(
        console, {
                     {"ls " + da + "\\p_Table", "ls " + quoted(da + "\\p_Table")
                                                    + "\n\t[0]{0} : 0\n\t[1]{0} : 1\n\t[2]{0} : 2\n\t[3]{0} : 3\n"
                                                      "\t[0]{1} : 10\n\t[1]{1} : 11\n\t[2]{1} : 12\n"
                                                      "\t[3]{1} : 13\nendls\n"},
                     {"ls " + da + "\\p_Row",
                      "ls " + quoted(da + "\\p_Row") + "\n\t[0] : 0\n\t[1] : 0\n\t[2] : 0\n\t[3] : 0\nendls\n"},
                     {"ls " + da + "\\p_Column", "ls " + quoted(da + "\\p_Column") + "\n\t{0} : 0\n\t{1} : 0\nendls\n"},
                     {"ls " + da + "\\p_Gain", "ls " + quoted(da + "\\p_Gain") + "\n\t : -3.5\nendls\n"},
                     // Indexes are not path segments.
                     {"ls " + da + "\\p_Gain\\[0]", "ls " + quoted(da + "\\p_Gain") + "\n\t : -3.5\nendls\n"},
                     {"get " + da + "\\p_Table", "get " + quoted(da + "\\p_Table") + " \n"},
                 });
}

// With SeeObject alone, nobody can list the names in the DA section but gets an error for a DA or
// a parameter. The same console then serves guest, whose rights the test leaves as the node set
// them.
TEST_F(ConsoleDaTest, ReadingParametersNeedsTheConsolesReadRight)
{
    const std::string da = R"(\\Preset\Gain1\DA\da_Gain)";
    const UWord nobody = node.users.getUserId("nobody");
    // The cast gives both list elements one type, which the braced list needs for its deduction.
    for (OxaObject* object : {static_cast<OxaObject*>(&node.preset()), &node.gain()})
        object->getAccessTable().setObjectRights(nobody, AccessTable::SeeObject);
    // The user table has to be in place before the first "connect" line, which logs in by a name
    // from it.
    console.setUserTable(&node.users);
    expectTranscript(
        console,
        {
            {"connect nobody no", "connect logged in as nobody\n"},
            {"ls \\\\Preset\\Gain1\\DA", "ls \"\\\\Preset\\Gain1\\DA\"\n\t.. : \n\tda_Gain : \n\tda_Meter : \nendls\n"},
            {"ls " + da, "error " + quoted(da) + "\n"},
            {"ls " + da + "\\p_Row", "error " + quoted(da + "\\p_Row") + "\n"},
            {"connect guest gu", "connect logged in as guest\n"},
            {"ls " + da + "\\p_Column", "ls " + quoted(da + "\\p_Column") + "\n\t{0} : 0\n\t{1} : 0\nendls\n"},
        });
}

} // namespace
