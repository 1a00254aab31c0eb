#pragma once
// A whole-file save that never leaves a half-written file and whose leftover is known by its name.
// The bytes go to a copy beside the file, "<file>.saving-XXXXXX" (six random letters or digits,
// so two savers of one file never share a copy), which is flushed to the disk and renamed over
// the file on commit(). A save killed before its rename leaves that copy behind; nothing else this
// program writes, and no name a user gives a file by chance, has that shape, so
// RemoveLeftovers() can take such copies from a folder at the next start. Used as QSaveFile is:
// open(WriteOnly), write, commit() (or cancelWriting(): later writes fail, commit() fails and the
// copy is removed; a copy never committed is removed when the object goes). A symbolic link is followed, so the file it points to is replaced; a replaced file
// keeps its permissions.
#include <QFile>
#include <QString>
#include <QStringList>

class SafeSaveFile : public QFile
{
public:
    explicit SafeSaveFile(const QString &path);
    ~SafeSaveFile() override;

    bool open(OpenMode mode) override;   // WriteOnly only
    bool commit();
    void cancelWriting();
    QString targetName() const { return m_target; }

    // Writes bytes as one save; *error names the file and the reason.
    static bool writeWhole(const QString &path, const QByteArray &bytes, QString *error);

    // The mark of a save's copy, and the copy's name for a file (without the random tail).
    static QString CopyMark() { return QStringLiteral(".saving-"); }
    // True when fileName (no folder) is the copy of a save of this program: a non-empty name,
    // the mark, then six letters or digits.
    static bool IsLeftoverName(const QString &fileName);
    // Removes such copies from a folder (not its subfolders); only while no other copy of the
    // program can be saving. Returns the names removed.
    static QStringList RemoveLeftovers(const QString &folder);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void dropCopy();
    bool flushKeepingReason();

    QString m_target;
    bool m_committed = false;
    bool m_cancelled = false;
};
