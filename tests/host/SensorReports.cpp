/*
 * Turns text lines from standard input into completed sensor reads on the running model. A reader
 * thread cuts the input into lines and posts each to the dispatcher as a handler, which calls
 * apply() when it is run. The reader itself touches no model object; apply() does the lookups and
 * the read under the model lock.
 */
#include "host/SensorReports.h"

#include "abstractions/DAParameterIndex.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "net/DispatchHandler.h"
#include "net/DispatcherBase.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/VD.h"
#include "runtime/ModelRuntime.h"

#include <poll.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace {

// One report line, run on the model thread.
class ReportHandler : public Kst::DispatchHandler
{
public:
    explicit ReportHandler(std::string line)
        : m_line(std::move(line))
    {
    }
    void dispatch(Kst::DispatcherBase&, bool cancelled) override
    {
        if (!cancelled)
            SensorReports::apply(m_line);
    }

private:
    std::string m_line;
};

// Turns a null lookup into an exception, so apply() can chain its lookups and report each failure
// in one catch.
template <typename T>
T* found(T* item, const std::string& what)
{
    if (!item)
        throw std::runtime_error("no " + what);
    return item;
}

} // namespace

SensorReports::SensorReports(Kst::DispatcherBase& dispatcher)
    : m_dispatcher(dispatcher)
    , m_reader([this] { read(); })
{
}

SensorReports::~SensorReports()
{
    // The flag has to be set before the join; the reader sees it after its current poll, which
    // waits at most 100 ms.
    m_stop = true;
    m_reader.join();
}

void SensorReports::read()
{
    std::string pending;
    while (!m_stop) {
        // Wakes now and then to see whether the host is stopping.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 100) <= 0)
            continue;
        char buffer[1024];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error ends the thread; text without a closing newline is not
        // posted.
        if (count <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(count));
        // One read can bring several lines or part of one, so the unfinished rest stays in pending
        // for the next read.
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            m_dispatcher.post(std::make_unique<ReportHandler>(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
    }
}

bool SensorReports::apply(const std::string& line)
{
    std::istringstream fields(line);
    // The classic locale reads -12.5 with a point, whatever the global locale is.
    fields.imbue(std::locale::classic());
    std::string vdName, objectName, daName, parameter;
    double value = 0;
    Kst::ULong x = 0, y = 0;
    if (!(fields >> vdName >> objectName >> daName >> parameter >> value)) {
        std::cout << "Sensor report not understood: " << line << std::endl;
        return false;
    }
    // Both indexes are optional and stay 0 when the line ends after the value.
    fields >> x >> y;
    std::lock_guard<std::mutex> lock(modelLock());
    try {
        const Kst::InternalAddress internal;
        Kst::Device* device = found(modelDevice(), "running model");
        Kst::VD* vd = found(device->getNode().getVDByName(vdName, internal, true), "VD " + vdName);
        Kst::OxaObject* object = found(vd->getObjectByName(objectName, internal, true), "object " + objectName);
        Kst::DeviceAbstraction* da = found(object->getDAByName(daName), "DA " + daName);
        da->completeSensorRead(da->getParameterId(parameter), value, Kst::DAParameterIndex(x, y));
        return true;
    } catch (const std::exception& error) {
        std::cout << "Sensor report failed: " << line << ": " << error.what() << std::endl;
        return false;
    }
}
