#include "VKWindowBuffer.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <system_error>
#include <thread>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
struct PageRange
{
    char *first = nullptr;        // page-aligned, for the system call
    size_t length = 0;
    size_t page = 0;
    const char *data = nullptr;   // the buffer itself: the only bytes this side may read
};

// The pages of the window's buffer at the size it has now; empty where there is none.
PageRange bufferPages(QWidget *window)
{
    QBackingStore *store = window ? window->backingStore() : nullptr;
    if (!store)
        return {};
    if (store->size() != window->size())
        store->resize(window->size());
    const auto *image = dynamic_cast<const QImage *>(store->paintDevice());
    const long page = sysconf(_SC_PAGESIZE);
    if (!image || image->isNull() || page <= 0)
        return {};
    const auto first = reinterpret_cast<quintptr>(image->constBits()) & ~quintptr(page - 1);
    const auto end = reinterpret_cast<quintptr>(image->constBits()) + quintptr(image->sizeInBytes());
    return {reinterpret_cast<char *>(first), size_t(end - first), size_t(page),
            reinterpret_cast<const char *>(image->constBits())};
}

void providePages(PageRange r)
{
    madvise(r.first, r.length, MADV_POPULATE_WRITE);
}

void provideAndReadPages(PageRange r)
{
    providePages(r);
    // One byte of each page, read inside the buffer: the first page's start belongs to whatever
    // lies before the buffer, and a read there is a read of someone else's memory.
    const volatile char *p = r.data;
    const char *end = r.first + r.length;
    char sink = 0;
    for (const char *at = r.data; at < end; at = r.first + ((at - r.first) / r.page + 1) * r.page)
        sink = char(sink ^ p[at - r.data]);
    (void)sink;
}

// The helper thread, owned by the window; waited for at the window's first show, when its
// surface goes, or with the window.
class BufferHelper : public QObject
{
public:
    BufferHelper(QWidget *window, PageRange pages) : QObject(window), m_surface(window->windowHandle())
    {
        // Found by its name: without a meta-object of its own, a cast to it would take any child.
        setObjectName(QStringLiteral("VKBufferHelper"));
        m_thread = std::thread(provideAndReadPages, pages);
        if (m_surface)
            m_surface->installEventFilter(this);
    }
    ~BufferHelper() override { finish(); }

    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::PlatformSurface)
            finish();
        return false;
    }

    QPointer<QWindow> m_surface;
    std::thread m_thread;
};
#endif
} // namespace

void VKPrepareWindowBuffer(QWidget *window)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!window || !window->isWindow() || window->isVisible()
        || window->findChild<BufferHelper *>(QStringLiteral("VKBufferHelper"), Qt::FindDirectChildrenOnly))
        return;
    window->winId();   // the buffer belongs to the window's surface, made here
    const PageRange pages = bufferPages(window);
    if (!pages.first)
        return;
    try {
        new BufferHelper(window, pages);
    } catch (const std::system_error &) {
        // No thread to be had: the first show provides the pages.
    }
#else
    Q_UNUSED(window);
#endif
}

void VKPrefaultWindowBuffer(QWidget *window)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!window)
        return;
    bool prepared = false;
    for (auto *helper : window->findChildren<BufferHelper *>(QStringLiteral("VKBufferHelper"), Qt::FindDirectChildrenOnly)) {
        helper->finish();
        delete helper;
        prepared = true;
    }
    QBackingStore *store = window->backingStore();
    if (prepared && store && store->size() == window->size())
        return;
    const PageRange pages = bufferPages(window);
    if (pages.first)
        providePages(pages);
#else
    Q_UNUSED(window);
#endif
}
