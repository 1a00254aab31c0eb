/*
 * Tells the master which address span a widened read may cover. It uses the port's active
 * instrument, its register and coil image sizes and, for the models in readsNameAndCapture, the
 * name and capture blocks that TPollingTalixZelx reads.
 */
#include "VKUnitMap.h"

#include "TPollingTalixZelx.h"
#include "TVKSerPortMBus.h"
#include "VKInstrumentTable.h"

#include <cstring>

namespace {

// The models whose polling thread reads the station name and the current capture.
bool readsNameAndCapture(const char *key)
{
    for (const char *k : {"TALIXC", "TALIXC2PH", "TALIXC3PH", "TALEX", "TALEX3PH", "TALEX1x3", "TALIXS"})
        if (std::strcmp(k, key) == 0)
            return true;
    return false;
}

// Half-open test: from is inside, to is outside; first and end are written only on a match.
bool within(int address, int from, int to, int *first, int *end)
{
    if (address < from || address >= to)
        return false;
    *first = from;
    *end = to;
    return true;
}

} // namespace

bool VKUnitMap::span(int slave, int function, int address, int *first, int *end) const
{
    // ActiveStrumIndex is read on each call, so the map follows whichever instrument is active
    // now.
    const int slot = m_port->ActiveStrumIndex;
    const TVKStrumMBus *strum = m_port->VKStrum(slot);
    // The slot is checked against the table size before indexing, and a slave other than the
    // active instrument's leaves the unit unknown.
    if (!strum || strum->ID != slave || slot >= VKInstrumentCount)
        return false;
    const VKInstrumentRow &row = VKInstrumentTable[slot];
    // For function 1 a known unit never fails. Outside the coil image, first and end both become
    // the address itself.
    if (function == 1) {
        if (!within(address, 0, strum->ParCountBit, first, end))
            *first = *end = address;
        return true;
    }
    if (within(address, 0, strum->ParCount, first, end))
        return true;
    if (readsNameAndCapture(row.Key)) {
        // Data addresses of the name block (120 words) and of the five capture blocks (120 each).
        const int name = TPollingTalixZelx::ProfinetNameRef - 1;
        // Refs are one-based, so 1 is subtracted; the captures count as one run of 600 words from
        // the first ref.
        const int capture = TPollingTalixZelx::CaptureRefs[0] - 1;
        if (within(address, name, name + 120, first, end) || within(address, capture, capture + 5 * 120, first, end))
            return true;
    }
    *first = *end = address;
    // An address outside every known block still returns true, with first and end equal to it.
    return true;
}
