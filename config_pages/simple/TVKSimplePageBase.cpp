/*
 * Holds the title, name, note and summary a Simple page shows, refreshed from its recipe. Every
 * change goes through changed, which lets the form re-read the state. Note edits from the box or
 * the memo editor are written back through storeNote, which marks the recipe changed only when the
 * visible text differs.
 */
#include "TVKSimplePageBase.h"

#include "FormTalReport.h"
#include "TVKRecipes.h"
#include "VKRichText.h"
#include "VKSimplePageHost.h"
#include "VKFuncLang.h"

void TVKSimplePageBase::activate() const
{
    // Makes the switch only when another recipe is active.
    if (PActiveRec != m_recipe)
        VKSetActiveRecipe(m_recipe);
}

void TVKSimplePageBase::changed()
{
    if (OnChanged)
        OnChanged();
}

QString TVKSimplePageBase::fileNamePart(const QString &name)
{
    // lastIndexOf gives -1 when a slash is absent, so max picks the later slash of either kind:
    // "a\\b/c.x" gives "c.x", and "c.x" stays as it is.
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? name : name.mid(slash + 1);
}

QString TVKSimplePageBase::shownNotes(const QString &notes)
{
    int n = notes.size();
    // "abc  \n" gives "abc"; notes of blanks only give an empty string.
    while (n > 0 && notes.at(n - 1).isSpace())
        --n;
    return notes.left(n);
}

void TVKSimplePageBase::FormShow()
{
    // Only what is shown is refreshed: the recipe is read, never written.
    m_name = fileNamePart(m_recipe->Name);
    m_note = shownNotes(m_recipe->Notes);
    // MenuType 2 selects the loaded items; any other value selects the empty ones.
    applyState(m_recipe->MenuType == 2);
    changed();
}

void TVKSimplePageBase::VKPrintSummary()
{
    activate();
    if (!FormTalReport)
        FormTalReport = new TFormTalReport();
    QString html = QStringLiteral("<P bgcolor=\"") + FormTalReport->VKPrintTab.bgTitleColor +
                   QStringLiteral("\"><FONT size=\"12\"><B>") + VKRichText::escape(VKRecipeNameCaption() + m_recipe->Name) +
                   QStringLiteral("</B></FONT></P><BR>");
    FormTalReport->VKRefresh();
    const TVKPrintTab &tab = FormTalReport->VKPrintTab;
    // With an empty report table, the previous summary stays and the form is not told.
    if (tab.Tab.empty())
        return;
    for (const auto &row : tab.Tab)
        html += row->GetHTMLRow();
    m_summary = html;
    changed();
}

void TVKSimplePageBase::VKClearSummary()
{
    m_summary.clear();
    changed();
}

void TVKSimplePageBase::VKSetNotes(const QString &notes)
{
    m_note = shownNotes(notes);
    changed();
}

void TVKSimplePageBase::storeNote(const QString &text)
{
    const QString notes = notesToStore(text);
    // The notes are part of the recipe: an edit of them alone is worth saving too. Trailing
    // blanks are not shown, so they are no edit.
    if (shownNotes(notes) != shownNotes(m_recipe->Notes))
        m_recipe->VKChange(true);
    m_recipe->Notes = notes;
}

void TVKSimplePageBase::NoteChanged(const QString &text)
{
    m_note = text;
    storeNote(text);
}

void TVKSimplePageBase::NoteClick()
{
    QString text = m_note;
    // The editor starts from the shown note, with trailing blanks already trimmed.
    if (VKSimplePageHost().editNotes(text)) {
        m_note = text;
        storeNote(text);
        // Unlike NoteChanged, the box must be refilled here, because the text came from the dialog
        // rather than from typing.
        changed();
    }
}

QString VKRecipeNameCaption()
{
    return LNG_Text(QStringLiteral("MSG"), QStringLiteral("REC_NameCaption"), QStringLiteral("Name")) + QStringLiteral(": ");
}
