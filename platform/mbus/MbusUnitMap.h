#pragma once
// What the master knows of a unit's register map, from whoever knows the unit's model. A read sent
// while earlier ones may still be answered asks for a few items more than the caller wants, so that
// its reply differs in shape from theirs; those items must exist on the unit, or the read costs a
// reply (an exception, or no answer at all). Where the model is known, the items asked for more
// stay inside the span of the map that holds the read.
class MbusUnitMap
{
public:
    virtual ~MbusUnitMap() = default;
    // The span [first, end) of data addresses of the unit at slave that holds address, for code 3
    // (holding registers) or 1 (coils). False when the model is not known: the master then learns
    // the map's ends from the unit's answers. A known model whose map does not hold address gives
    // the empty span at it (first == end == address): nothing more is read there.
    virtual bool span(int slave, int function, int address, int *first, int *end) const = 0;
};
