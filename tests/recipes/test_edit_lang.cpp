// The scale editor's language page: loading the model's or the main table, the grid's editing
// rules, saving into the right file, and the exchange files (CSV of the data tool, spreadsheet).
#include "TFormEditScale.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "TVKRecipes.h"
#include "VKEditLang.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "XlsxBook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Builds a record with only the first two text columns filled, Ln[0] and Ln[1], which the exchange
// files head Txt_ita and Txt_eng; the other four stay default. The value is cut to uint16_t, so
// callers pass small numbers.
TLNGRecord row(const QString &section, const QString &key, const QString &type, int value, const QString &ita,
               const QString &eng)
{
    TLNGRecord r;
    r.Section = section;
    r.Key = key;
    r.Tpy = type;
    r.Value = uint16_t(value);
    r.Ln[0] = ita;
    r.Ln[1] = eng;
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so byte comparisons of files that
    // should stay untouched compare whole contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a table without the file's padding.
QVector<TLNGRecord> trimmedRows(const QVector<TLNGRecord> &rows)
{
    QVector<TLNGRecord> out;
    // The loop copies each record, so the caller's rows are left as they are; Value and the
    // remaining fields pass through unchanged.
    for (TLNGRecord r : rows) {
        r.Section = r.Section.trimmed();
        r.Key = r.Key.trimmed();
        r.Tpy = r.Tpy.trimmed();
        for (QString &t : r.Ln)
            t = t.trimmed();
        out << r;
    }
    return out;
}

QVector<TLNGRecord> fileRows(const QString &path)
{
    // A fresh table reads the file back, so the check sees what was written to disk and not the
    // editor's in-memory table. EXPECT rather than ASSERT because gtest's ASSERT cannot be used in
    // a function that returns a value.
    TLNGLang2System t("x");
    QString error;
    EXPECT_TRUE(t.LoadFile(path, &error)) << error.toStdString();
    // Only the first rowCount() entries of Rows are taken, and they are trimmed so they compare
    // equal to rows built with row().
    return trimmedRows(t.Rows.mid(0, t.rowCount()));
}

// The members are built in declaration order, so ed is constructed from rec and main before SetUp
// runs, and so before either file exists or rec.Lang2 is set.
class LangEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // VKApplicationPath is global, and the editor's file dialogs open in its doc/ folder
        // (dir.path() + "/doc/" in the requests), so it is pointed at the temporary folder and
        // restored in TearDown.
        savedPath = VKApplicationPath;
        VKApplicationPath = dir.path() + "/";
        QDir().mkpath(dir.filePath("doc"));
        // Every message is recorded; an Ok-only message is answered Ok, and any question gets
        // questionAnswer, so a test sets that member before an import that may ask.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            return m.kind == VKbtOk ? VKResOk : questionAnswer;
        });
        rec.Model = "TEST";
        rec.TabName = "TEST_1";
        // Four rows with three keys: 004 appears twice as item values 0 and 1, and 007 is a
        // txt_004 row. LoadLanguage's 4 and the "lacks N of the keys" counts later follow from
        // these rows.
        modelRows = {row("TEST_1", "000", "txt", 0, "P000Ritardo", "P000Delay"),
                     row("TEST_1", "004", "item", 0, "Spento", "Off"),
                     row("TEST_1", "004", "item", 1, "Acceso", "On"),
                     row("TEST_1", "007", "txt_004", 1, "Variante", "Variant")};
        rec.Lang2 = std::make_unique<TLNGLang2System>("TEST_1");
        rec.Lang2->SetRows(modelRows);
        QString error;
        // ASSERT here ends the test at once if the model file cannot be written, since every test
        // reads it back.
        ASSERT_TRUE(rec.Lang2->SaveFile(modelFile(), &error)) << error.toStdString();
        mainRows = {row("MSG", "SYS_Exit", "txt", 0, "Uscire?", "Exit?"),
                    row("MENU", "FileOpen", "txt", 0, "Apri", "Open"),
                    row("MENU", "FileSave", "txt", 0, "Salva", "Save")};
        main.SetRows(mainRows);
        ASSERT_TRUE(main.SaveFile(mainFile(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        // Both responders capture this fixture, so they are cleared before it is destroyed and
        // before the next test installs its own.
        TVKMsg::setResponder(nullptr);
        VKSetFileResponder(nullptr);
        VKApplicationPath = savedPath;
    }

    QString modelFile() const { return dir.filePath("doc/LNG_TEST_1.lng"); }
    QString mainFile() const { return dir.filePath("doc/LNG_MAIN.lng"); }
    // Answers every file dialog with path (empty: cancelled) and records the requests.
    void answerFiles(const QString &path)
    {
        // The list is cleared here, so requests[0] is always the first dialog opened after this
        // call; several dialogs with one call accumulate.
        requests.clear();
        // path is captured by value, so one answer serves every dialog until the next call.
        VKSetFileResponder([this, path](const VKFileRequest &r) {
            requests << r;
            return VKFileAnswer{path, QString()};
        });
    }
    // A spreadsheet with the grid's header and the given rows, in a sheet of that name.
    QString sheetFile(const QString &name, const QString &sheet, const QVector<QVector<QVariant>> &rows)
    {
        Xlsx::Sheet s;
        s.name = sheet;
        // The header fills row 0 and data starts at row 1, so messages count the header as row 1:
        // the first data row is "row 2", as the refusal cases expect.
        for (int c = 0; c < LNG_CsvHeader.size(); ++c)
            s.setCell(0, c, LNG_CsvHeader[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                s.setCell(r + 1, c, rows[r][c]);
        QString error;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(Xlsx::write(path, {s}, &error)) << error.toStdString();
        return path;
    }
    // A snapshot of both flags, Save Language, the grid's row count and the trimmed contents of
    // both tables; refused imports must leave all of it equal.
    struct State
    {
        bool instrument, main, save;
        int rows;
        QVector<TLNGRecord> model, mainTable;
    };
    State state() const
    {
        // ed is mutable, which is what lets this const method call the editor's members.
        return {ed.InstrumentLang, ed.MainLang, ed.SaveLanguageEnabled(), ed.Model()->rowCount(),
                trimmedRows(rec.Lang2->Rows.mid(0, rec.Lang2->rowCount())), trimmedRows(main.Rows.mid(0, main.rowCount()))};
    }
    void expectSame(const State &a, const State &b)
    {
        // Field by field so a failure names the part that changed.
        EXPECT_EQ(a.instrument, b.instrument);
        EXPECT_EQ(a.main, b.main);
        EXPECT_EQ(a.save, b.save);
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_EQ(a.model, b.model);
        EXPECT_EQ(a.mainTable, b.mainTable);
    }

    QTemporaryDir dir;
    QString savedPath;
    TVKRecipesSV3PH rec;
    TLNGLang2System main{"MAIN"};
    QVector<TLNGRecord> modelRows, mainRows;
    QVector<VKMsgShown> shown;
    int questionAnswer = VKResYes;   // the user's answer to a question
    QVector<VKFileRequest> requests;
    mutable TVKEditLang ed{&rec, &main};
};

} // namespace

TEST_F(LangEditTest, SavingWritesOnlyTheTableTheGridHoldsAndKeepsItsRowCount)
{
    // A new editor holds neither table, and Save Language stays off until a table is loaded and
    // changed.
    EXPECT_FALSE(ed.InstrumentLang);
    EXPECT_FALSE(ed.MainLang);
    EXPECT_FALSE(ed.SaveLanguageEnabled());

    const QByteArray modelBefore = readAll(modelFile());
    // LoadMainLanguage returns the number of rows read, 3 for the fixture's main table.
    EXPECT_EQ(ed.LoadMainLanguage(), 3);
    EXPECT_TRUE(ed.MainLang);
    EXPECT_FALSE(ed.InstrumentLang);
    EXPECT_TRUE(ed.SaveLanguageEnabled());
    EXPECT_EQ(ed.FileCaption(), " File:LNG_MAIN");
    ASSERT_EQ(ed.Model()->rowCount(), 3);
    EXPECT_EQ(ed.Model()->CellText(1, TVKLangTabModel::ColKey), "FileOpen");
    // Header column 5 is the English text, the column ColLn1 + 1 used in the edit just below.
    EXPECT_EQ(ed.Model()->headerData(5, Qt::Horizontal).toString(), "Txt_eng");

    ASSERT_TRUE(ed.Model()->setData(ed.Model()->index(1, TVKLangTabModel::ColLn1 + 1), "Open..."));
    ASSERT_TRUE(ed.SaveLanguage());
    // A successful save turns Save Language off again.
    EXPECT_FALSE(ed.SaveLanguageEnabled());
    QVector<TLNGRecord> expected = mainRows;
    expected[1].Ln[1] = "Open...";
    EXPECT_EQ(fileRows(mainFile()), expected) << "exactly the grid's rows, no extra row";
    // The saved text went into the in-memory main table, but lookups still use the first text
    // column; ChangeLang(2) moves them to Ln[1], where "Open..." now reads back.
    EXPECT_EQ(main.GetString("MENU", "FileOpen"), "Apri");
    main.ChangeLang(2);
    EXPECT_EQ(main.GetString("MENU", "FileOpen"), "Open...") << "the program's texts change at once";
    EXPECT_EQ(readAll(modelFile()), modelBefore);

    // The model's table the same way; the main file stays as just saved.
    const QByteArray mainBefore = readAll(mainFile());
    // Loading the model's table switches the grid over, clearing MainLang; the save below must
    // then go to LNG_TEST_1 and leave the main file's bytes as they were.
    EXPECT_EQ(ed.LoadLanguage(), 4);
    EXPECT_TRUE(ed.InstrumentLang);
    EXPECT_FALSE(ed.MainLang);
    EXPECT_EQ(ed.FileCaption(), " File:LNG_TEST_1");
    ASSERT_TRUE(ed.Model()->setData(ed.Model()->index(0, TVKLangTabModel::ColLn1), "P000Attesa"));
    EXPECT_TRUE(ed.SaveLanguageEnabled());
    ASSERT_TRUE(ed.SaveLanguage());
    QVector<TLNGRecord> expectedModel = modelRows;
    expectedModel[0].Ln[0] = "P000Attesa";
    EXPECT_EQ(fileRows(modelFile()), expectedModel);
    EXPECT_EQ(readAll(mainFile()), mainBefore);
}

TEST_F(LangEditTest, ValueCellOnlyForItemAndVariantRows)
{
    struct Case
    {
        const char *type;
        int stored;
        const char *shown;
        bool editable;
    };
    // The value cell shows and accepts a value only for item (leading blanks ignored) and for any
    // txt_ type, even a bare "txt_". For txt and label the cell is blank, read-only and refuses
    // setData.
    const Case cases[] = {
        {"txt", 7, "", false},  {"item", 3, "3", true},  {" item", 3, "3", true},
        {"txt_042", 1, "1", true}, {"txt_", 2, "2", true}, {"label", 9, "", false},
    };
    QVector<TLNGRecord> rows;
    for (const Case &c : cases)
        rows << row("S", "K", c.type, c.stored, "i", "e");
    ed.Model()->SetRecords(rows);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(cases[r].type);
        const QModelIndex v = ed.Model()->index(r, TVKLangTabModel::ColValue);
        EXPECT_EQ(v.data().toString(), cases[r].shown);
        EXPECT_EQ(bool(ed.Model()->flags(v) & Qt::ItemIsEditable), cases[r].editable);
        EXPECT_EQ(ed.Model()->setData(v, "12"), cases[r].editable);
        // Column ColLn1 + 5, the last of the six text columns, stays editable whatever the type.
        EXPECT_TRUE(ed.Model()->flags(ed.Model()->index(r, TVKLangTabModel::ColLn1 + 5)) & Qt::ItemIsEditable);
    }
    // The spin's range.
    const QModelIndex item = ed.Model()->index(1, TVKLangTabModel::ColValue);
    // The value accepts 0 to 4096 inclusive; 4097 and -1 are refused and the cell keeps 4096.
    EXPECT_TRUE(ed.Model()->setData(item, "4096"));
    EXPECT_FALSE(ed.Model()->setData(item, "4097"));
    EXPECT_FALSE(ed.Model()->setData(item, "-1"));
    EXPECT_EQ(item.data().toString(), "4096");
    EXPECT_TRUE(ed.SaveLanguageEnabled()) << "any change enables Save Language";

    // A row that becomes an item shows its value; a value cell that is not shown is stored as 0.
    ASSERT_TRUE(ed.Model()->setData(ed.Model()->index(0, TVKLangTabModel::ColType), "item"));
    EXPECT_EQ(ed.Model()->index(0, TVKLangTabModel::ColValue).data().toString(), "7");
    EXPECT_EQ(ed.Model()->GridRecords()[5].Value, 0);

    // Hints.
    ed.Model()->SetRecords({row("S", "K", "item", 10, "Acceso", "On <fast>")});
    EXPECT_EQ(ed.Model()->index(0, TVKLangTabModel::ColValue).data(Qt::ToolTipRole).toString(),
              "<B>On &lt;fast&gt;: <br></B>10(Dec) <br> 000A(Hex)<br>");
    EXPECT_EQ(ed.Model()->index(0, TVKLangTabModel::ColType).data(Qt::ToolTipRole).toString(),
              "txt = simple text <br>txt_xx = text with dependace of xx Value <br>item = Description for \"Sw\" item");
}

TEST_F(LangEditTest, InsertDeleteSearchAndClipboard)
{
    // Load then save so Save Language is known to be off, and any later change shows up in it.
    ed.LoadLanguage();
    ed.SaveLanguage();
    EXPECT_FALSE(ed.SaveLanguageEnabled());
    // Insert(1) puts a blank row before row 1, pushing 004/Off to row 2. Delete(0) then removes
    // row 000, and Delete(9) is out of range and returns false.
    ed.Insert(1);
    EXPECT_TRUE(ed.SaveLanguageEnabled());
    ASSERT_EQ(ed.Model()->rowCount(), 5);
    EXPECT_EQ(ed.Model()->CellText(1, TVKLangTabModel::ColSection), "");
    EXPECT_EQ(ed.Model()->CellText(2, TVKLangTabModel::ColLn1 + 1), "Off");
    EXPECT_TRUE(ed.Delete(0));
    EXPECT_FALSE(ed.Delete(9));
    ASSERT_EQ(ed.Model()->rowCount(), 4);
    ASSERT_TRUE(ed.SaveLanguage());
    // Saved order: the blank inserted row first, then 004 item 0 exactly as in the fixture.
    const QVector<TLNGRecord> saved = fileRows(modelFile());
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[0].Section, "");
    EXPECT_EQ(saved[1], modelRows[1]);

    // Find next: row by row from the current cell, round once, ignoring case.
    TVKLangTabModel *m = ed.Model();
    // Grid now: blank row, 004 Spento/Off, 004 Acceso/On, 007 Variante/Variant. From (1,4) the
    // first "on" is "On" at (2,5). Starting at that cell, the search runs through rows 3, 0 and 1
    // and finds it again only last, so the starting cell counts as the final place checked.
    EXPECT_EQ(m->FindNext("on", 1, 4), m->index(2, TVKLangTabModel::ColLn1 + 1));
    EXPECT_EQ(m->FindNext("on", 2, TVKLangTabModel::ColLn1 + 1), m->index(2, TVKLangTabModel::ColLn1 + 1))
        << "wraps round to the only match";
    // (-1,-1) starts before the first cell; "Variante" in the Ln1 column is met before "Variant"
    // in the next, and case is ignored.
    EXPECT_EQ(m->FindNext("VARIANT", -1, -1), m->index(3, TVKLangTabModel::ColLn1));
    EXPECT_FALSE(m->FindNext("nowhere", 0, 0).isValid());

    // Copy a block, paste it two rows down: the value of a txt row is not taken.
    EXPECT_EQ(m->CopyText(1, 2, 2, 5), "item\t0\tSpento\tOff\nitem\t1\tAcceso\tOn");
    // Only row 3 lies in the grid, so the second line is dropped. The 3 counts the cells taken:
    // the type and both texts, not the value, since the pasted type makes it a txt row.
    EXPECT_EQ(m->PasteText(3, 2, "txt\t5\tUno\tOne\nextra\trow"), 3) << "rows past the grid are dropped";
    EXPECT_EQ(m->CellText(3, TVKLangTabModel::ColType), "txt");
    EXPECT_EQ(m->CellText(3, TVKLangTabModel::ColValue), "");
    EXPECT_EQ(m->CellText(3, TVKLangTabModel::ColLn1 + 1), "One");
}

