#pragma once

#include "objects/Device.h"
#include "users/UserTable.h"

#include <string>

namespace Kst {
class OxaInterface;
class OxaObject;
class SVBase;
class VD;
} // namespace Kst

namespace KstTest {

// A small device model for console tests, device "Box" number 1.
//
// VD 0 "Node" (the node attributes) with the SVs 1 Password (text,
// write-only), 3 DeviceName (text) and 4 HardwareVersion (enum Standard,
// Dante, WexLink). VD 1 "Preset" with:
// - Gain1 (object 1): 1 Level (float, dB, -60 to 12, 0), 2 Mute (On/Off,
//   Off), 3 Frequency (float, Hz, 20 to 20000, 1000), 4 Count (integer, 0
//   to 100, 10), 5 Label (text, "main"), 6 Meter (float sensor, dB), 7 Trim
//   (float, dB, disabled), 8 Mode (enum Flat, Manual, Auto).
// - Band1 (object 2, child of Gain1): 1 Q (float, 0.1 to 10, 1).
// - Hidden (object 3): 1 Secret (float).
// VD 1 is active.
//
// Users: "operator" (password "op") sees, reads and writes everything;
// "guest" (password "gu") sees and reads everything but Hidden and writes
// nothing; "nobody" (password "no") has no rights at all. The table is
// only given to the device; consoles decide whether they use it.
class ConsoleTestNode
{
public:
    static const Kst::ULong Number = 1;

    ConsoleTestNode();
    ConsoleTestNode(const ConsoleTestNode&) = delete;
    ConsoleTestNode& operator=(const ConsoleTestNode&) = delete;
    ~ConsoleTestNode();

    Kst::OxaInterface& access();
    Kst::VD& nodeVD() const { return *m_node; }
    Kst::VD& preset() const { return *m_preset; }
    Kst::OxaObject& gain() const { return *m_gain; }
    Kst::OxaObject& band() const { return *m_band; }
    Kst::OxaObject& hidden() const { return *m_hidden; }
    Kst::SVBase& sv(Kst::OxaObject& object, const std::string& name) const;
    // The stored value as its typed text, read by the model itself.
    std::string raw(Kst::OxaObject& object, const std::string& name) const;

    Kst::UserTable users;
    Kst::Device device;

private:
    Kst::VD* m_node = nullptr;
    Kst::VD* m_preset = nullptr;
    Kst::OxaObject* m_gain = nullptr;
    Kst::OxaObject* m_band = nullptr;
    Kst::OxaObject* m_hidden = nullptr;
};

} // namespace KstTest
