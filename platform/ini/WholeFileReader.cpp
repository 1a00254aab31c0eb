#include "WholeFileReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString WholeFileReader::TooLargeText(qint64 size, qint64 limit)
{
    return QStringLiteral("%1 bytes, larger than the %2 bytes a file of this kind may have; it was not read")
        .arg(size)
        .arg(limit);
}

WholeFileReader::Result WholeFileReader::readBlocks(const QString &path, qint64 limit, qint64 blockSize,
                                                    const std::function<bool(const char *, qint64)> &take)
{
    return readSized(path, limit, blockSize, {}, take);
}

WholeFileReader::Result WholeFileReader::readSized(const QString &path, qint64 limit, qint64 blockSize,
                                                   const std::function<void(qint64)> &sized,
                                                   const std::function<bool(const char *, qint64)> &take)
{
    Result r;
    auto fail = [&r](Fault fault, const QString &why) {
        r.fault = fault;
        r.reason = why;
        return r;
    };
    if (path.isEmpty())
        return fail(Fault::Missing, QStringLiteral("no file name"));
    Descriptor d;
    // Not blocking: a pipe opened to be read would wait for a writer. A regular file reads the
    // same either way.
    d.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (d.fd < 0)
        // No file there: none at all, or a file where a folder of its path should be.
        return fail(errno == ENOENT || errno == ENOTDIR ? Fault::Missing : Fault::Open, systemReason(errno));
    // Measured on what was opened, so that no other file can take its place in between.
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        return fail(Fault::Open, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return fail(Fault::NotAFile, QStringLiteral("not a file"));
    r.size = qint64(st.st_size);
    if (r.size > limit)
        return fail(Fault::TooLarge, TooLargeText(r.size, limit));
    if (sized)
        sized(r.size);
    // No block size given: the usual small file in one block, a large one in blocks of 4 MiB.
    if (blockSize <= 0)
        blockSize = std::clamp<qint64>(r.size + 1, 64 * 1024, 4 << 20);
    QByteArray block(qsizetype(blockSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        qint64 filled = 0;
        while (filled < blockSize) {
            const ssize_t n = ::read(d.fd, block.data() + filled, size_t(blockSize - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(Fault::Read, systemReason(errno));
            if (n == 0)
                break;
            filled += n;
            // Grown past the limit while read: refused before its bytes are handed on.
            if (total + filled > limit) {
                r.size = std::max<qint64>(r.size, total + filled);
                return fail(Fault::TooLarge, TooLargeText(r.size, limit));
            }
        }
        if (filled > 0 && !take(block.constData(), filled))
            return fail(Fault::Cancelled, QStringLiteral("cancelled"));
        total += filled;
        if (filled < blockSize)
            break;
    }
    r.size = total;
    return r;
}

WholeFileReader::Result WholeFileReader::read(const QString &path, qint64 limit, QByteArray *bytes,
                                              const std::atomic<bool> *cancel)
{
    QByteArray out;
    // One allocation for the size the file tells (a file of /proc tells none and grows as read).
    const auto sized = [&out](qint64 size) { out.reserve(qsizetype(size)); };
    const Result r = readSized(path, limit, 0, sized, [&](const char *data, qint64 size) {
        if (cancel && cancel->load())
            return false;
        out.append(data, qsizetype(size));
        return true;
    });
    if (r.ok() && bytes)
        *bytes = std::move(out);
    return r;
}

WholeFileReader::Result WholeFileReader::check(const QString &path, qint64 limit)
{
    // The checks of a read that stops before its first block.
    Result r = readSized(path, limit, 1, [](qint64) {}, [](const char *, qint64) { return false; });
    if (r.fault == Fault::Cancelled)
        r = Result{Fault::None, r.size, QString()};
    return r;
}

bool WholeFileReader::read(const QString &path, qint64 limit, QByteArray *bytes, QString *error)
{
    const Result r = read(path, limit, bytes);
    if (!r.ok() && error)
        *error = path + QStringLiteral(": ") + r.reason;
    return r.ok();
}
