#include "VKWindowBuffer.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

void VKPrefaultWindowBuffer(QWidget *window)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    QBackingStore *store = window ? window->backingStore() : nullptr;
    if (!store)
        return;
    // The size the first paint would give it, so that it is not made again then.
    if (store->size() != window->size())
        store->resize(window->size());
    const auto *image = dynamic_cast<const QImage *>(store->paintDevice());
    if (!image || image->isNull())
        return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    const auto first = reinterpret_cast<quintptr>(image->constBits()) & ~quintptr(page - 1);
    const auto end = reinterpret_cast<quintptr>(image->constBits()) + quintptr(image->sizeInBytes());
    madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(window);
#endif
}
