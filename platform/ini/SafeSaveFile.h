#pragma once
// A whole-file save that never leaves a half-written file and whose leftover is known by its name.
// The bytes go to a copy beside the file, "<file>.saving-XXXXXX" (six random letters or digits,
// so two savers of one file never share a copy), which is flushed to the disk and renamed over
// the file on commit(). A name too long for the copy to have it whole within the folder's name
// limit is shortened before its extension ("<start of the name>.<ext>.saving-XXXXXX"), so any
// file that can be named can be saved. The copy is held locked while it is written; a save
// killed before its rename leaves it behind, unlocked. RemoveLeftovers() takes such copies of
// files of the kinds a folder holds; RemoveLeftoversOf() those of one file. A save that commits
// takes those of its own file and of every file of its kind in its folder (one the user chose is
// cleared by no one else). Used as QSaveFile is:
// open(WriteOnly), write, commit() (or cancelWriting(): later writes fail, commit() fails and the
// copy is removed; a copy never committed is removed when the object goes). A write that failed
// fails the save: commit() refuses it, whatever was written after it. A symbolic link is
// followed, so the file it points to is replaced; a replaced file keeps its permissions.
// Every file this program writes goes through here, whole (a save) or at its end (append(), the
// logs), and here alone is the rule kept that a file its user made read-only is never replaced
// nor written into: open() and append() refuse it with "the file is read-only".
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
    // Adds bytes at the end of path, creating it when missing (a log). *error names the file and
    // the reason when they could not all be written. A failed append (a full disk, a file-size
    // limit) leaves the file as it was found, byte for byte, and a file it would have created
    // is not left behind: a log never holds part of a record. A record that ends its line starts
    // on a line of its own, also after a last line that something else cut. Appenders of this
    // program take turns on one file.
    static bool append(const QString &path, const QByteArray &bytes, QString *error);

    // Why path may not be written by this program: "the file is read-only" when it is a file
    // whose mode gives no one the right to write it, else empty. The mode is looked at, not the
    // right of whoever runs the program: a save ends with a rename, which the folder allows, and
    // the administrator may write any file. A link is judged by the file it points to.
    static QString WriteFault(const QString &path);

    // The mark of a save's copy.
    static QString CopyMark() { return QStringLiteral(".saving-"); }
    // The name of the copy of fileName (no folder) without its random tail, within nameLimit
    // bytes once the tail is added.
    static QString CopyBase(const QString &fileName, int nameLimit = 255);
    // True when fileName (no folder) is the copy of a save of this program of a file of one of
    // kinds (extensions without the dot, any case): "<name>.<kind>", the mark, then six letters
    // or digits.
    static bool IsLeftoverName(const QString &fileName, const QStringList &kinds);
    // Removes such copies from a folder (not its subfolders), except one a running save holds.
    // Returns the names removed.
    static QStringList RemoveLeftovers(const QString &folder, const QStringList &kinds);
    // Removes the copies a killed save of path left beside it. Returns the names removed.
    static QStringList RemoveLeftoversOf(const QString &path);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void dropCopy();
    bool flushKeepingReason();

    QString m_target;
    bool m_committed = false;
    bool m_cancelled = false;
    QString m_writeError;   // the first write that failed, kept until the save ends
    QString m_openError;    // why the last open() failed, told again by a commit() that follows
};
