#pragma once
// The program's own sources, read as text, for the tests that check that every reader and writer
// of files goes through its one owner: the folders that build the program and its data tool (not
// the tests, the simulator, the benchmarks or a build folder inside the tree).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

struct SourceHit
{
    QString file;   // relative to the tree, "core/VKUtils.cpp"
    int line = 0;
    QString text;   // the line, trimmed
};

inline QString SourceRoot() { return QDir(QStringLiteral(AMPORA_FIXTURES "/../..")).canonicalPath(); }

// Every line of the program's .cpp and .h files that re matches, comments left out (a comment may
// name a call it does not make).
inline QList<SourceHit> ScanSources(const QRegularExpression &re)
{
    QList<SourceHit> hits;
    const QDir root(SourceRoot());
    static const QStringList notProgram = {QStringLiteral("tests"), QStringLiteral("sim"), QStringLiteral("bench"),
                                           QStringLiteral("data"), QStringLiteral("scripts"), QStringLiteral("cmake")};
    for (const QString &top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (notProgram.contains(top) || top.startsWith(QLatin1Char('.')) || QFileInfo::exists(root.filePath(top + "/CMakeCache.txt")))
            continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            bool inBlock = false;
            for (int i = 0; i < lines.size(); ++i) {
                QString code = lines[i];
                // Block comments, then line comments, are left out.
                if (inBlock) {
                    const int end = int(code.indexOf(QLatin1String("*/")));
                    if (end < 0)
                        continue;
                    code = code.mid(end + 2);
                    inBlock = false;
                }
                for (int start; (start = int(code.indexOf(QLatin1String("/*")))) >= 0;) {
                    const int end = int(code.indexOf(QLatin1String("*/"), start + 2));
                    if (end < 0) {
                        code = code.left(start);
                        inBlock = true;
                        break;
                    }
                    code.remove(start, end + 2 - start);
                }
                if (const int c = int(code.indexOf(QLatin1String("//"))); c >= 0)
                    code = code.left(c);
                if (re.match(code).hasMatch())
                    hits.append({root.relativeFilePath(path), i + 1, lines[i].trimmed()});
            }
        }
    }
    return hits;
}

inline QSet<QString> FilesOf(const QList<SourceHit> &hits)
{
    QSet<QString> files;
    for (const SourceHit &h : hits)
        files.insert(h.file);
    return files;
}

// A line of the program that may use the file layer itself, and why.
struct SourceExemption
{
    const char *file;
    const char *fragment;   // found in the line
    const char *why;
};

// The lines of hits no exemption covers, one per line of text.
inline QStringList Unexempted(const QList<SourceHit> &hits, const QList<SourceExemption> &exemptions)
{
    QStringList left;
    for (const SourceHit &h : hits) {
        bool exempt = false;
        for (const SourceExemption &e : exemptions)
            exempt = exempt || (h.file == QLatin1String(e.file) && h.text.contains(QLatin1String(e.fragment)));
        if (!exempt)
            left << QStringLiteral("%1:%2: %3").arg(h.file).arg(h.line).arg(h.text);
    }
    return left;
}
