#pragma once
// The toolkit draws texts of its own: the file dialogs ("Look in", "File name", "Save",
// "Cancel"), standard buttons, the context menus of edit boxes. Those come from the system's
// translation catalogues of the toolkit (qtbase_<lang>.qm), loaded for the program's language.
#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

// The catalogue suffix of a language of the tables (1 Italian, 2 English, 3 German); empty for
// English and for the languages without a catalogue of their own (4..6 hold English texts).
QString VKToolkitLanguageCode(int language);

// Installs the toolkit's catalogues for the language in place of any installed before. English
// needs none and gives true. False when a catalogue for the language cannot be loaded (the
// package is missing): the toolkit then speaks English, nothing else changes.
bool VKInstallToolkitTranslation(int language);
// Removes what VKInstallToolkitTranslation installed.
void VKRemoveToolkitTranslation();
// The language of the toolkit's texts installed last (2, English, when none was).
int VKToolkitLanguage();

// The file dialog's Size, Type and Date Modified columns: the toolkit writes them in the system's
// locale ("12 bytes", "plain text document", "16 Dec 2026"), which no catalogue changes. Laid
// over the dialog's file model, this writes them in the program's language: the size and the
// date in that language's forms, the type with the system's description of the file type in that
// language where it has one. In English the toolkit's texts stand.
class VKFileColumnTexts : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit VKFileColumnTexts(int language, QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The description of a file type (a MIME type name) in the language of code ("de"); empty
    // when the system holds none in that language.
    static QString TypeDescription(const QString &mimeType, const QString &code);

private:
    int m_language;
    mutable QHash<QString, QString> m_types;   // file path -> its type's text, as painted once
};
