#pragma once
// The English of the language tables, to find English in what a German or Italian user reads: the
// whole English texts of the tables whose language says them otherwise, and the English words no
// text of the language uses.
#include "window_sweep.h"

#include "TLNGCsv.h"
#include "TLNGLang2System.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace english {

inline QString normalised(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.trimmed();
}

// A text's words: runs of three letters or more, lower-cased; a run that is part of a file name
// or path (beside '_', '.', '/' or '\\') is not a word.
inline QStringList wordsOf(const QString &text)
{
    static const QRegularExpression run(QStringLiteral("\\p{L}{3,}"), QRegularExpression::UseUnicodePropertiesOption);
    const auto partOfName = [&](qsizetype at) {
        if (at < 0 || at >= text.size())
            return false;
        const QChar c = text[at];
        return c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\');
    };
    QStringList out;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (partOfName(m.capturedStart() - 1) || partOfName(m.capturedEnd()))
            continue;
        // "P068Information": a letter run starting a parameter's text after its number.
        out << m.captured();
    }
    return out;
}

// The texts of the help files of a language (the values of their lines).
inline QStringList helpTexts(int lang)
{
    QStringList out;
    const QDir dir(QStringLiteral(AMPORA_FIXTURES "/../../data/hlp/hlp%1").arg(lang));
    for (const QString &f : dir.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << f.toStdString();
            continue;
        }
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && !line.startsWith(QLatin1Char(';')))
                out << line.mid(eq + 1).trimmed();
        }
    }
    return out;
}

class EnglishOfTables
{
public:
    explicit EnglishOfTables(int lang)
    {
        const QDir dir(QStringLiteral(AMPORA_FIXTURES "/../../data/lng"));
        QSet<QString> englishWords, ownWords;
        for (const QString &f : dir.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
            QVector<TLNGRecord> rows;
            QString error;
            if (!lngcsv::ReadFile(dir.filePath(f), &rows, &error)) {
                ADD_FAILURE() << error.toStdString();
                continue;
            }
            for (const TLNGRecord &r : rows) {
                const QString en = sweep::shownText(r.Ln[1]), own = sweep::shownText(r.Ln[lang - 1]);
                // A parameter's text is its short name and its description, apart by blanks.
                QStringList enParts{en}, ownParts{own};
                enParts << en.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
                ownParts << own.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
                for (const QString &o : ownParts)
                    m_own.insert(normalised(o));
                if (normalised(en) != normalised(own))
                    for (const QString &e : enParts)
                        m_english.insert(normalised(e));
                for (const QString &w : wordsOf(en))
                    englishWords.insert(w.toLower());
                for (const QString &w : wordsOf(own))
                    ownWords.insert(w.toLower());
            }
        }
        for (const QString &t : helpTexts(2))
            for (const QString &w : wordsOf(sweep::shownText(t)))
                englishWords.insert(w.toLower());
        for (const QString &t : helpTexts(lang)) {
            m_own.insert(normalised(sweep::shownText(t)));
            for (const QString &w : wordsOf(sweep::shownText(t)))
                ownWords.insert(w.toLower());
        }
        m_englishWords = englishWords - ownWords;
        // Words only the language's own texts hold (a parameter's short name run into its
        // description, "VstVerstärkung"): its words, whatever their capitals.
        m_ownOnlyWords = ownWords - englishWords;
    }

    // The texts of `texts` that are English: whole English texts of the tables whose language
    // says them otherwise, texts with English words no text of the language uses, and texts
    // showing the program's inner names (words with a capital inside).
    // wholeOnly: only whole texts (the toolkit's own windows, whose words its catalogues give).
    QStringList englishIn(const QStringList &texts, const QSet<QString> &names, bool wholeOnly = false) const
    {
        static const QRegularExpression inner(QStringLiteral("^(?=\\p{L}{5,}$)\\p{L}*\\p{Ll}\\p{Lu}\\p{L}*$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
        QStringList out;
        for (const QString &text : texts) {
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                const QString n = normalised(line);
                if (n.isEmpty())
                    continue;
                if (m_english.contains(n) && !m_own.contains(n) && !names.contains(n)) {
                    out << QStringLiteral("\"%1\"").arg(line);
                    continue;
                }
                if (wholeOnly)
                    continue;
                QStringList bad;
                for (const QString &w : wordsOf(line))
                    if (!names.contains(w) && (m_englishWords.contains(w.toLower())
                                                || (inner.match(w).hasMatch() && !m_ownOnlyWords.contains(w.toLower()))))
                        bad << w;
                if (!bad.isEmpty())
                    out << QStringLiteral("\"%1\" (%2)").arg(line, bad.join(QStringLiteral(", ")));
            }
        }
        out.removeDuplicates();
        return out;
    }

private:
    QSet<QString> m_english, m_own, m_englishWords, m_ownOnlyWords;
};

} // namespace english

using english::EnglishOfTables;
