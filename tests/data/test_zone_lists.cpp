// The value lists the zone TEST pages fill their combos from: every combo register has a list in
// the tables of the four zone models, with the codes the pages act on.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One CSV line; quoted fields may hold commas and doubled quotes.
QStringList splitCsv(const QString &line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// key -> value -> English text of the list items of a model's table (every revision, base file
// and fragments); table is the name before the revision ("TalixPC" for TalixPC_5043.csv).
QMap<int, QMap<int, QString>> listsOf(const QString &table)
{
    const QDir dir(QStringLiteral(AMPORA_FIXTURES "/../../data/lng"));
    QMap<int, QMap<int, QString>> lists;
    for (const QString &name : dir.entryList({table + "_*.csv"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString &raw : lines) {
            const QStringList c = splitCsv(raw.trimmed());
            if (c.size() >= 6 && c[2] == u"item")
                lists[c[1].toInt()][c[3].toInt()] = c[5];
        }
    }
    return lists;
}

} // namespace

TEST(ZoneLists, EveryComboRegisterHasItsListWithTheCodesThePagesUse)
{
    const int combos[] = {155, 301, 352, 353, 355, 356, 365, 453, 523, 524, 574, 575, 576, 577, 654, 2013};
    for (const char *table : {"TalixPC", "TalixPCRst", "TalixPN", "TalixPN2"}) {
        const auto lists = listsOf(QString::fromLatin1(table));
        ASSERT_FALSE(lists.isEmpty()) << table;
        for (int reg : combos) {
            if (reg == 301 && QByteArray(table) == "TalixPCRst")
                continue;   // the 2/3PH page has no sync mode
            ASSERT_TRUE(lists.contains(reg)) << table << " register " << reg;
            const QMap<int, QString> items = lists.value(reg);
            EXPECT_GE(items.size(), 2) << table << " register " << reg;
            for (auto it = items.begin(); it != items.end(); ++it)
                EXPECT_FALSE(it.value().trimmed().isEmpty()) << table << " " << reg << "/" << it.key();
        }
        // 365: 3 is the Modbus master; 574..577: 0 not used, 3 fixed power; 453: 1 the table with a
        // bus configuration; 524: 0 no compensation.
        EXPECT_TRUE(lists.value(365).value(3).contains("master", Qt::CaseInsensitive)) << table;
        for (int reg = 574; reg <= 577; ++reg) {
            EXPECT_TRUE(lists.value(reg).value(0).contains("not used", Qt::CaseInsensitive)) << table << " " << reg;
            EXPECT_TRUE(lists.value(reg).value(3).contains("fixed", Qt::CaseInsensitive)) << table << " " << reg;
        }
        EXPECT_TRUE(lists.value(453).value(1).contains("bus", Qt::CaseInsensitive)) << table;
        EXPECT_TRUE(lists.value(524).value(0).contains("none", Qt::CaseInsensitive)) << table;
        // The index-form combos show the entry at the position of the raw value: codes 0, 1, 2 ...
        for (int reg : {155, 301, 352, 353, 355, 356, 365, 453, 523, 524, 654}) {
            if (!lists.contains(reg))
                continue;
            const QMap<int, QString> items = lists.value(reg);
            int expect = 0;
            for (auto it = items.begin(); it != items.end(); ++it, ++expect)
                EXPECT_EQ(it.key(), expect) << table << " register " << reg;
        }
    }
    // The 2/3PH page's own combos.
    const auto rst = listsOf(QStringLiteral("TalixPCRst"));
    EXPECT_GE(rst.value(162).size(), 2);
    EXPECT_GE(rst.value(286).size(), 2);
}
