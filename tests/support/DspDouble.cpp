/*
 * Plays the DSP's part in tests by turning command writes into delayed sensor readings.
 * parameterWritten() notes each command and moves the object's next scripted answer to the pending
 * list, stamped with a due time on the double's own clock. Only advance() moves that clock and
 * delivers what has come due, so the timing is entirely in the test's hands.
 */
#include "support/DspDouble.h"

#include "addresses/InternalAddress.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"

#include <cmath>

namespace KstTest {

namespace {

const Kst::DAParameterIndex Origin(0, 0);

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

DspDouble::DspDouble(Kst::Device& device, Script script)
    : m_device(device)
    , m_script(std::move(script))
{
    Kst::DeviceAbstraction::observeWrites(this);
}

DspDouble::~DspDouble()
{
    // Clears the observer whoever set it, so a second double alive at the same time would lose its
    // writes too.
    Kst::DeviceAbstraction::observeWrites(nullptr);
}

bool DspDouble::scriptFromJson(const Json::Value& json, Script& script)
{
    if (!json.isObject())
        return false;
    // Filled aside and moved out only at the end, so that each early return leaves the caller's
    // script as it was.
    Script read;
    for (const std::string& object : json.getMemberNames()) {
        const Json::Value& answers = json[object];
        if (!answers.isArray())
            return false;
        for (const Json::Value& entry : answers) {
            if (!entry.isObject() || !entry["code"].isNumeric())
                return false;
            Answer answer;
            const Json::Value& after = entry["after"];
            // The delay is optional and counts as 0 when missing; otherwise it must be a whole
            // number from 0 to 3600000, so -5 and 1.5 are refused.
            if (!after.isNull() && !(after.isUInt() && after.asUInt() <= 3600000u))
                return false;
            answer.delayMs = after.isNull() ? 0 : after.asUInt();
            answer.code = entry["code"].asDouble();
            const Json::Value& meters = entry["meters"];
            if (!meters.isNull() && !meters.isObject())
                return false;
            for (const std::string& name : meters.getMemberNames()) {
                const Json::Value& value = meters[name];
                std::vector<double> elements;
                // A single number is stored as a list of one: 0.4 becomes element (0, 0).
                if (value.isNumeric()) {
                    elements.push_back(value.asDouble());
                } else if (value.isArray()) {
                    for (const Json::Value& element : value) {
                        if (!element.isNumeric())
                            return false;
                        elements.push_back(element.asDouble());
                    }
                } else {
                    return false;
                }
                answer.meters.emplace_back(name, std::move(elements));
            }
            read[object].push_back(std::move(answer));
        }
    }
    script = std::move(read);
    return true;
}

void DspDouble::parameterWritten(Kst::DeviceAbstraction& da, Kst::DAParameterBase& parameter,
                                 const Kst::DAParameterIndex&)
{
    const std::string name = parameter.getName();
    if (name.compare(0, 2, "p_") != 0 || !endsWith(name, "CommandInfo"))
        return;
    const std::string object = da.getParentPO()->getName();
    const double value = da.getParameterDouble(parameter.getId(), Origin);
    // Converting NaN or infinity to int is undefined, so these are recorded as -1. Fractions are
    // cut off: 2.7 counts as 2.
    const int code = std::isfinite(value) ? static_cast<int>(value) : -1;
    m_commands.push_back(object + " " + std::to_string(code));
    if (code == 3 || code == 4) {
        std::vector<Pending> kept;
        // Only this object's answers are dropped; those of other objects keep their order and due
        // times.
        for (Pending& pending : m_pending) {
            if (pending.object != object)
                kept.push_back(std::move(pending));
        }
        m_pending = std::move(kept);
        return;
    }
    if (code != 1 && code != 2 && code != 5)
        return;
    // Done before the script is consulted, so an old result is cleared even when no answer is left
    // for the object.
    da.completeSensorRead(da.getParameterId("p_ResultMeter"), 0, Origin);
    auto answers = m_script.find(object);
    if (answers == m_script.end() || answers->second.empty())
        return;
    // The answer is copied before pop_front() destroys it. With the clock at 250 and a delay of
    // 100 it is due at 350. The DA is kept by name and looked up again on delivery.
    Pending pending{object, da.getName(), m_nowMs + answers->second.front().delayMs, answers->second.front()};
    answers->second.pop_front();
    m_pending.push_back(std::move(pending));
}

void DspDouble::advance(unsigned milliseconds)
{
    m_nowMs += milliseconds;
    std::vector<Pending> due;
    std::vector<Pending> kept;
    // The list is split before anything is delivered, so a command written during delivery can add
    // to m_pending without disturbing the loop. Due answers arrive in the order they were queued,
    // not by due time: with delays of 200 and 100, advance(300) delivers the 200 first.
    for (Pending& pending : m_pending)
        (pending.dueMs <= m_nowMs ? due : kept).push_back(std::move(pending));
    m_pending = std::move(kept);
    for (const Pending& pending : due) {
        Kst::DeviceAbstraction* da = findDA(pending.object, pending.da);
        // An answer whose object or DA can no longer be found is dropped, as it has already left
        // the pending list.
        if (!da)
            continue;
        for (const auto& meter : pending.answer.meters) {
            const Kst::ULong id = da->getParameterId(meter.first);
            for (std::size_t i = 0; i < meter.second.size(); ++i)
                da->completeSensorRead(id, meter.second[i], Kst::DAParameterIndex(static_cast<Kst::ULong>(i), 0));
        }
        // The code goes last, so whoever reacts to it finds the meters already filled.
        da->completeSensorRead(da->getParameterId("p_ResultMeter"), pending.answer.code, Origin);
    }
}

// Searches VD 1 only, and gives null when that VD or the object does not exist.
Kst::DeviceAbstraction* DspDouble::findDA(const std::string& object, const std::string& da)
{
    const Kst::InternalAddress internal;
    Kst::Node& node = m_device.getNode();
    if (!node.hasVD(1, internal))
        return nullptr;
    Kst::VD* vd = node.getVD(1, internal);
    if (!vd->hasObjectNamed(object, internal, true))
        return nullptr;
    return vd->getObjectByName(object, internal, true)->getDAByName(da);
}

} // namespace KstTest