TEST_F(LangEditTest, ACsvOfTheDataToolReadsBackIntoTheSameRows)
{
    const QString csv = dir.filePath("main.csv");
    QProcess tool;
    // The data tool from the build tree converts the main file to CSV. Each run gets up to 20
    // seconds, and a nonzero exit prints the tool's stderr.
    tool.start(QStringLiteral(AMPORA_BUILD_DIR "/ampora-datatool"), {"lng2csv", mainFile(), "-o", csv});
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    answerFiles(csv);
    // The CSV import always fills the model's table and switches the grid to it, even though these
    // rows came from the main file; the table changes in memory only, so Save Language turns on.
    ASSERT_TRUE(ed.actImportCsv());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, VKFileRequest::Open);
    EXPECT_EQ(requests[0].caption, "Import file");
    EXPECT_EQ(requests[0].dir, dir.path() + "/doc/");
    EXPECT_EQ(requests[0].defaultSuffix, "CSV");
    EXPECT_EQ(trimmedRows(rec.Lang2->Rows.mid(0, rec.Lang2->rowCount())), mainRows)
        << "the CSV goes into the model's table";
    EXPECT_TRUE(ed.InstrumentLang);
    EXPECT_FALSE(ed.MainLang);
    EXPECT_TRUE(ed.SaveLanguageEnabled());

    // And the editor's own CSV export is what the data tool builds the table from.
    const QString out = dir.filePath("out.csv");
    answerFiles(out);
    // Reloading from disk drops the imported rows. Exporting and converting back must then give a
    // file byte for byte equal to the model file.
    ed.LoadLanguage();
    ASSERT_TRUE(ed.actCsvExport());
    EXPECT_EQ(requests[0].caption, "Save a CSV file");
    EXPECT_EQ(requests[0].mode, VKFileRequest::Save);
    const QString lng = dir.filePath("back.lng");
    tool.start(QStringLiteral(AMPORA_BUILD_DIR "/ampora-datatool"), {"csv2lng", out, "-o", lng});
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(readAll(lng), readAll(modelFile()));
}

