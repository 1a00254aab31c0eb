#pragma once
// An Expert page that shows the communication state of its model's TEST page in its lblStsCom
// label implements this; the TEST page finds it through the recipe's PExpert. A recorded page that
// does not implement it is left alone.
class IExpertComStatus
{
public:
    virtual ~IExpertComStatus() = default;
    // "OK" in green (true) or "ERROR" in red (false).
    virtual void SetComStatus(bool ok) = 0;
};
