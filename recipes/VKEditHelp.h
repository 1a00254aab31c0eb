#pragma once
// Behaviour of the scale editor's "Help" page: the model's help file (an INI file of the help
// folder) loaded into a text memo, saved back, and a test render of one parameter's help as the
// parameter list shows it. TFormEditScale shows it; tests drive it without a window.
#include "IUnsavedEdits.h"

#include <QObject>
#include <QString>
#include <functional>

class TVKRecipes;
class TVKValue;

class TVKEditHelp : public QObject, public IUnsavedEdits
{
    Q_OBJECT
public:
    explicit TVKEditHelp(TVKRecipes *rec, QObject *parent = nullptr);
    ~TVKEditHelp() override;

    // The memo's text as the form holds it; without it the edits cannot be saved from outside.
    std::function<QString()> MemoText;
    // The parameter chosen in the Test bar: where a text without sections is saved.
    std::function<int()> SelectedPar;
    // Unsaved edits are those "Save" would write.
    bool HasUnsavedEdits() const override { return m_saveEnabled; }
    QString UnsavedEditsName() const override;
    bool SaveUnsavedEdits() override { return MemoText && Save(MemoText(), SelectedPar ? SelectedPar() : 0); }

    // Kind of text in the memo: 0 none yet, 2 the help file.
    int TipoFileTesto = 0;
    bool SaveEnabled() const { return m_saveEnabled; }
    // The "Test" toolbar is shown once a help file is open.
    bool TestBarVisible() const { return m_testBar; }

    // VKGetIniPath() + HelpFileName.
    QString HelpPath() const;
    // "Open Help": opens the recipe's help file object when it is not open and returns the
    // file's text for the memo (empty for a missing file; Save then creates it). Disables Save.
    QString OpenHelp();
    // Any change of the memo.
    void MemoChanged();
    // The last OpenHelp found no help file (the memo starts empty; Save creates the file).
    bool FileMissing() const { return m_missing; }
    // The last OpenHelp read the file or found none. False: it could not be read (told in red),
    // and the memo and Save stay as they were.
    bool Opened() const { return m_opened; }
    // "Save": writes the memo's text to the help file atomically (in the encoding and line
    // endings it was read with), reloads the recipe's help file object and disables itself.
    // A failure is shown in red, the file stays as it was and Save stays enabled.
    // A text without any [section] is the help of parameter selectedPar: see HelpSectionText.
    bool Save(const QString &text, int selectedPar = 0);
    // Text typed without a [section] put under parameter p's section "Help_" + its number:
    // key=value lines stay as they are, the first other line becomes the topic title T1 and the
    // following ones its rows T1R1, T1R2 ... A text with a section is returned unchanged.
    QString HelpSectionText(const QString &text, int p) const;

    // "Refresh" of the "Test" toolbar for parameter p: the parameter's language text gives the
    // title (first four characters) and the description (the rest). Empty when p is not a
    // parameter of the recipe.
    QString HelpTest(int p) const;
    // The help of parameter numPar as the list shows it, with the name in "Tico_LED", the given
    // number and the pictures of the help folder named by [LNG] lang (no number when missing).
    // The texts are shown as plain text (escaped).
    QString LoadHelp(const QString &numPar, const QString &title, const QString &unit,
                     const QString &description) const;
    // <program>/doc/hlp<[LNG] lang>/
    static QString PictureFolder();

signals:
    void stateChanged();

private:
    void setSaveEnabled(bool on);
    QString build(const TVKValue *par, const QString &numPar, int hex, const QString &title, const QString &unit,
                  const QString &description) const;

    TVKRecipes *m_rec;
    bool m_saveEnabled = false;
    bool m_testBar = false;
    bool m_latin1 = false;
    bool m_crlf = true;
    bool m_missing = false;
    bool m_opened = false;
};