TEST_F(LangEditTest, SpreadsheetExportThenImportGivesTheSameRows)
{
    const QString xlsx = dir.filePath("model.xlsx");
    answerFiles(xlsx);
    ed.LoadLanguage();
    // The spreadsheet gets one sheet named after the loaded table, with the same header as the
    // CSV.
    ASSERT_TRUE(ed.actXlsExport());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Open a Multi XLS file");
    EXPECT_EQ(requests[0].dir, dir.path() + "/doc/");
    QStringList names;
    QString error;
    ASSERT_TRUE(Xlsx::sheetNames(xlsx, &names, &error));
    EXPECT_EQ(names, QStringList{"TEST_1"});
    Xlsx::Sheet s;
    ASSERT_TRUE(Xlsx::readSheet(xlsx, "TEST_1", &s, &error));
    EXPECT_EQ(s.cell(0, 3).toString(), "Value");
    // Row 3 is the third data row, 004 item 1; its value is stored as a number, and the txt row's
    // value cell is left empty.
    EXPECT_EQ(s.cell(3, 5).toString(), "On");
    EXPECT_EQ(s.cell(3, 3).toDouble(), 1.0);
    EXPECT_FALSE(s.cell(1, 3).isValid()) << "a txt row has no value";

    // After a deletion and an edit, importing the exported sheet restores both the grid and the
    // model's table to the four original rows.
    ed.Delete(0);
    ed.Model()->setData(ed.Model()->index(0, TVKLangTabModel::ColLn1), "changed");
    ASSERT_TRUE(ed.actImportInstrXls());
    EXPECT_EQ(trimmedRows(ed.Model()->GridRecords()), modelRows);
    EXPECT_EQ(trimmedRows(rec.Lang2->Rows.mid(0, rec.Lang2->rowCount())), modelRows);

    // The main table exports under its own name, so it imports back as the main table.
    const QString mainXlsx = dir.filePath("main.xlsx");
    ed.LoadMainLanguage();
    // ExportXls takes the path directly, without a dialog; the sheet is named MAIN, which is what
    // the main import looks for.
    ASSERT_TRUE(ed.ExportXls(mainXlsx));
    ASSERT_TRUE(Xlsx::sheetNames(mainXlsx, &names, &error));
    EXPECT_EQ(names, QStringList{"MAIN"});
}

