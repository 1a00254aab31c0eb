#pragma once
#include "VKMsgBox.h"

#include <QList>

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

// What a piece of work says may only be worth saying once its outcome is known (a check whose
// reads went unanswered has nothing to say about the unit). While the innermost of these lives,
// OK messages are kept in it; when it goes they are shown, in order, unless dropped. Questions are
// still asked at once: they need their answer.
class VKMessageCapture
{
public:
    VKMessageCapture();
    ~VKMessageCapture();
    VKMessageCapture(const VKMessageCapture &) = delete;
    VKMessageCapture &operator=(const VKMessageCapture &) = delete;

    // Forgets what was kept so far and whatever comes while it lives.
    void Drop();

    // Keeps a message while this is the innermost capture; false when no capture lives.
    static bool Keep(const VKMsgShown &m);

private:
    VKMessageCapture *m_outer = nullptr;
    bool m_dropped = false;
    QList<VKMsgShown> m_kept;
};
