/*
 * Holds the state and commands of the guided Simple page; the two constant models supply every
 * difference between VK47 and VK64. Captions, pictures and visibility are computed from the model
 * and the recipe's MenuType, with applyState setting visibility. Most commands call activate, then
 * often NascondiPannelli to free a docked topic, and then hand the real work to VKSimplePageHost.
 * Afterwards they refresh the summary and call changed, which the form turns into a redraw.
 * Docking goes SelectTopic, then NascondiPannelli, then OnDockTopic, then it records m_docked and
 * marks the topic's picture as opened.
 */
#include "TVKGuidedSimplePage.h"

#include "FormTalReport.h"
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TVKRecipes.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKRichText.h"

#include <QRegularExpression>
#include "VKSimplePageHost.h"
#include "VKUtils.h"

using G = TVKGuidedSimplePage;

// The eighth key is empty: with topicCount 7, TopicOf(PLItem8) = 8 > 7, so applyState never shows
// that item.
const TVKGuidedModel G::VK47 = {
    7,
    {"menuTitle2", "menu15", "menu11", "menu17", "menu12", "menu13", "menu9", "menu8", "menu10", "menuTitle1",
     "menu1", "menu2", "menu3", "menu4", "menu5", "menu6", "menu7", ""},
    {"File", "New", "Open", "Close", "Save", "Save As", "Upload", "Download", "Print", "Recipe"},
    {-1, 14, 9, 2, 10, 15, 12, 13, 7, 16},
    true,
    false,
    false,
    "OPScaleVK47",
    false,
};

// VK64 has eight topics and keeps the note's whole text. It frees the dialogs with the topics,
// keeps the read dialog and shows the revision.
const TVKGuidedModel G::VK64 = {
    8,
    {"menuTitle2", "menu16", "menu12", "menu18", "menu13", "menu14", "menu10", "menu9", "menu11", "menuTitle1",
     "menu1", "menu2", "menu3", "menu4", "menu5", "menu6", "menu7", "menu8"},
    {"File", "New", "Open", "Close", "Save", "Save As", "Upload", "Download", "Print", "Recipe"},
    {-1, 14, 9, 2, 10, 15, 12, 13, 7, 16},
    false,
    true,
    true,
    "OPScaleVK64",
    true,
};

namespace {

QString firstLine(const QString &text)
{
    // Cuts at the first CR or LF, so "ab\r\ncd" gives "ab"; text with no break is returned whole.
    const int nl = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return nl < 0 ? text : text.left(nl);
}

} // namespace

TVKGuidedSimplePage::TVKGuidedSimplePage(TVKRecipes &rec, const TVKGuidedModel &model)
    : TVKSimplePageBase(rec), m_rec(&rec), m_model(&model)
{
    // Every topic starts with the not-opened picture.
    m_topicImage.fill(ImageToDo);
    // The page shows the state its recipe is in; entering a state is the commands' business.
    applyState(rec.MenuType == 2);
}

int TVKGuidedSimplePage::ItemImage(Item i) const
{
    // Topic pictures are indexed from 0, so PLItem3 reads m_topicImage[2].
    if (IsTopic(i))
        return m_topicImage[TopicOf(i) - 1];
    return m_model->images[i];
}

QString TVKGuidedSimplePage::ItemCaption(Item i) const
{
    const QString t = LNG_GetString(m_rec->TabSimpleName, QLatin1String(m_model->keys[i]));
    // An empty text or "-" counts as no translation.
    if (t != QLatin1String("-") && !t.isEmpty())
        return t;
    // Untranslated topics show their number (PLItem3 shows "3"); other items show the design
    // caption, whose 10 entries cover only the non-topic items.
    return IsTopic(i) ? QString::number(TopicOf(i)) : QLatin1String(m_model->design[i]);
}

QString TVKGuidedSimplePage::VersionText() const
{
    if (!m_model->showRevision)
        return QString();
    // For example, ActiveRev "B" gives "Rev: B (P121)".
    return QStringLiteral("Rev: ") + m_rec->ActiveRev + QStringLiteral(" (P121)");
}

void TVKGuidedSimplePage::applyState(bool loaded)
{
    for (int i = 0; i < ItemCount; ++i) {
        const auto id = static_cast<Item>(i);
        // VK47 loaded: every item except PLItem8 is visible. Not loaded: every item is hidden
        // until the next line.
        m_visible[i] = loaded && (!IsTopic(id) || TopicOf(id) <= m_model->topicCount);
    }
    // These four show in every state, because they work without a recipe; PLMain2 stays hidden
    // while nothing is loaded.
    m_visible[PLMain1] = m_visible[PLNew] = m_visible[PLOpen] = m_visible[PLUpload] = true;
    m_title = LNG_GetString(m_rec->TabSimpleName, QStringLiteral("menuTitle1"));
}

void TVKGuidedSimplePage::VKInitEmpityTree()
{
    // MenuType 1 marks the empty tree; the form and SelectTopic treat anything but 2 as not
    // loaded.
    m_rec->MenuType = 1;
    applyState(false);
    changed();
}

void TVKGuidedSimplePage::VKInitTree()
{
    // Without an active recipe name, MenuType is left as it was, yet the tree is still shown as
    // loaded.
    if (!VKActiveRecipe.isEmpty())
        m_rec->MenuType = 2;
    m_topicImage.fill(ImageToDo);
    applyState(true);
    changed();
}

