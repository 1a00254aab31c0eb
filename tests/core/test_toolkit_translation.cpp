// The toolkit's own dialogs speak the program's language: the system's catalogues of the toolkit
// are loaded for the language of the tables at start-up.
#include "VKToolkitTranslation.h"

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