TEST_F(LangEditTest, CancelledAndRefusedImportsChangeNothing)
{
    ed.LoadMainLanguage();
    // Saving turns Save Language off, so the snapshot records it off and any import that changed
    // something would show.
    ed.SaveLanguage();   // Save Language off, the grid holding the main table
    const State before = state();

    // An empty answer means the dialog was cancelled: all three imports return false, show nothing
    // and change nothing.
    answerFiles(QString());
    EXPECT_FALSE(ed.actImportInstrXls());
    EXPECT_FALSE(ed.actImportMainXls());
    EXPECT_FALSE(ed.actImportCsv());
    expectSame(state(), before);
    EXPECT_TRUE(shown.isEmpty());

    struct Refused
    {
        QString file;
        bool main;     // Import Main XLS
        bool csv;
        QString says;  // part of the message
    };
    QFile bad(dir.filePath("bad.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n"
              "MSG,A,txt,,a,a,,,,\nMSG,B,label,,b,b,,,,\n");
    bad.close();
    const QString longText(129, QChar('x'));
    // Each file breaks one rule: an unknown type in the CSV, a 129-character text, a value of
    // 70000 (above the 4096 the grid accepts), a row without a key, a sheet name other than the
    // one the import wants (TEST_1 for the model, MAIN for the main table).
    const QList<Refused> refused = {
        {dir.filePath("bad.csv"), false, true, "bad.csv:3: unknown type"},
        {sheetFile("long.xlsx", "TEST_1", {{"S", "K", "txt", QVariant(), "ok"}, {"S", "K2", "txt", QVariant(), longText}}),
         false, false, "row 3: Txt_ita is 129 characters long"},
        {sheetFile("value.xlsx", "TEST_1", {{"S", "K", "item", 70000.0, "a"}}), false, false, "row 2: value"},
        {sheetFile("nokey.xlsx", "MAIN", {{"S", QVariant(), "txt", QVariant(), "a"}}), true, false, "row 2: empty key"},
        {sheetFile("header.xlsx", "MAIN", {}), false, false, "TEST_1"},   // no sheet of the model's table
        {sheetFile("onlymodel.xlsx", "TEST_1", {{"S", "K", "txt", QVariant(), "a"}}), true, false, "MAIN"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.file.toStdString());
        shown.clear();
        answerFiles(r.file);
        // csv takes precedence over main when the import is chosen.
        const bool ok = r.csv ? ed.actImportCsv() : r.main ? ed.actImportMainXls() : ed.actImportInstrXls();
        EXPECT_FALSE(ok);
        ASSERT_EQ(shown.size(), 1);
        // Every refusal is one alarm-coloured message naming the file and the fault; the fault is
        // checked HTML-escaped, as it appears in the message text.
        EXPECT_EQ(shown[0].colour, VKclAlarm);
        EXPECT_TRUE(shown[0].text.contains(QFileInfo(r.file).fileName())) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(r.says.toHtmlEscaped())) << shown[0].text.toStdString();
        expectSame(state(), before);
    }
}

