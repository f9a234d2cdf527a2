#include "startup/QmlTypeRegistration.h"

#include "settings/Zq8Settings.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"

#include <QtQml>

namespace {

template <typename Type>
void registerType(const char* name)
{
    qmlRegisterType<Type>(name, 1, 0, name);
}

} // namespace

void registerQmlTypes()
{
    // In this order; a type's place in the list is kept when others join it.
    registerType<Zq8Settings>("Zq8Settings");
    registerType<ApplicationUpdater>("ApplicationUpdater");
    registerType<FirmwareUpdater>("FirmwareUpdater");
}
