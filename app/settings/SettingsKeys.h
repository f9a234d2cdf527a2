#pragma once

#include <QString>

// Every key the client keeps in its settings store (Zq8Settings). Values are
// strings; flags are "true" and "false".
namespace SettingsKeys {

// Application version of the previous run; a difference re-copies the embedded files.
inline const QString CurrentVersion = QStringLiteral("CurrentVersion");
// "true": the home page shows its configure button.
inline const QString ExtraFeaturesReady = QStringLiteral("ExtraFeaturesReady");
// "true": the window may be resized (minimum 768 x 560), otherwise fixed at 1024 x 768.
inline const QString ResizeReady = QStringLiteral("ResizeReady");
// Check for processor firmware updates after connecting ("true" unless the user unticked it).
inline const QString CheckOnStart = QStringLiteral("Data/checkOnStart");
// Address of the processor the link connects to; "127.0.0.1" for the offline model.
inline const QString CurrentDeviceAddress = QStringLiteral("Data/CurrentDeviceAddress");
// Password of the console login (sealed).
inline const QString CurrentDevicePassword = QStringLiteral("Data/CurrentDevicePassword");
inline const QString ConfigData = QStringLiteral("Data/ConfigData");
inline const QString DelayType = QStringLiteral("Data/DelayType");
inline const QString MixerType = QStringLiteral("Data/MixerType");
inline const QString CurrentPOData = QStringLiteral("Data/CurrentPOData");
inline const QString DelayPOJson = QStringLiteral("Data/DelayPOJson");
inline const QString CloudFirmwareVersion = QStringLiteral("Data/CloudFirmwareVersion");
inline const QString ButtonClicked = QStringLiteral("Data/buttonClicked");
inline const QString IsConfigMode = QStringLiteral("isConfigMode");
inline const QString IsPresetsDbAvailable = QStringLiteral("isPresetsdbAvailable");
// "discovery": start-up opens on the list of processors; otherwise on the offline processor.
inline const QString StartupProcessor = QStringLiteral("Startup/Processor");
// "Standard", "Dante" or "WexLink".
inline const QString DatabaseHardwareType = QStringLiteral("databaseHardwareType");
inline const QString AutoCheckNavigation = QStringLiteral("AutoCheckNaviation");
inline const QString WizardCurrentState = QStringLiteral("Wizard/CurrentState");
// TCP port of every console connection, to processors and to the offline model.
inline const QString ConsolePort = QStringLiteral("Network/ConsolePort");
// Password written for a listed processor and the offline model (sealed).
inline const QString DefaultDevicePassword = QStringLiteral("Network/DefaultDevicePassword");
// Where discovery sends its query: "bind>target" address pairs separated by ";"
// (sent to the console port); absent: every broadcast-capable IPv4 interface
// address to its broadcast address.
inline const QString DiscoveryTargets = QStringLiteral("Network/DiscoveryTargets");
// Base address of the update server (https; plain http only to this machine); empty: no update checks.
inline const QString UpdateBaseUrl = QStringLiteral("Network/UpdateBaseUrl");
// TCP port of the processor's FTP server (the tuning store).
inline const QString FtpPort = QStringLiteral("Network/FtpPort");
// The account of the processor's FTP server; the password is sealed.
inline const QString TuningsFtpUser = QStringLiteral("Tunings/FtpUser");
inline const QString TuningsFtpPassword = QStringLiteral("Tunings/FtpPassword");
// Scheme and host of the tuning cloud (https; plain http only to this machine); empty: no cloud.
inline const QString TuningsCloudAddress = QStringLiteral("Tunings/CloudAddress");

} // namespace SettingsKeys
