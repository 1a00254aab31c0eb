#pragma once
// What the list and the guided Simple pages keep alike of their recipe: title, name, note and
// summary as shown, the note's edits going into the recipe, the summary built from the report,
// and the refresh when the page is shown. A page class adds its items and commands.
#include "IVKSimplePageState.h"

#include <QString>
#include <functional>

class TVKRecipes;

// "Name: " before a recipe's name on a Simple page, in the user's language.
QString VKRecipeNameCaption();

class TVKSimplePageBase : public IVKSimplePageState
{
public:
    QString Title() const override { return m_title; }
    // Worded when shown: a page filled before the language was chosen names it in that language.
    QString NameText() const override { return m_name.isNull() ? QString() : VKRecipeNameCaption() + m_name; }
    QString NoteText() const override { return m_note; }
    QString Summary() const override { return m_summary; }

    // The form's side: re-read the state above.
    std::function<void()> OnChanged;

    // Refreshes what is shown from the recipe (read, never written).
    void FormShow() override;
    void VKPrintSummary() override;
    void VKClearSummary() override;
    void VKSetNotes(const QString &notes) override;

    // The user edited the note box (the box takes at most NoteMaxTyped typed characters).
    void NoteChanged(const QString &text) override;
    // A click on the note box: the notes editor; OK copies its text back.
    void NoteClick() override;

protected:
    explicit TVKSimplePageBase(TVKRecipes &rec) : m_recipe(&rec) {}

    // The items and title of the empty (no recipe) or loaded state.
    virtual void applyState(bool loaded) = 0;
    // What of the typed note the recipe keeps.
    virtual QString notesToStore(const QString &text) const { return text; }
    // Code below that reads the active recipe (report, dialogs, main window) must see this page's.
    void activate() const;
    void changed();
    void storeNote(const QString &text);

    // A file name without its folder (either kind of slash).
    static QString fileNamePart(const QString &name);
    // Notes of a new recipe are a run of blanks; the box shows them without trailing blanks, so
    // there is room to type.
    static QString shownNotes(const QString &notes);

    QString m_title;
    QString m_name;
    QString m_note;
    QString m_summary;

private:
    TVKRecipes *m_recipe;
};
