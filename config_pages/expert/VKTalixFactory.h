#pragma once
// Factory settings of the TALIX M, M 3PH and CL units, from the "Factory" menu of the TALIX Expert
// page: after the user's Yes, the guard words then 0 go to register 67 and bit 7 (load) or bit 6
// (save) of the command word is pulsed for 100 ms, all inside the TEST page's direct operation
// (the polling thread is out of the way and comes back only while the page stays on line).
class ITalixTestPage;

enum class TVKFactoryKind { Load, Save };

// Asks "FactoryLoad" / "FactorySave" (navy, Yes/No); No sends nothing. Without a TEST page on line
// shows "BeOnLine". The first failed write stops the sequence with a red message naming its
// register; the clear of the command bit is still sent once the bit was set. True when every
// write went through.
bool VKTalixFactoryCommand(TVKFactoryKind kind, ITalixTestPage *page);
