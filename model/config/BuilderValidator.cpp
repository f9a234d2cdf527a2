/*
 * Confirms that the object names used in the wires and grids of a build output resolve to objects
 * in that same output. Both entry points first require the output to be an object, then hand each
 * list entry to checkWire or checkGrid. Nothing is changed or returned: coming back without an
 * exception is the pass result. The two checks share no state and can run in either order.
 */
#include "config/BuilderValidator.h"

#include "config/BuilderFailure.h"
#include "config/BuilderJson.h"

#include <string>

using BuilderJson::element;
using BuilderJson::field;
using BuilderJson::styled;

namespace {

// Runs ahead of the member lookups, so that an output of the wrong kind is reported as such and
// not as a missing list.
void checkIsObject(const Json::Value& output)
{
    if (!output.isObject())
        throw BuilderFailure("expected config to be an object\n");
}

// A wire has the form [[source, output], [destination, input]], as BuilderWiring::addWire writes
// it. The tests build on each other: each one establishes what the next one reads, so their order
// must be kept.
void checkWire(const Json::Value& output, const Json::Value& wire)
{
    // fail always throws, which is why the code after each test can rely on it without a return.
    // The wire's own JSON goes in front of the text to show which entry is meant.
    auto fail = [&](const char* what) { throw BuilderFailure(styled(wire) + what); };
    if (!wire.isArray())
        fail(" expected array\n");
    if (wire.size() != 2)
        fail(" expected array size=2\n");
    // Indexing by number needs an array, so the shape and size tests above have to come first.
    const Json::Value& src = wire[0];
    const Json::Value& dest = wire[1];
    if (!src.isArray())
        fail(" expected array for src\n");
    if (!element(src, 0).isString())
        fail(" expected string for src[0]\n");
    if (!element(src, 1).isNumeric())
        fail(" expected number for src[1]\n");
    if (!dest.isArray())
        fail(" expected array for dest\n");
    if (!element(dest, 0).isString())
        fail(" expected string for dest[0]\n");
    if (!element(dest, 1).isNumeric())
        fail(" expected number for dest[1]\n");
    const Json::Value& srcObject = field(output, src[0].asString());
    const Json::Value& destObject = field(output, dest[0].asString());
    if (!srcObject.isObject())
        fail(" src PO not found\n");
    if (!destObject.isObject())
        fail(" dest PO not found\n");
    const Json::Value& srcProperties = field(srcObject, "Properties");
    const Json::Value& destProperties = field(destObject, "Properties");
    if (!srcProperties.isObject())
        fail(" src PO DSP not set\n");
    if (!destProperties.isObject())
        fail(" dest PO DSP not set\n");
    const Json::Value& srcDsp = field(srcProperties, "DSP");
    const Json::Value& destDsp = field(destProperties, "DSP");
    if (!srcDsp.isString())
        fail(" src PO DSP not set\n");
    if (!destDsp.isString())
        fail(" dest PO DSP not set\n");
    // Both ends must sit on the same DSP. Since the names are equal once this test has passed, the
    // empty test below needs to look at the source only.
    if (srcDsp.asString() != destDsp.asString())
        fail(" src and dest DSP don't match\n");
    if (srcDsp.asString().empty())
        fail(" DSP is empty string\n");
}

// key serves only the message text; the grid itself is passed in as g.
void checkGrid(const Json::Value& output, const std::string& key, const Json::Value& g)
{
    if (!g.isObject())
        throw BuilderFailure("expected " + key + " to contain only objects\n");
    if (!field(g, "Name").isString())
        throw BuilderFailure(styled(g) + "expected " + key + "'s grids to have a 'Name'\n");
    const Json::Value& map = field(g, "Map");
    if (!map.isArray())
        throw BuilderFailure(styled(g) + "expected " + key + "'s grids to have a 'Map'\n");
    // Map is a list of rows and each row a list of strings. An empty Map or an empty row passes.
    for (const Json::Value& row : map) {
        if (!row.isArray())
            throw BuilderFailure(key + styled(g) + " expected array\n");
        for (const Json::Value& cell : row) {
            if (!cell.isString())
                throw BuilderFailure(key + styled(g) + " expected string for grid item");
            const std::string name = cell.asString();
            // LINKED and EMPTY are cell markers and need no object. Any other text must name one:
            // a cell "RTA" passes only when the output has an object member "RTA".
            if (name != "LINKED" && name != "EMPTY" && !field(output, name).isObject())
                throw BuilderFailure(key + styled(g) + name + " po does not exist");
        }
    }
}

} // namespace

void BuilderValidator::checkWires(const Json::Value& output)
{
    checkIsObject(output);
    const Json::Value& wires = field(output, "wires");
    // An empty list passes, but a missing one does not, since a build is expected to write "wires"
    // even when there is nothing in it.
    if (!wires.isArray())
        throw BuilderFailure("expected wires to be an array\n");
    for (const Json::Value& wire : wires)
        checkWire(output, wire);
}

void BuilderValidator::checkGrids(const Json::Value& output)
{
    checkIsObject(output);
    // gridsOA is gone through completely before gridsDisplay, so a problem in the first hides
    // those in the second. Either list may be empty, as gridsDisplay is after a build with viraRi
    // set.
    for (const std::string key : {"gridsOA", "gridsDisplay"}) {
        const Json::Value& grids = field(output, key);
        if (!grids.isArray())
            throw BuilderFailure("expected " + key + " to be an array\n");
        for (const Json::Value& g : grids)
            checkGrid(output, key, g);
    }
}
