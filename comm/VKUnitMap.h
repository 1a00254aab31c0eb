#pragma once
// The register map of the unit the port talks to, as the instrument table and the polling threads
// know it, for the master: its widened reads stay inside it.
#include "MbusUnitMap.h"

class TVKSerPortMBus;

class VKUnitMap final : public MbusUnitMap
{
public:
    explicit VKUnitMap(const TVKSerPortMBus *port) : m_port(port) {}
    // The active instrument's model, when slave is its address: registers 0..NumPar-1 and the
    // blocks its polling thread reads beyond them (the C family's station name and current
    // capture); coils 0..NumBit-1.
    bool span(int slave, int function, int address, int *first, int *end) const override;

private:
    const TVKSerPortMBus *m_port;
};
