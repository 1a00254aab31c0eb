// The toolkit's own dialogs speak the program's language: the system's catalogues of the toolkit
// are loaded for the language of the tables at start-up.
#include "VKToolkitTranslation.h"
#include "VKFileDialog.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include "QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// Every caption a user reads in a save dialog of the toolkit (labels, buttons, title), without
// the marks of the shortcut keys.
QStringList SaveDialogTexts()
{
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts{dlg.windowTitle()};
    for (QLabel *l : dlg.findChildren<QLabel *>())
        texts << l->text().remove(QLatin1Char('&'));
    for (QAbstractButton *b : dlg.findChildren<QAbstractButton *>())
        texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

struct Language {
    int language;
    const char *code;
    QStringList expected;   // captions that must be there
    QStringList english;    // captions that must not
};

class ToolkitTranslation : public ::testing::TestWithParam<Language>
{
protected:
    void TearDown() override { VKRemoveToolkitTranslation(); }
};

} // namespace

TEST_P(ToolkitTranslation, FileDialogAndStandardButtonsSpeakTheLanguage)
{
    const Language &l = GetParam();
    EXPECT_EQ(VKToolkitLanguageCode(l.language), QString::fromLatin1(l.code));
    ASSERT_TRUE(VKInstallToolkitTranslation(l.language)) << "qt6-translations-l10n not installed?";
    const QStringList texts = SaveDialogTexts();
    for (const QString &e : l.expected)
        EXPECT_TRUE(texts.contains(e)) << e.toStdString() << " not in " << texts.join(" | ").toStdString();
    for (const QString &e : l.english)
        EXPECT_FALSE(texts.contains(e)) << e.toStdString();
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Close | QDialogButtonBox::Save);
    QStringList buttons;
    for (QAbstractButton *b : box.buttons())
        buttons << b->text().remove(QLatin1Char('&'));
    for (const char *english : {"Cancel", "Close", "Save"})
        EXPECT_FALSE(buttons.contains(QString::fromLatin1(english))) << english;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ToolkitTranslation,
    ::testing::Values(Language{3, "de", {"Suchen in:", "Dateiname:", "Abbrechen", "Speichern unter", "Speichern"},
                               {"Look in:", "File name:", "Cancel", "Save As", "Save"}},
                      Language{1, "it", {"Annulla"}, {"Look in:", "File name:", "Cancel", "Save As"}}),
    [](const ::testing::TestParamInfo<Language> &i) { return std::string(i.param.code); });

// English needs no catalogue; a language switched back drops the one installed before.
TEST(ToolkitTranslationBack, EnglishRemovesTheCatalogueOfAnotherLanguage)
{
    ASSERT_TRUE(VKInstallToolkitTranslation(3));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_TRUE(VKInstallToolkitTranslation(2));
    EXPECT_EQ(VKToolkitLanguageCode(2), QString());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    const QStringList texts = SaveDialogTexts();
    EXPECT_TRUE(texts.contains("Look in:")) << texts.join(" | ").toStdString();
    VKRemoveToolkitTranslation();
}

namespace {

struct ColumnCase {
    int language;
    const char *size;   // of a 10-byte file
    const char *date;   // of 16 December 2024, 14:30
    const char *type;   // of a text file, in the system's descriptions
};

class FileDialogColumns : public ::testing::TestWithParam<ColumnCase>
{
protected:
    void TearDown() override { VKRemoveToolkitTranslation(); }
};

// The Size, Type and Date Modified cells of the file in the program's file dialog, read from its
// detail view once it is up.
QStringList cellsOfFile(const QString &folder, const QString &name)
{
    QStringList cells;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto *view = dlg->findChild<QTreeView *>(QStringLiteral("treeView"));
        QAbstractItemModel *m = view ? view->model() : nullptr;
        const QModelIndex root = view ? view->rootIndex() : QModelIndex();
        for (int r = 0; m && r < m->rowCount(root); ++r) {
            if (m->index(r, 0, root).data().toString() != name)
                continue;
            for (int c = 1; c <= 3; ++c)
                cells << m->index(r, c, root).data().toString();
            dlg->reject();
            return;
        }
    });
    look.start();
    VKFileRequest r;
    r.dir = folder;
    VKAskFile(r);
    return cells;
}

} // namespace

TEST_P(FileDialogColumns, SizeTypeAndDateSpeakTheProgramsLanguage)
{
    const ColumnCase &c = GetParam();
    QTemporaryDir dir;
    QFile f(dir.filePath("notes.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 12, 16), QTime(14, 30)), QFileDevice::FileModificationTime));
    f.close();
    VKInstallToolkitTranslation(c.language);
    const QStringList cells = cellsOfFile(dir.path(), "notes.txt");
    ASSERT_EQ(cells.size(), 3) << "the file's row never showed";
    EXPECT_EQ(cells[0].toStdString(), c.size);
    EXPECT_EQ(cells[2].toStdString(), c.date);
    // The description comes from the system's file types; where it has none in the language, the
    // toolkit's stands.
    if (!VKFileColumnTexts::TypeDescription("text/plain", VKToolkitLanguageCode(c.language)).isEmpty())
        EXPECT_EQ(cells[1].toStdString(), c.type);
    else
        ADD_FAILURE() << "the system holds no description of text files in this language";
}

INSTANTIATE_TEST_SUITE_P(Languages, FileDialogColumns,
                         ::testing::Values(ColumnCase{3, "10 Bytes", "16.12.24 14:30", "Einfaches Textdokument"},
                                           ColumnCase{1, "10 byte", "16/12/24 14:30", "Documento in testo semplice"}),
                         [](const ::testing::TestParamInfo<ColumnCase> &i) {
                             return std::string(i.param.language == 3 ? "German" : "Italian");
                         });