void TVKGuidedSimplePage::NascondiPannelli()
{
    // Only VK64 frees the read and send dialogs here.
    if (m_model->freeDialogsWithTopics) {
        VKFreeForm(FormSimpleDownLoad);
        VKFreeForm(FormSimpleUpLoad);
    }
    // With nothing docked, the summary is not reprinted.
    if (m_docked == 0)
        return;
    if (OnFreeTopic)
        OnFreeTopic();
    m_docked = 0;
    // The summary under the freed page shows the edits made on it.
    VKPrintSummary();
    changed();
}

void TVKGuidedSimplePage::VKSetName(const QString &name)
{
    m_name = fileNamePart(name);
    changed();
}

void TVKGuidedSimplePage::ItemClick(Item i)
{
    switch (i) {
    // Headers fall into default, and since they are not topics nothing happens.
    case PLNew: New(); break;
    case PLOpen: Open(); break;
    case PLClose: Close(); break;
    case PLSave: Save(); break;
    case PLSaveAs: SaveAs(); break;
    case PLUpload: Upload(); break;
    case PLDownload: Download(); break;
    case PLPRint: Print(); break;
    default:
        if (IsTopic(i))
            SelectTopic(TopicOf(i));
        break;
    }
}

void TVKGuidedSimplePage::New()
{
    activate();
    NascondiPannelli();
    TVKRecipes &rec = *m_rec;
    // One question: the one about unsaved edits covers replacing the recipe.
    if (!VKAskBeforeNew(rec))
        return;
    rec.VKLoadDefault();
    VKInitTree();
    VKSimplePageHost().enableClose(true);
    m_note = shownNotes(rec.Notes);
    m_name = rec.Name;
    VKPrintSummary();
    changed();
}

void TVKGuidedSimplePage::Open()
{
    activate();
    NascondiPannelli();
    VKSimplePageHost().actOpen(*m_rec);
}

void TVKGuidedSimplePage::Close()
{
    activate();
    NascondiPannelli();
    VKSimplePageHost().actClose(*m_rec);
    // Cancelled, or the asked-for save did not happen: the recipe is still on the page.
    if (m_rec->MenuType == 2)
        return;
    m_note.clear();
    m_name.clear();
    VKClearSummary();
}

void TVKGuidedSimplePage::Save()
{
    activate();
    VKSimplePageHost().actSave(*m_rec);
    // There is no NascondiPannelli here, so a docked topic stays open while the summary under it
    // is reprinted.
    m_name = fileNamePart(m_rec->Name);
    VKPrintSummary();
    changed();
}

void TVKGuidedSimplePage::SaveAs()
{
    activate();
    VKSimplePageHost().actSaveAs(*m_rec);
    FormShow();
    VKPrintSummary();
}

void TVKGuidedSimplePage::Upload()
{
    activate();
    // The unit's values replace the recipe's: edits not on disk are offered for saving first.
    if (!VKSaveBeforeReplace(*m_rec))
        return;
    const TVKSimplePageHost &h = VKSimplePageHost();
    // VK47 frees the panels before the dialog and frees the dialog whatever the result. VK64 keeps
    // the dialog unless the read ended with OK, then rebuilds the tree and summary.
    if (!m_model->keepUploadDialog)
        NascondiPannelli();
    // No polling thread may talk to the unit while the read runs.
    h.setAllOffline();
    const bool ok = h.runSimpleUploadDialog();
    if (!m_model->keepUploadDialog) {
        // The read itself has refreshed tree and summary through the uploaded hook.
        VKFreeForm(FormSimpleUpLoad);
        return;
    }
    if (!ok)
        return;
    VKInitTree();
    NascondiPannelli();
    VKPrintSummary();
    VKFreeForm(FormSimpleUpLoad);
}

void TVKGuidedSimplePage::Download()
{
    activate();
    const TVKSimplePageHost &h = VKSimplePageHost();
    // Sending refreshes neither the tree nor the summary.
    h.setAllOffline();
    h.runSimpleDownloadDialog();
}

void TVKGuidedSimplePage::Print()
{
    activate();
    VKSimplePageHost().printReport(false);
}

void TVKGuidedSimplePage::SelectTopic(int topic)
{
    // Out-of-range numbers (topic 8 on VK47) and an unloaded recipe dock nothing.
    if (topic < 1 || topic > m_model->topicCount || m_rec->MenuType != 2)
        return;
    activate();
    // The page that was docked is gone before the next one exists.
    NascondiPannelli();
    if (OnDockTopic)
        OnDockTopic(topic);
    m_docked = topic;
    // The picture stays at seen until VKInitTree resets all topics.
    m_topicImage[topic - 1] = ImageSeen;
    changed();
}

QString TVKGuidedSimplePage::notesToStore(const QString &text) const
{
    return m_model->noteFirstLine ? firstLine(text) : text;
}

bool TVKGuidedSimplePage::TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton)
        return false;
    // The modifiers must match exactly, so Ctrl+Shift+Alt does not toggle.
    if (modifiers != (Qt::ControlModifier | Qt::ShiftModifier) && modifiers != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    VKMenuLevel = VKMenuLevel == 1 ? 0 : 1;
    // The model's scale tab is shown only at level 1.
    VKSimplePageHost().setTabVisible(QLatin1String(m_model->scaleTab), VKMenuLevel == 1);
    return true;
}
