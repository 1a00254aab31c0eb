/*
 * On glibc builds, queues one malloc_trim(0) for the next turn of the event loop, merging repeated
 * calls; elsewhere it does nothing.
 */
#include "VKHeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void VKTrimHeapSoon()
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending || !QCoreApplication::instance())
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}
