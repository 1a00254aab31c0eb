// The shipped texts the report and the parameter list read: group titles and column heads of every
// table-driven model, the topic texts of the VK47 and VK64, the report's own sections.
#include "IniFile.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

QString source(const QString &rel) { return QDir(QStringLiteral(AMPORA_FIXTURES "/../../")).absoluteFilePath(rel); }

// The table as the build joins it: base file, then its fragments.
TLNGLang2System shippedTable(const QString &name)
{
    QVector<TLNGRecord> all;
    const QDir dir(source("data/lng"));
    QStringList files = dir.entryList({name + ".*.csv"}, QDir::Files, QDir::Name);
    if (dir.exists(name + ".csv"))
        files.prepend(name + ".csv");
    for (const QString &f : files) {
        QVector<TLNGRecord> rows;
        QString error;
        EXPECT_TRUE(lngcsv::ReadFile(dir.filePath(f), &rows, &error)) << error.toStdString();
        all += rows;
    }
    TLNGLang2System t(name);
    t.SetRows(all);
    return t;
}

void expectTexts(TLNGLang2System &t, const QString &section, const QStringList &keys)
{
    for (int lang : {1, 2}) {
        t.ChangeLang(lang);
        for (const QString &k : keys) {
            const QString text = t.GetString(section, k);
            EXPECT_FALSE(text.isEmpty() || text == u"-")
                << t.TabName.toStdString() << " " << section.toStdString() << "/" << k.toStdString() << " lang " << lang;
        }
    }
}

} // namespace

TEST(ReportTexts, EveryModelHasItsGroupTitlesAndColumnHeads)
{
    IniFile ini(source("data/NUXAPP.ini"));
    for (const TVKModelInfo &m : TVKConfigurator::Models()) {
        if (m.Index < 0 || m.Class != TVKRecipeClass::SV3PH)
            continue;
        SCOPED_TRACE(m.Key);
        const QString rev = ini.readString(QStringLiteral("REVISIONS_") + m.Key, "Active");
        TLNGLang2System t = shippedTable(TVKConfigurator::ComposeNames(m, rev).LangTable);
        const int groups = m.Groups == 'C' ? 3 : 6;
        QStringList keys = {"Col1", "Col2", "Col3", "Col4", "Col5", "Col6"};
        // The zone models have no parameter in the sixth group: their table leaves its title empty,
        // which also withholds the Simple page's sixth window.
        const bool zones = QLatin1String(m.TabSimpleName) == QLatin1String("SIMPLE_TalixPC");
        for (int g = 1; g <= groups; ++g)
            if (!(zones && g == 6))
                keys << QStringLiteral("submenu%1").arg(g);
        if (m.Groups == 'C')
            keys << "submenu4";   // title of the order-code group
        expectTexts(t, QString::fromLatin1(m.TabSimpleName), keys);
    }
}

TEST(ReportTexts, VKTopicsAndReportSections)
{
    TLNGLang2System vk47 = shippedTable("VK47_");
    QStringList k47;
    for (const char *k : {"Pag1Title", "Pag2Title", "Pag3Title", "Pag4Title", "Pag5Title", "Pag6Title", "Pag7Title",
                          "Pag4Item3Note1", "Pag7Item1Note1"})
        k47 << k;
    for (auto [page, items] : {std::pair{1, 5}, {2, 3}, {3, 3}, {4, 4}, {5, 3}, {6, 3}, {7, 3}})
        for (int i = 1; i <= items; ++i)
            k47 << QStringLiteral("Pag%1Item%2").arg(page).arg(i);
    expectTexts(vk47, "SIMPLE_VK47", k47);

    TLNGLang2System vk64 = shippedTable("VK64_");
    QStringList k64 = {"Pag5Item1Note1", "Pag5Item2Note1"};
    for (auto [page, items] : {std::pair{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 4}, {7, 2}, {8, 2}}) {
        k64 << QStringLiteral("Pag%1Title").arg(page);
        for (int i = 1; i <= items; ++i)
            k64 << QStringLiteral("Pag%1Item%2").arg(page).arg(i);
    }
    expectTexts(vk64, "SIMPLE_VK64", k64);

    TLNGLang2System main = shippedTable("MAIN");
    expectTexts(main, "REP64", {"SendSetYes"});
    expectTexts(main, "REPSV", {"INFO"});
}
