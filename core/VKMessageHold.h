#pragma once
// Work that pumps window messages on the GUI thread (a unit search) would stop inside any modal box
// opened from one of them until the user closes it. While one of these lives, OK messages are
// queued like the start-up ones; the last one to go shows them (unless start-up still holds them).
class VKMessageHoldWhileBusy
{
public:
    VKMessageHoldWhileBusy();
    ~VKMessageHoldWhileBusy();
    VKMessageHoldWhileBusy(const VKMessageHoldWhileBusy &) = delete;
    VKMessageHoldWhileBusy &operator=(const VKMessageHoldWhileBusy &) = delete;
};