// In the German program the editor's file dialogs and the refusal of a broken import speak German:
// the import's fault, worded by the reader in English, is told in German with its line.
TEST_F(LangEditTest, FileDialogsAndARefusedImportAreInTheLanguageOfTheTables)
{
    TLNGLang2System german("MAIN");
    // The real main table from the build's doc folder is used; ChangeLang(3) selects its third
    // text column, German.
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), nullptr));
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    // The guard restores the default table even when an ASSERT ends the test early, so later tests
    // see the English texts.
    const auto reset = qScopeGuard([] { LNG_SetMainTable(nullptr); });

    // One cancelled answer serves all three dialogs, and requests gathers them in call order.
    answerFiles(QString());
    ed.actCsvExport();
    ed.actXlsExport();
    ed.actImportInstrXls();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].caption.toStdString(), "CSV-Datei speichern");
    EXPECT_EQ(requests[1].caption.toStdString(), "Excel-Datei mit mehreren Blättern");
    EXPECT_EQ(requests[1].filter.toStdString(), "Tabellenkalkulation (*.xlsx)");
    EXPECT_EQ(requests[2].caption.toStdString(), "Excel-Datei mit mehreren Blättern");

    QFile bad(dir.filePath("open.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n"
              "MSG,A,txt,,\"a,a,,,,\n");
    bad.close();
    shown.clear();
    answerFiles(bad.fileName());
    EXPECT_FALSE(ed.actImportCsv());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption.toStdString(), "Datei importieren");
    ASSERT_EQ(shown.size(), 1);
    // The message is exactly the file name, the line and the translated fault, with nothing added.
    EXPECT_EQ(shown[0].text.toStdString(), (bad.fileName() + ":2: Feld in Anführungszeichen wird nie geschlossen").toStdString());
}

