#pragma once
// The one way this program reads the content of a file. Every reader gives the largest file of its
// kind; the size is looked at before a byte is read, so a file larger than that is refused at
// once, naming the file and the limit, and is never taken into memory (a file of gigabytes would
// end the program, and every unsaved edit in its windows with it, or hold it for minutes before
// being refused). A file that grows while it is read is refused as soon as it passes the limit.
// Only a regular file is read: a folder, a pipe or a device is "not a file" (a pipe would keep
// the program waiting, a device never ends). The files of /proc, which tell a size of 0, are read
// to their end within the limit as any other.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

class WholeFileReader
{
public:
    enum class Fault { None, Missing, NotAFile, Open, TooLarge, Read, Cancelled };
    struct Result
    {
        Fault fault = Fault::None;
        qint64 size = 0;   // the bytes the file holds (TooLarge: at least so many)
        QString reason;    // why it was not read, without the file's name; empty when it was
        bool ok() const { return fault == Fault::None; }
    };

    // The whole of path into *bytes, when it holds at most limit bytes. *bytes is left as it was
    // when the file is not read. A set cancel ends the read (Cancelled) between two blocks.
    static Result read(const QString &path, qint64 limit, QByteArray *bytes,
                       const std::atomic<bool> *cancel = nullptr);
    // The same; false with *error "<path>: <reason>".
    static bool read(const QString &path, qint64 limit, QByteArray *bytes, QString *error);
    // Hands the file to take in blocks of blockSize bytes (the last one may be shorter), for a
    // reader that keeps less than the file's bytes; take returning false ends the read
    // (Cancelled). The size is checked first, as read() does.
    static Result readBlocks(const QString &path, qint64 limit, qint64 blockSize,
                             const std::function<bool(const char *data, qint64 size)> &take);

    // What read() would say before its first byte, without reading: for a reader that tells the
    // user at once and reads later (in a thread of its own).
    static Result check(const QString &path, qint64 limit);

    // "<size> bytes, larger than the <limit> bytes a file of this kind may have; it was not read"
    static QString TooLargeText(qint64 size, qint64 limit);

private:
    // readBlocks, telling sized the file's size once it passed the check.
    static Result readSized(const QString &path, qint64 limit, qint64 blockSize, const std::function<void(qint64)> &sized,
                            const std::function<bool(const char *data, qint64 size)> &take);
};
