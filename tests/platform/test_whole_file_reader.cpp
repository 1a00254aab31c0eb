// The one reader of whole files: the size is judged before a byte is read, a file that grows past
// the limit while read is refused, and what is no file (a folder, a pipe, a device) is refused
// without waiting for it.
#include "WholeFileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Fault = WholeFileReader::Fault;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The bytes this process has read through the system so far.
qint64 bytesRead()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// A file of 3 GiB (sparse) against a limit of 1 MiB: refused from its size, naming the size and
// the limit, with nothing read and nothing handed on; the bytes of the caller stay as they were.
TEST(WholeFileReader, AFileOverTheLimitIsRefusedBeforeAByteIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(3ll << 30));
    }
    const qint64 before = bytesRead();
    ASSERT_GE(before, 0);
    QByteArray bytes("kept");
    const WholeFileReader::Result r = WholeFileReader::read(path, 1 << 20, &bytes);
    EXPECT_EQ(r.fault, Fault::TooLarge);
    EXPECT_EQ(r.size, 3221225472);
    EXPECT_EQ(r.reason, "3221225472 bytes, larger than the 1048576 bytes a file of this kind may have; it was not read");
    EXPECT_EQ(bytes, "kept");
    int blocks = 0;
    EXPECT_EQ(WholeFileReader::readBlocks(path, 1 << 20, 4096, [&](const char *, qint64) { return ++blocks > 0; }).fault,
              Fault::TooLarge);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(WholeFileReader::check(path, 1 << 20).fault, Fault::TooLarge);
    QString error;
    EXPECT_FALSE(WholeFileReader::read(path, 1 << 20, &bytes, &error));
    EXPECT_EQ(error, path + ": " + r.reason);
    EXPECT_LT(bytesRead() - before, 64 * 1024) << "the file was read";
}

// At the limit a file is read whole; one byte more is refused. Empty files and the system's own
// files, which tell a size of 0, are read to their end.
TEST(WholeFileReader, AFileAtItsLimitIsReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.ini");
    const struct {
        qint64 size, limit;
        Fault fault;
    } cases[] = {
        {0, 10, Fault::None},
        {10, 10, Fault::None},
        {11, 10, Fault::TooLarge},
        {5 << 20, 5 << 20, Fault::None},       // larger than one block
        {(5 << 20) + 1, 5 << 20, Fault::TooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray content(c.size, '\0');
        for (qint64 i = 0; i < c.size; ++i)
            content[i] = char('a' + i % 23);
        writeFile(path, content);
        QByteArray bytes;
        const WholeFileReader::Result r = WholeFileReader::read(path, c.limit, &bytes);
        EXPECT_EQ(r.fault, c.fault) << r.reason.toStdString();
        EXPECT_EQ(r.size, c.size);
        if (c.fault == Fault::None)
            EXPECT_EQ(bytes, content);
        else
            EXPECT_TRUE(bytes.isEmpty());
    }
    QByteArray status;
    ASSERT_TRUE(WholeFileReader::read(QStringLiteral("/proc/self/status"), 1 << 20, &status).ok());
    EXPECT_TRUE(status.contains("Pid:"));
}

// What is no file is refused at once: a folder, a pipe nobody writes (opening it to read would
// wait for ever), a device that never ends; a missing file says so.
TEST(WholeFileReader, WhatIsNoFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const struct {
        const char *what;
        QString path;
        Fault fault;
        const char *reason;
    } cases[] = {
        {"folder", dir.path(), Fault::NotAFile, "not a file"},
        {"pipe", pipe, Fault::NotAFile, "not a file"},
        {"device", QStringLiteral("/dev/zero"), Fault::NotAFile, "not a file"},
        {"missing", dir.filePath("none.ini"), Fault::Missing, "No such file or directory"},
        {"no name", QString(), Fault::Missing, "no file name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        const WholeFileReader::Result r = WholeFileReader::read(c.path, 1 << 20, &bytes);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(WholeFileReader::check(c.path, 1 << 20).fault, c.fault);
    }
}

// A file that grows past the limit while it is read (another program writes it) is refused as
// soon as it passes it: no more than the limit is ever handed on.
TEST(WholeFileReader, AFileThatGrowsPastTheLimitWhileReadIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("growing.csv");
    constexpr qint64 Limit = 64 * 1024;
    writeFile(path, QByteArray(Limit, 'x'));
    qint64 handed = 0;
    const WholeFileReader::Result r = WholeFileReader::readBlocks(path, Limit, 4096, [&](const char *, qint64 n) {
        if (handed == 0) {
            QFile more(path);
            EXPECT_TRUE(more.open(QIODevice::WriteOnly | QIODevice::Append));
            more.write(QByteArray(Limit, 'y'));
        }
        handed += n;
        return true;
    });
    EXPECT_EQ(r.fault, Fault::TooLarge);
    EXPECT_LE(handed, Limit);
    EXPECT_GT(r.size, Limit);
    EXPECT_TRUE(r.reason.startsWith(QString::number(r.size) + " bytes, larger than the 65536 bytes")) << r.reason.toStdString();
}

// A read called off between two blocks hands back nothing.
TEST(WholeFileReader, ACancelledReadKeepsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    writeFile(path, QByteArray(9 << 20, 'z'));
    std::atomic<bool> cancel{true};
    QByteArray bytes("kept");
    EXPECT_EQ(WholeFileReader::read(path, 16 << 20, &bytes, &cancel).fault, Fault::Cancelled);
    EXPECT_EQ(bytes, "kept");
    cancel = false;
    EXPECT_TRUE(WholeFileReader::read(path, 16 << 20, &bytes, &cancel).ok());
    EXPECT_EQ(bytes.size(), 9 << 20);
}