TEST_F(LangEditTest, ImportMainThenSaveWritesTheMainTableOnly)
{
    // Load and save the model first, so the Save Language that turns on after the import can only
    // come from the import.
    ed.LoadLanguage();
    ed.SaveLanguage();
    const QByteArray modelBefore = readAll(modelFile());
    const QString xlsx = sheetFile("newmain.xlsx", "MAIN",
                                   {{"MSG", "SYS_Exit", "txt", QVariant(), "Esci?", "Quit?"},
                                    {"MENU", "List", "item", 2.0, "Due", "Two"}});
    answerFiles(xlsx);
    ASSERT_TRUE(ed.actImportMainXls());
    EXPECT_TRUE(ed.MainLang);
    EXPECT_FALSE(ed.InstrumentLang);
    EXPECT_TRUE(ed.SaveLanguageEnabled());
    const QVector<TLNGRecord> imported = {row("MSG", "SYS_Exit", "txt", 0, "Esci?", "Quit?"),
                                          row("MENU", "List", "item", 2, "Due", "Two")};
    // The main import replaces the in-memory main table at once and switches the grid to it; the
    // save then writes LNG_MAIN only.
    EXPECT_EQ(trimmedRows(main.Rows.mid(0, main.rowCount())), imported) << "the main table changes at once";
    ASSERT_TRUE(ed.SaveLanguage());
    EXPECT_EQ(fileRows(mainFile()), imported);
    EXPECT_EQ(readAll(modelFile()), modelBefore);
}

TEST_F(LangEditTest, AMissingFileCanBeCreatedAnUnreadableOneIsNeverOverwritten)
{
    QFile::remove(modelFile());
    // A missing file returns 0 rows and shows "Not Found", yet the grid is set to the model's
    // table, so rows can be added and saved to create the file.
    EXPECT_EQ(ed.LoadLanguage(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("Not Found"));
    EXPECT_EQ(ed.Model()->rowCount(), 0);
    EXPECT_TRUE(ed.InstrumentLang);
    ed.Insert(0);
    // A full row pasted from column 0; its empty value cell is stored as 0 for a txt row.
    ed.Model()->PasteText(0, 0, "NEW\t001\ttxt\t\tnuovo\tnew");
    ASSERT_TRUE(ed.SaveLanguage());
    EXPECT_EQ(fileRows(modelFile()), QVector<TLNGRecord>{row("NEW", "001", "txt", 0, "nuovo", "new")});

    // A main file cut below one record cannot be read: nothing may be saved over it.
    QFile f(mainFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, 'x'));
    f.close();
    shown.clear();
    // An unreadable file clears both flags and the grid, which leaves Save Language off. Even
    // after an Insert, SaveLanguage refuses, so the 100 bytes stay exactly as they were.
    EXPECT_EQ(ed.LoadMainLanguage(), 0);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(ed.Model()->rowCount(), 0);
    EXPECT_FALSE(ed.MainLang);
    EXPECT_FALSE(ed.InstrumentLang);
    EXPECT_FALSE(ed.SaveLanguageEnabled());
    ed.Insert(0);
    EXPECT_FALSE(ed.SaveLanguage());
    EXPECT_EQ(readAll(mainFile()), QByteArray(100, 'x'));
}

TEST_F(LangEditTest, PageCommandsAndGrid)
{
    rec.MaxNumPar = 0;
    // The scale gets a single parameter, enough for TFormEditScale to be built.
    rec.SizeParams(1);
    rec.Par(0)->VKInit("000", 5, 0, 10, 0, 10, "s", 0, false, true, 1, true);
    TFormEditScale form(&rec);
    EXPECT_FALSE(form.actSaveLanguage->isEnabled());
    EXPECT_FALSE(form.actSaveMainLanguage->isEnabled());
    EXPECT_EQ(form.actImpInstrXls->text(), "Import Instr.  XLS File");
    EXPECT_EQ(form.actImpMainXls->text(), "Import Main XLS FIle");
    EXPECT_EQ(form.actLangDelete->text(), "Delette");
    // Ten columns: section, key, type, value and six texts.
    EXPECT_EQ(form.SGLanguage->model()->columnCount(), 10);

    // Loading the model's table turns on only Save Language; Save Main Language stays off.
    form.actLoadLanguage->trigger();
    EXPECT_TRUE(form.actSaveLanguage->isEnabled());
    EXPECT_FALSE(form.actSaveMainLanguage->isEnabled());
    EXPECT_EQ(form.lblLanguageFile->text(), " File:LNG_TEST_1");
    EXPECT_EQ(form.SGLanguage->model()->rowCount(), 4);

    // Enter moves to the next cell, also after an entry; the entry is stored.
    form.OPagerScale->setCurrentWidget(form.OPLanguage);
    // The form must be shown for key events and for the search footer's visibility to be real.
    form.show();
    QTableView *grid = form.SGLanguage;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, TVKLangTabModel::ColLn1 + 5));
    // Return on the last column wraps to column 0 of the next row.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    const QModelIndex cell = grid->model()->index(1, TVKLangTabModel::ColLn1 + 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *line = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    line->setText("Spento");
    QTest::keyClick(line, Qt::Key_Return);
    // Without processing events the editor's text would not yet be in the model when it is
    // checked.
    QApplication::processEvents();   // the delegate commits from the event loop
    EXPECT_EQ(grid->model()->index(1, TVKLangTabModel::ColLn1 + 1).data().toString(), "Spento");
    // Return after an entry also moves on, here to the next column of the same row.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, TVKLangTabModel::ColLn1 + 2));

    // Clipboard keys.
    grid->setCurrentIndex(grid->model()->index(2, TVKLangTabModel::ColLn1 + 1));
    // With a single current cell, Ctrl+C copies just that cell's text, and Ctrl+V writes it into
    // the current cell.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "On");
    grid->setCurrentIndex(grid->model()->index(0, TVKLangTabModel::ColLn1 + 2));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->index(0, TVKLangTabModel::ColLn1 + 2).data().toString(), "On");

    // Find shows the search footer.
    EXPECT_FALSE(form.pnlLangSearch->isVisible());
    // Find toggles the footer: a second trigger hides it again.
    form.actLangFind->trigger();
    EXPECT_TRUE(form.pnlLangSearch->isVisible());
    form.actLangFind->trigger();
    EXPECT_FALSE(form.pnlLangSearch->isVisible());

    // Saving from the page writes the edited "Spento" and turns the action off.
    form.actSaveLanguage->trigger();
    EXPECT_FALSE(form.actSaveLanguage->isEnabled());
    EXPECT_EQ(fileRows(modelFile())[1].Ln[1], "Spento");
}

