#pragma once
// Device mode of the TALIX PC/PN zone units, for tests and sessions that need it: register 503
// answers the mode commands with the mode the unit enters (configuration, calibration,
// operative), and the number of zones (525) changes only in configuration mode. The plain preset
// keeps whatever is written there.
#include <string>

class UnitModel;

// Uses the unit's write hook (replacing any other) and one write guard.
void SimInstallDeviceMode(UnitModel &unit);
// True for the models that have a device mode.
bool SimHasDeviceMode(const std::string &modelKey);
