/*
 * Carries, as one string constant, the Lua script that builds the QRT table through which the
 * program reaches its scripted classes and objects. Classes are registered by id, an instance
 * inherits from its class table and through that from a table of C functions, and the QRT.Call
 * functions look an instance up by id and run its Lua method. The C functions copied into those
 * tables, the bit and math tables and CreateReadOnlyView must be globals before the text runs,
 * because the script reads them as it executes and a function missing then would stay nil.
 * Expressions and class scripts later run in environments that see the globals through a view.
 */
#include "scripting/GlobalScript.h"

namespace Kst {

// Both constants are declared extern in the included header, and that declaration gives them
// external linkage: a const pointer defined at namespace scope without it would be local to this
// file, and other users of the header would not link. The second const keeps the pointers
// themselves from being reassigned. Both are initialized from literals, so they hold their values
// before any dynamic initialization of other globals runs.
const char* const GlobalScriptName = "GlobalScript.lua";

const char* const GlobalScriptText = R"lua(
QRT = {}
QRT.NumObjectClasses = 0
QRT.NumDeviceAbstractionClasses = 0
QRT.NumObjects = 0
QRT.NumDeviceAbstractions = 0

-- Scripts see the globals, and every table below them, only through
-- read-only views.
local globalsView = CreateReadOnlyView(_G)
local function readOnly()
    error("attempt to change a read-only table", 2)
end

-- The metatable of every expression's own environment table. A name the
-- environment does not hold is looked up in the evaluation's context chain,
-- then in bit, then in math, then among the globals.
QRT.ExpressionEnvironment = {}
QRT.ExpressionEnvironmentMt = { _G = _G, __metatable = false }
do
    local getVariable, bitLibrary, mathLibrary = CgetVariable, bit, math
    QRT.ExpressionEnvironmentMt.__index = function(environment, name)
        local value = getVariable(name)
        if value ~= nil then return value end
        value = bitLibrary[name]
        if value ~= nil then return value end
        value = mathLibrary[name]
        if value ~= nil then return value end
        return globalsView[name]
    end
end
setmetatable(QRT.ExpressionEnvironment, QRT.ExpressionEnvironmentMt)

function QRT.Print(...)
    local parts = {}
    for i = 1, select("#", ...) do
        parts[i] = tostring((select(i, ...)))
    end
    Cprint(table.concat(parts))
end
print = QRT.Print

QRT.ObjectMetatable = {
    setSv = CsetSv,
    enableSv = CenableSv,
    getSv = CgetSv,
    setParameter = CsetParameter,
    getParameter = CgetParameter,
    startSensorRead = CstartSensorRead,
    bind = Cbind,
    __metatable = false,
}
QRT.ObjectMetatable.__index = QRT.ObjectMetatable

QRT.DeviceAbstractionMetatable = {
    createByteControl = CcreateByteControl,
    createFloatControl = CcreateFloatControl,
    setFloatCoeff = CsetFloatCoeff,
    get = CgetParameter,
    __metatable = false,
}
QRT.DeviceAbstractionMetatable.__index = QRT.DeviceAbstractionMetatable

QRT.ObjectClasses = {}
QRT.DeviceAbstractionClasses = {}

function QRT.AddObjectClass(classID)
    if QRT.ObjectClasses[classID] == nil then
        local class = {}
        class.__index = class
        setmetatable(class, QRT.ObjectMetatable)
        QRT.ObjectClasses[classID] = class
        QRT.NumObjectClasses = QRT.NumObjectClasses + 1
        return class
    end
end

function QRT.AddDeviceAbstractionClass(classID)
    if QRT.DeviceAbstractionClasses[classID] == nil then
        local class = {}
        class.__index = class
        setmetatable(class, QRT.DeviceAbstractionMetatable)
        QRT.DeviceAbstractionClasses[classID] = class
        QRT.NumDeviceAbstractionClasses = QRT.NumDeviceAbstractionClasses + 1
        return class
    end
end

QRT.ObjectInstances = {}
QRT.DeviceAbstractionInstances = {}

function QRT.AddObject(classID, objectID)
    local object = { id = objectID, events = {} }
    setmetatable(object, QRT.ObjectMetatable)
    QRT.ObjectInstances[objectID] = object
    QRT.NumObjects = QRT.NumObjects + 1
    return object
end

function QRT.AddScriptedObject(classID, objectID)
    local object = { id = objectID, events = {} }
    setmetatable(object, QRT.ObjectClasses[classID])
    QRT.ObjectInstances[objectID] = object
    QRT.NumObjects = QRT.NumObjects + 1
    return object
end

function QRT.RemoveObject(objectID)
    QRT.ObjectInstances[objectID] = nil
    QRT.NumObjects = QRT.NumObjects - 1
end

function QRT.AddScriptedDeviceAbstraction(classID, ccID)
    local da = { id = ccID }
    setmetatable(da, QRT.DeviceAbstractionClasses[classID])
    QRT.DeviceAbstractionInstances[ccID] = da
    QRT.NumDeviceAbstractions = QRT.NumDeviceAbstractions + 1
    return da
end

function QRT.RemoveScriptedDeviceAbstraction(ccID)
    QRT.DeviceAbstractionInstances[ccID] = nil
    QRT.NumDeviceAbstractions = QRT.NumDeviceAbstractions - 1
end

function QRT.CallObjectInit(objectId)
    local object = QRT.ObjectInstances[objectId]
    object:init()
end

function QRT.CallObjectOnSvChange(objectId, sv, value)
    local object = QRT.ObjectInstances[objectId]
    object:onSvChange(sv, value)
end

function QRT.CallObjectValidateSvChange(objectId, sv, value)
    local object = QRT.ObjectInstances[objectId]
    return object:validateSvChange(sv, value)
end

function QRT.CallObjectOnParameterChange(objectId, da, parameter, indexx, indexy, value)
    local object = QRT.ObjectInstances[objectId]
    object:onParameterChange(da, parameter, indexx, indexy, value)
end

function QRT.GetObjectFunctions(classId)
    local class = QRT.ObjectClasses[classId]
    return class.init, class.validateSvChange, class.onSvChange, class.onParameterChange
end

function QRT.CallDeviceAbstractionInit(daId)
    local da = QRT.DeviceAbstractionInstances[daId]
    da:init()
end

function QRT.CallDeviceAbstractionCalculate(daId)
    local da = QRT.DeviceAbstractionInstances[daId]
    da:calculate()
end

-- A found object's table belongs to that object: the finder gets a read-only
-- view of it.
function QRT.Find(vd, object)
    local handle = CfindPO(vd, object)
    if handle ~= nil then
        local instance = QRT.ObjectInstances[handle]
        if instance == nil then
            instance = QRT.AddObject(nil, handle)
        end
        return CreateReadOnlyView(instance)
    end
end

function QRT.TriggerEvents(object, sv)
    local instance = QRT.ObjectInstances[object]
    if instance ~= nil then
        local events = instance.events[sv]
        if events ~= nil then
            for _, event in ipairs(events) do
                event(instance, sv)
            end
        end
    end
end

function QRT.AddEvent(object, sv, event)
    local events = object.events[sv]
    if events == nil then
        events = {}
        object.events[sv] = events
    end
    for _, existing in ipairs(events) do
        if existing == event then
            print("Duplicate event")
            return
        end
    end
    print("Event inserted")
    table.insert(events, event)
end

function QRT.RemoveEvent(object, sv, event)
    local events = object.events[sv]
    if events ~= nil then
        for i, existing in ipairs(events) do
            if existing == event then
                table.remove(events, i)
                print("Event removed")
                return
            end
        end
    end
end

-- The environment of a class's code: its writes stay in it, and through QRT
-- it may define its own class table only; the rest is read-only.
QRT.ClassEnvironments = {}
do
    local qrtView = CreateReadOnlyView(QRT)
    function QRT.ClassEnvironment(classId)
        local environment = QRT.ClassEnvironments[classId]
        if environment ~= nil then return environment end
        local class = QRT.ObjectClasses[classId]
        local classes = setmetatable({}, {
            __index = function(_, id)
                if id == classId then return class end
                return qrtView.ObjectClasses[id]
            end,
            __newindex = readOnly,
            __metatable = false,
        })
        local function addOwnClass(id)
            if id ~= classId then error("a class script defines its own class only", 2) end
        end
        local qrt = setmetatable({}, {
            __index = function(_, name)
                if name == "ObjectClasses" then return classes end
                if name == "AddObjectClass" then return addOwnClass end
                return qrtView[name]
            end,
            __newindex = readOnly,
            __metatable = false,
        })
        environment = setmetatable({}, {
            __index = function(_, name)
                if name == "QRT" then return qrt end
                return globalsView[name]
            end,
            __metatable = false,
        })
        QRT.ClassEnvironments[classId] = environment
        return environment
    end
end
)lua";

} // namespace Kst