TEST(EditLangVK, BothTextPagesExistForTheVK47AndVK64)
{
    TVKRecipesVK47 vk47;
    TVKRecipesVK64 vk64;
    // Both recipe kinds open on the text page with the language tab visible, both editors present
    // and Save disabled.
    for (TVKRecipes *r : {static_cast<TVKRecipes *>(&vk47), static_cast<TVKRecipes *>(&vk64)}) {
        TFormEditScale form(r);
        EXPECT_EQ(form.OPagerScale->currentWidget(), form.OPText);
        EXPECT_TRUE(form.OPagerScale->isTabVisible(form.OPagerScale->indexOf(form.OPLanguage)));
        EXPECT_NE(form.MemoTag, nullptr);
        EXPECT_NE(form.SGLanguage, nullptr);
        EXPECT_FALSE(form.actLangSave->isEnabled());
        EXPECT_TRUE(form.TBHelpText->isHidden());
    }
}

// No import empties or shortens a table in silence, by any of the three imports: a file with no
// rows is refused in red, naming it; one that lacks keys the table holds says how many before
// anything changes, and replaces the table only when the user answers Yes.
TEST_F(LangEditTest, AnImportThatEmptiesOrShortensTheTableIsRefusedOrAsked)
{
    // Load and save once so that the files and both flags start known.
    ed.LoadLanguage();
    ed.SaveLanguage();
    QFile csv(dir.filePath("header.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n");
    csv.close();
    QFile shortCsv(dir.filePath("short.csv"));
    ASSERT_TRUE(shortCsv.open(QIODevice::WriteOnly));
    shortCsv.write("Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n"
                   "TEST_1,000,txt,,P000Ritardo,P000Delay,,,,\n"
                   "TEST_1,004,item,0,Spento,Off,,,,\n");
    shortCsv.close();
    enum Import { Csv, InstrXls, MainXls };
    struct Case {
        Import how;
        QString file;
        int missing;   // 0: the file has no rows
    };
    const QList<Case> cases = {
        {Csv, dir.filePath("header.csv"), 0},
        {InstrXls, sheetFile("empty.xlsx", "TEST_1", {}), 0},
        {MainXls, sheetFile("emptymain.xlsx", "MAIN", {}), 0},
        // 004 item 1 and 007 of the model's table are not in the file.
        {Csv, dir.filePath("short.csv"), 2},
        {InstrXls, sheetFile("short.xlsx", "TEST_1", {{"TEST_1", "000", "txt", QVariant(), "a"}, {"test_1", "004", "item", 1.0, "b"}}), 2},
        // Of the main table, MENU FileSave is not in the file (the lookups ignore the case).
        {MainXls, sheetFile("shortmain.xlsx", "MAIN", {{"MSG", "SYS_Exit", "txt", QVariant(), "a"}, {"menu", "fileopen", "txt", QVariant(), "b"}}), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Each case is tried answered No, then Yes. Reloading and saving first undoes the previous
        // Yes, since a replaced table lives only in memory.
        for (const int answer : {VKResNo, VKResYes}) {
            ed.LoadLanguage();
            ed.SaveLanguage();
            const State before = state();
            questionAnswer = answer;
            shown.clear();
            answerFiles(c.file);
            const bool ok = c.how == Csv ? ed.actImportCsv() : c.how == MainXls ? ed.actImportMainXls() : ed.actImportInstrXls();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].text.contains(c.file)) << shown[0].text.toStdString();
            // An empty file asks nothing: one red refusal naming the file, so the Yes pass is
            // skipped.
            if (c.missing == 0) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(shown[0].colour, VKclAlarm);
                EXPECT_TRUE(shown[0].text.contains("no rows")) << shown[0].text.toStdString();
                expectSame(state(), before);
                break;
            }
            EXPECT_EQ(shown[0].kind, VKbtYesNo);
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("lacks %1 of the keys").arg(c.missing)))
                << shown[0].text.toStdString();
            EXPECT_EQ(ok, answer == VKResYes);
            if (answer == VKResNo) {
                expectSame(state(), before);
            } else {
                // Answered Yes, the grid and the target table both hold just the file's two rows.
                EXPECT_EQ(ed.Model()->rowCount(), 2);
                EXPECT_EQ((c.how == MainXls ? main.rowCount() : rec.Lang2->rowCount()), 2);
            }
        }
    }
    // A file that holds every key the table holds replaces it without a question.
    questionAnswer = VKResNo;
    shown.clear();
    // The model table is reset to the fixture's four rows, so every one of its keys is in the
    // five-row sheet below.
    rec.Lang2->SetRows(modelRows);
    answerFiles(sheetFile("all.xlsx", "TEST_1",
                          {{"TEST_1", "000", "txt", QVariant(), "x"}, {"TEST_1", "004", "item", 0.0, "y"},
                           {"TEST_1", "004", "item", 1.0, "z"}, {"TEST_1", "007", "txt_004", 1.0, "w"},
                           {"TEST_1", "008", "txt", QVariant(), "new"}}));
    // With nothing lacking, the import goes through even though questionAnswer is No, because no
    // question is asked.
    EXPECT_TRUE(ed.actImportInstrXls());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(rec.Lang2->rowCount(), 5);
}

