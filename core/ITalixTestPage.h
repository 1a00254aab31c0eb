#pragma once
// What the TALIX Expert page needs of the TEST page of its model (TALIX M, M 3PH, CL) beyond
// ITestPage: the count it shows its progress against, and a direct operation on the unit with the
// polling thread out of the way (the factory commands).
#include <cstdint>
#include <functional>

class ITalixTestPage
{
public:
    virtual ~ITalixTestPage() = default;
    // IDPolNumber of the page.
    virtual uint16_t PolNumber() const = 0;
    // Runs op with the thread freed; refused (false, op not run) off line; the thread comes back
    // only while the page is still on line afterwards.
    virtual bool RunDirect(const std::function<bool()> &op) = 0;
};
