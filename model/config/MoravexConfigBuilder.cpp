/*
 * Runs a build from input checks to finished output and guards the builder with two locks: one for
 * creating or dropping the process-wide instance, one recursive session lock for the state a build
 * reads or leaves behind. buildConfig checks the templates and the config, lays out the columns,
 * derives grids and wires, and validates them before swapping the result into the output. Failures
 * travel as exceptions to recordingFailure, which turns them into false and a failure text, while
 * validator findings gather in a separate error text. Templates must be set before a build.
 */
#include "config/MoravexConfigBuilder.h"

#include "config/BuilderJson.h"
#include "config/BuilderValidator.h"

#include <cmath>
#include <memory>

using BuilderJson::field;

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<MoravexConfigBuilder> g_instance;

// Compares only the whole part, so 19.4 passes for a wanted 19 and 20 does not. Text such as "19"
// is not numeric and fails.
bool truncatesTo(const Json::Value& v, double wanted)
{
    return v.isNumeric() && std::trunc(v.asDouble()) == wanted;
}

bool isText(const Json::Value& v, const char* wanted)
{
    return v.isString() && v.asString() == wanted;
}

} // namespace

// The mutex covers only creation and lookup. Work on the returned builder needs lockSession(), and
// the reference is valid only until destroyInstance().
MoravexConfigBuilder& MoravexConfigBuilder::instance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_unique<MoravexConfigBuilder>();
    return *g_instance;
}

void MoravexConfigBuilder::destroyInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    g_instance.reset();
}

// The lock lasts as long as the returned object lives, so keep it in a named variable; a discarded
// result unlocks at once.
std::unique_lock<std::recursive_mutex> MoravexConfigBuilder::lockSession() const
{
    return std::unique_lock<std::recursive_mutex>(m_session);
}

bool MoravexConfigBuilder::loadTemplates(const std::string& filePath, std::string* error)
{
    auto session = lockSession();
    return m_templates.load(filePath, error);
}

void MoravexConfigBuilder::setTemplates(const Json::Value& templates)
{
    auto session = lockSession();
    m_templates.set(templates);
}

void MoravexConfigBuilder::setBuildMode(const std::string& mode)
{
    auto session = lockSession();
    m_buildMode = mode;
}

std::string MoravexConfigBuilder::buildMode() const
{
    auto session = lockSession();
    return m_buildMode;
}

// The text belongs to a given build only if the caller held the session lock from that build to
// this call, since the next build clears it.
std::string MoravexConfigBuilder::lastFailure() const
{
    auto session = lockSession();
    return m_failure;
}

std::string MoravexConfigBuilder::lastError() const
{
    auto session = lockSession();
    return m_error;
}

void MoravexConfigBuilder::setNameVariant(const std::string& key)
{
    auto session = lockSession();
    m_templates.setNameVariant(key);
}

void MoravexConfigBuilder::setNamesBuilderConfig(const Json::Value& config)
{
    auto session = lockSession();
    m_names.setNamesBuilderConfig(config);
}

// Success leaves m_failure as it was, which is why the builds clear it first. Whatever does not
// derive from std::exception passes through.
template <typename Step>
bool MoravexConfigBuilder::recordingFailure(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        // The builder's own failure, the JSON library's or the standard library's.
        m_failure = BuilderFailure::textOf(std::current_exception());
        return false;
    }
}

bool MoravexConfigBuilder::buildConfig(Json::Value& output, const Json::Value& config)
{
    auto session = lockSession();
    m_failure.clear();
    m_error.clear();
    const bool built = recordingFailure([&] {
        if (!m_templates.document().isObject())
            throw BuilderFailure("Templates do not exist.");
        if (!truncatesTo(m_templates.table(".version"), 19))
            throw BuilderFailure("Templates are wrong version.");
        if (!config.isObject())
            throw BuilderFailure("Unexpected format for builder config.");
        if (!isText(field(config, "Format"), "BuilderConfig"))
            throw BuilderFailure("Format must be BuilderConfig");
        if (!isText(field(config, "Device"), "Moravex"))
            throw BuilderFailure("Device must be Moravex.");
        if (!truncatesTo(field(config, "Version"), 5))
            throw BuilderFailure("Unsupported builder config version.");

        // Built aside so the caller may pass the same value as config and output.
        Json::Value built(Json::objectValue);
        const bool viraRi = viraRiMode();
        m_layout.addFixedObjects(built, viraRi);
        // The columns come before grids and wires: m_wiring is given no config and works from the
        // layout part it was constructed with.
        m_layout.layoutColumns(built, config, viraRi);
        m_wiring.buildGridsDisplay(built["gridsDisplay"], viraRi);
        m_wiring.buildGridsOA(built["gridsOA"], viraRi);
        m_wiring.buildWires(built, viraRi);
        // A wire finding ends the build here, so the grids are then not checked and the error text
        // holds the wire finding alone.
        if (!validateWires(built))
            throw BuilderFailure("Wiring is invalid.");
        if (!validateGrids(built))
            throw BuilderFailure("Grids are invalid.");
        // This copy has to be made before the swap, because config may be the same object as
        // output.
        built[".builderConfig"] = config;
        output.swap(built);
    });
    if (!built)
        output = Json::Value();
    return built;
}

// Takes no lock and does not clear m_error, so a caller outside a build holds lockSession() and
// finds the text added to any earlier one.
bool MoravexConfigBuilder::validateWires(const Json::Value& output)
{
    return recordingFinding(&BuilderValidator::checkWires, output);
}

bool MoravexConfigBuilder::validateGrids(const Json::Value& output)
{
    return recordingFinding(&BuilderValidator::checkGrids, output);
}

bool MoravexConfigBuilder::recordingFinding(void (*check)(const Json::Value&), const Json::Value& output)
{
    try {
        check(output);
        return true;
    } catch (const BuilderFailure& finding) {
        m_error += finding.what();
        return false;
    }
}

bool MoravexConfigBuilder::setItem(Json::Value& config, const std::string& type, const std::string& variant, int column,
                                   int row) const
{
    auto session = lockSession();
    return m_placement.setItem(config, type, variant, column, row);
}

bool MoravexConfigBuilder::availableItemTypes(const Json::Value& config, int column, int row,
                                              std::vector<std::string>& out) const
{
    auto session = lockSession();
    return m_placement.availableItemTypes(config, column, row, out);
}

void MoravexConfigBuilder::applyRandomEdits(Json::Value& config, int edits, std::mt19937& random) const
{
    auto session = lockSession();
    m_placement.applyRandomEdits(config, edits, random);
}

// Being static, it takes no session lock and has no failure text to set; an exception from the
// call reaches the caller.
bool MoravexConfigBuilder::makeWizardChoices(Json::Value& record, int code, const std::array<int, 3>& sources,
                                             const std::array<int, 24>& monitors)
{
    BuilderWizardChoices::makeWizardChoices(record, code, sources, monitors);
    return true;
}

bool MoravexConfigBuilder::assignInputSlots(Json::Value& config, const Json::Value& record, Json::Value& map)
{
    auto session = lockSession();
    return recordingFailure([&] { m_wizardChoices.assignInputSlots(config, record, map); });
}

bool MoravexConfigBuilder::buildFromWizardChoices(Json::Value& config, const Json::Value& record)
{
    auto session = lockSession();
    m_failure.clear();
    m_error.clear();
    const bool built = recordingFailure([&] { m_wizardChoices.build(config, record); });
    // The steps may have edited config before one failed, so it becomes null rather than going
    // back half built.
    if (!built)
        config = Json::Value();
    return built;
}