// A CSV the editor exported, cut after every byte: each cut is refused in red naming the file, or,
// cut at the end of a row, says how many of the table's keys it lacks before anything changes;
// answered No, the table stays. Whole, it imports without a word.
TEST_F(LangEditTest, ACsvCutAfterAnyByteIsRefusedOrSaysWhatItLacks)
{
    ed.LoadLanguage();
    const QString exported = dir.filePath("whole.csv");
    // ExportCsv writes without a dialog; five newlines are the header and four rows, each line
    // ending in one.
    ASSERT_TRUE(ed.ExportCsv(exported));
    const QByteArray whole = readAll(exported);
    ASSERT_EQ(whole.count('\n'), 5) << "the header and the four rows";
    ed.SaveLanguage();
    questionAnswer = VKResNo;
    const State before = state();
    const QString cut = dir.filePath("cut.csv");
    // Every prefix length from 0 to the whole file, n included.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        const QByteArray piece = whole.left(n);
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(piece);
        f.close();
        shown.clear();
        // ImportCsv takes the path directly, without a dialog.
        const bool ok = ed.ImportCsv(cut);
        if (n == whole.size()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(trimmedRows(rec.Lang2->Rows.mid(0, rec.Lang2->rowCount())), modelRows);
            continue;
        }
        EXPECT_FALSE(ok);
        expectSame(state(), before);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(cut)) << shown[0].text.toStdString();
        // Newlines minus the header line give the number of complete data rows in the piece.
        const int rows = int(piece.count('\n')) - 1;
        // Only a piece ending exactly after a data row asks, lacking 4 minus its rows. Anything
        // else (empty, header only, or a last line without its newline, even one with every field)
        // must be a red refusal.
        if (piece.endsWith('\n') && rows > 0) {
            EXPECT_EQ(shown[0].kind, VKbtYesNo);
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("lacks %1 of the keys").arg(4 - rows)))
                << shown[0].text.toStdString();
        } else {
            EXPECT_EQ(shown[0].kind, VKbtOk);
            EXPECT_EQ(shown[0].colour, VKclAlarm);
        }
    }
}

// In the German program the grid's heads are German; the files keep the format's heads.
TEST_F(LangEditTest, TheGridsHeadsAreInTheLanguageOfTheTables)
{
    TLNGLang2System german(QStringLiteral("MAIN"));
    QString error;
    ASSERT_TRUE(german.LoadFile(QStringLiteral(AMPORA_BUILD_DIR "/doc/LNG_MAIN.lng"), &error)) << error.toStdString();
    // German is the third text column of the build's main table.
    german.ChangeLang(3);
    LNG_SetMainTable(&german);
    // The destructor restores the default main table however the test ends.
    struct Reset {
        ~Reset() { LNG_SetMainTable(nullptr); }
    } reset;
    QStringList heads;
    // The heads are read before any table is loaded, so they come from the main table's texts
    // alone.
    for (int c = 0; c < 4; ++c)
        heads << ed.Model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, QStringList({"Abschnitt", QString::fromUtf8("Schlüssel"), "Typ", "Wert"}));
    ed.LoadLanguage();
    const QString out = dir.filePath("de.csv");
    ASSERT_TRUE(ed.ExportCsv(out));
    // The CSV keeps the format's English header whatever language the grid shows.
    EXPECT_TRUE(readAll(out).startsWith("Section,Key,Type,Value,Txt_ita,Txt_eng,Txt_ger,Txt_ln4,Txt_ln5,Txt_ln6\n"));
}
