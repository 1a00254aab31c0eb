#pragma once
// Shared by the recipe-file, rule and transfer tests: recipes as the program ships them (their
// scale INI sources), the program's own main language table, and a message recorder.
#include "IniFile.h"
#include "ScaleRecipe.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"

#include <QDir>
#include <QLocale>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>

namespace rectest {

inline QString sourceDir()
{
    return QDir::cleanPath(QStringLiteral(AMPORA_FIXTURES) + QStringLiteral("/../.."));
}

// The model's recipe with its shipped parameter table, as the registry describes the model.
inline std::unique_ptr<TVKRecipesSV3PH> shippedRecipe(const QString &key)
{
    const TVKModelInfo *m = TVKConfigurator::ModelByKey(key);
    EXPECT_NE(m, nullptr) << key.toStdString();
    if (!m)
        return nullptr;
    auto rec = std::make_unique<TVKRecipesSV3PH>();
    rec->Model = key;
    rec->ModelDisplay = QString::fromLatin1(m->Display);
    rec->MaxNumPar = m->MaxNumPar;
    // The revision the shipped settings make active selects the table, as in the program.
    rec->ActiveRev = IniFile(sourceDir() + QStringLiteral("/data/NUXAPP.ini"))
                         .readString(QStringLiteral("REVISIONS_") + key, QStringLiteral("Active"));
    rec->SizeParams(m->MaxNumPar + 1);
    // The sources name only the parameters a model uses, the others take the defaults: the
    // import's question about them is answered Yes, and the test's own messages stay its own.
    const TVKMsg::Responder previous = TVKMsg::responder();
    TVKMsg::setResponder([previous](const VKMsgShown &shown) {
        if (shown.kind == VKbtYesNo)
            return VKResYes;
        return previous ? previous(shown) : VKResOk;
    });
    const bool loaded = VKInportScale(
        *rec, sourceDir() + QStringLiteral("/data/scl/") + key + QStringLiteral("Scale_") + rec->ActiveRev + QStringLiteral(".ini"));
    TVKMsg::setResponder(previous);
    EXPECT_TRUE(loaded) << key.toStdString();
    return rec;
}

// Every message shown, answered OK (or No for a question), with the program's English texts.
class MessageLog
{
public:
    MessageLog()
    {
        QLocale::setDefault(QLocale::c());
        // The main table and the fragments the transfers and their address boxes use.
        QVector<TLNGRecord> all;
        for (const char *f : {"MAIN.csv", "MAIN.transfer.csv", "MAIN.testcs.csv", "MAIN.send.csv", "MAIN.files.csv"}) {
            QVector<TLNGRecord> rows;
            QString error;
            EXPECT_TRUE(lngcsv::ReadFile(sourceDir() + QStringLiteral("/data/lng/") + QLatin1String(f), &rows, &error))
                << error.toStdString();
            all += rows;
        }
        m_main.SetRows(all);
        m_main.ChangeLang(2);
        LNG_SetMainTable(&m_main);
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown.append(m);
            return m.kind == VKbtOk ? VKResOk : answer;
        });
    }
    ~MessageLog()
    {
        TVKMsg::setResponder(nullptr);
        LNG_SetMainTable(nullptr);
    }
    static QString text(const char *key) { return LNG_GetString(QStringLiteral("MSG"), QLatin1String(key)); }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QColor lastColour() const { return shown.isEmpty() ? QColor() : shown.last().colour; }

    QVector<VKMsgShown> shown;
    int answer = VKResNo;   // to every question

private:
    TLNGLang2System m_main{QStringLiteral("MAIN")};
};

// What a reader must leave alone when it refuses a file.
struct RecipeSnapshot
{
    explicit RecipeSnapshot(const TVKRecipes &r)
        : name(r.Name), notes(r.Notes), fileName(r.FileName), uploaded(r.Uploaded)
    {
        for (const auto &p : r.Params) {
            values.append(p ? p->RecBinVal : 0);
            shows.append(p && p->Show);
        }
    }
    bool operator==(const RecipeSnapshot &o) const
    {
        return name == o.name && notes == o.notes && fileName == o.fileName && uploaded == o.uploaded
            && values == o.values && shows == o.shows;
    }
    QString name, notes, fileName;
    bool uploaded;
    QVector<uint16_t> values;
    QVector<bool> shows;
};

} // namespace rectest
