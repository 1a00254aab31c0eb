#include "TVKListSimplePage.h"

#include "FormTalReport.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "VKDependentDefaults.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKRichText.h"
#include "VKSimplePageHost.h"
#include "VKToolOpeners.h"

namespace {

using P = TVKListSimplePage;

using A = P::Action;
using S = P::Shown;

const P::ItemDef kItems[P::ItemCount] = {
    {P::PLMain1, "PLMain1", "menuTitle2", "Main", A::Header, S::Always, false, 0, 0, 0},
    {P::PLNew, "PLNew", "menu18", "Nuovo", A::New, S::BothStates, false, 0, 0, 0},
    {P::PLOpen, "PLOpen", "menu14", "Apri", A::Open, S::BothStates, false, 0, 0, 0},
    {P::PLClose, "PLClose", "menu20", "Chiudi", A::Close, S::Loaded, false, 0, 0, 0},
    {P::PLSave, "PLSave", "menu15", "Salva", A::Save, S::Loaded, false, 0, 0, 0},
    {P::PLSaveAs, "PLSaveAs", "menu16", "Salva Con Nome", A::SaveAs, S::Loaded, false, 0, 0, 0},
    {P::PLUpload, "PLUpload", "menu12", "Upload", A::Upload, S::BothStates, false, 0, 0, 0},
    {P::PLDownload, "PLDownload", "menu11", "Download", A::Download, S::Loaded, false, 0, 0, 0},
    {P::PLPRint, "PLPRint", "menu13", "Stampa", A::Print, S::Loaded, false, 0, 0, 0},
    {P::PLPrintReport, "PLPrintReport", "menu22", "Stampa Report", A::PrintReport, S::Loaded, false, 0, 0, 0},
    {P::PLMain2, "PLMain2", "menuTitle1", "Header Item", A::Header, S::Loaded, false, 0, 0, 0},
    {P::PLOperator, "PLOperator", "submenu1", "Operatore", A::Group, S::Loaded, false, 0, 1, 99},
    {P::PLSetup, "PLSetup", "submenu2", "setup", A::Group, S::Loaded, false, 0, 100, 149},
    {P::PLConf, "PLConf", "submenu3", "Config", A::Group, S::Loaded, false, 0, 150, 299},
    {P::PLVk, "PLVk", "submenu6", "VK", A::Group, S::Expert, false, 0, 300, 999},
    {P::PLAll, "PLAll", "submenu5", "ALL", A::Group, S::VK, false, 0, 1, 999},
};

const P::Layout kSolvara{kItems, P::ItemCount, false, nullptr};

// Models whose firing type (parameter 18) sets dependent defaults when a recipe is made new.
bool hasFiringDefaults(const QString &model)
{
    return model == QLatin1String("TALIXM") || model == QLatin1String("TALIXM3PH") ||
           model == QLatin1String("TALIXCL");
}

// The commands that make, keep or move a recipe: without the model's parameter table they would
// work on blanks.
bool needsTable(P::Action a)
{
    return a == A::New || a == A::Save || a == A::SaveAs || a == A::Upload || a == A::Download;
}

} // namespace

const TVKListSimplePage::Layout &TVKListSimplePage::SolvaraLayout() { return kSolvara; }

TVKListSimplePage::TVKListSimplePage(TVKRecipesSV3PH &rec, const Layout &layout)
    : TVKSimplePageBase(rec), m_rec(&rec), m_layout(&layout), m_visible(size_t(layout.count), false), m_image(size_t(layout.count), -1)
{
    // Items shown by model follow the model active when the page is made, in both states.
    m_byModel = layout.byModel && layout.byModel();
    for (int i = 0; i < Count(); ++i)
        if (IsGroupAt(i))
            m_image[size_t(i)] = ImageToDo;
    // The page shows the state its recipe is in; entering a state is the navigator's and the
    // commands' business.
    applyState(rec.MenuType == 2);
}

// The page's texts come from its own model's table: the table of the active model is another
// model's while the navigator moves from one model to the next.
QString TVKListSimplePage::Text(const QString &key) const
{
    QString t = m_rec->Lang2 ? m_rec->Lang2->GetString(m_rec->TabSimpleName, key) : QStringLiteral("-");
    if (t == u"-")
        if (TLNGLang2System *main = LNG_MainTable())
            t = main->GetString(m_rec->TabSimpleName, key);
    return t;
}

QString TVKListSimplePage::ItemCaption(int i) const
{
    const ItemDef &d = DefAt(i);
    const QString t = Text(QLatin1String(d.key));
    return t == QLatin1String("-") ? QLatin1String(d.design) : t;
}

QWidget *TVKListSimplePage::list() const
{
    const TVKSimplePageHost &h = VKSimplePageHost();
    return h.listForm(*m_rec);
}

void TVKListSimplePage::setGroupImages(int image)
{
    for (int i = 0; i < Count(); ++i)
        if (IsGroupAt(i))
            m_image[size_t(i)] = image;
}

void TVKListSimplePage::applyState(bool loaded)
{
    const int16_t level = VKMenus.VKMenuLevel;
    const bool expert = level == _ML_EXPERT || level == _ML_VK;
    for (int i = 0; i < Count(); ++i) {
        const ItemDef &d = DefAt(i);
        bool v = false;
        switch (d.shown) {
        case Shown::Always:
        case Shown::BothStates: v = true; break;
        case Shown::Loaded: v = loaded; break;
        case Shown::Expert: v = loaded && expert; break;
        case Shown::VK: v = loaded && level == _ML_VK; break;
        case Shown::ByModel: v = m_byModel; break;
        }
        // The language table decides which items a model offers: an empty text hides the item, a
        // missing one (shown with its design caption) does not.
        if (v && d.captionTest && ItemCaption(i).isEmpty())
            v = false;
        if (v && needsTable(d.action) && !m_rec->HasScaleTable())
            v = false;
        m_visible[size_t(i)] = v;
    }
    m_title = Text(QStringLiteral("menuTitle1"));
}

void TVKListSimplePage::VKInitEmpityTree()
{
    m_rec->MenuType = 1;
    VKMenus.VKClearAll();
    applyState(false);
    changed();
}

void TVKListSimplePage::VKInitTree()
{
    m_rec->MenuType = 2;
    applyState(true);
    changed();
}

QString TVKListSimplePage::Summary() const
{
    // Where the recipe would be summed up, the page says why it offers no recipe commands.
    const QString why = VKNoScaleTableText(m_rec);
    if (!why.isEmpty())
        return QStringLiteral("<FONT color=\"clRed\">") + why + QStringLiteral("</FONT>");
    return m_summary;
}

void TVKListSimplePage::VKSetName(const QString &name)
{
    m_name = name;
    // The summary shown under the name is headed by the recipe's name too: both follow a save
    // under another name.
    if (!m_summary.isEmpty())
        VKPrintSummary();
    changed();
}

void TVKListSimplePage::ItemClick(int i)
{
    if (i < 0 || i >= Count())
        return;
    switch (DefAt(i).action) {
    case Action::New: New(); break;
    case Action::Open: Open(); break;
    case Action::Close: Close(); break;
    case Action::Save: Save(); break;
    case Action::SaveAs: SaveAs(); break;
    case Action::Upload: Upload(); break;
    case Action::Download: Download(); break;
    case Action::Print: Print(); break;
    case Action::PrintReport: PrintReport(); break;
    case Action::FastSettings: FastSettings(); break;
    case Action::Group: SelectGroup(i); break;
    case Action::Header: break;
    }
}

void TVKListSimplePage::New()
{
    activate();
    if (VKRefusedWithoutScaleTable(m_rec))
        return;
    TVKRecipesSV3PH &rec = *m_rec;
    const TVKSimplePageHost &h = VKSimplePageHost();
    // One question: the one about unsaved edits covers replacing the recipe.
    if (!VKAskBeforeNew(rec))
        return;

    VKInitEmpityTree();
    if (QWidget *l = list())
        h.listClose(l);

    rec.VKLoadDefault();
    if (hasFiringDefaults(rec.Model))
        VKSetDefForModify(rec, 18);

    // The model's wizard writes into the recipe as the user goes; Finish and Cancel both lead on.
    if (QObject *wizard = h.findComponent(QStringLiteral("FormWitz_") + rec.Model))
        h.showWizard(wizard);

    if (QWidget *l = list())
        h.listReadLabel(l, 0);
    VKInitTree();
    h.enableClose(true);

    m_note = shownNotes(rec.Notes);
    m_name = rec.Name;
    VKPrintSummary();
    setGroupImages(ImageToDo);
    changed();
}

void TVKListSimplePage::Open()
{
    activate();
    // A cancelled or refused open leaves the page as it was, its group marks too.
    if (!VKSimplePageHost().actOpen(*m_rec))
        return;
    setGroupImages(ImageToDo);
    changed();
}

void TVKListSimplePage::Close()
{
    activate();
    VKSimplePageHost().actClose(*m_rec);
    // A close cancelled, or whose asked-for save did not happen, left the recipe loaded: the page
    // shows it still.
    if (m_rec->MenuType == 2)
        return;
    m_note.clear();
    m_name.clear();
    VKClearSummary();
}

void TVKListSimplePage::Save()
{
    activate();
    if (VKRefusedWithoutScaleTable(m_rec))
        return;
    VKSimplePageHost().actSave(*m_rec);
    VKSetName(m_rec->Name);
}

void TVKListSimplePage::SaveAs()
{
    activate();
    if (VKRefusedWithoutScaleTable(m_rec))
        return;
    VKSimplePageHost().actSaveAs(*m_rec);
    VKSetName(m_rec->Name);
}

void TVKListSimplePage::Upload()
{
    activate();
    if (VKRefusedWithoutScaleTable(m_rec))
        return;
    // The unit's values replace the recipe's: edits not on disk are offered for saving first.
    if (!VKSaveBeforeReplace(*m_rec))
        return;
    const TVKSimplePageHost &h = VKSimplePageHost();
    // No polling thread may talk to the unit while the transfer runs.
    h.setAllOffline();
    if (!h.runUploadDialog())
        return;
    VKInitTree();
    if (QWidget *l = list()) {
        h.listReadLabel(l, 0);
        h.listClose(l);
    }
    VKPrintSummary();
    setGroupImages(ImageToDo);
    changed();
}

void TVKListSimplePage::Download()
{
    activate();
    if (VKRefusedWithoutScaleTable(m_rec))
        return;
    const TVKSimplePageHost &h = VKSimplePageHost();
    h.setAllOffline();
    h.runDownloadDialog();
}

void TVKListSimplePage::Print()
{
    activate();
    VKSimplePageHost().printReport(false);
}

void TVKListSimplePage::PrintReport()
{
    activate();
    VKSimplePageHost().printReport(true);
}

void TVKListSimplePage::FastSettings()
{
    // The wizard works on the active recipe; without an installed opener nothing happens.
    activate();
    VKOpenTool(TVKTool::FastSet);
}

void TVKListSimplePage::SelectGroup(int i)
{
    if (i < 0 || i >= Count() || !IsGroupAt(i))
        return;
    activate();
    const TVKSimplePageHost &h = VKSimplePageHost();
    QWidget *l = list();
    m_shownGroup = i;
    m_summary.clear();
    if (l) {
        if (OnDockList)
            OnDockList(l);
        h.listHideNotUse(l, DefAt(i).start, DefAt(i).end);
    }
    m_image[size_t(i)] = ImageSeen;
    changed();
}

bool TVKListSimplePage::TitleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton)
        return false;
    int16_t target;
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier))
        target = _ML_VK;
    else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        target = _ML_EXPERT;
    else
        return false;
    VKMenus.VKMenuLevel = VKMenus.VKMenuLevel == target ? _ML_NORMAL : target;
    const int16_t level = VKMenus.VKMenuLevel;
    VKInitTree();
    if (VKConfigurator)
        VKConfigurator->InExpertMode = level == _ML_EXPERT || level == _ML_VK;
    const TVKSimplePageHost &h = VKSimplePageHost();
    h.setTabVisible(QStringLiteral("OPExpert") + m_rec->Model, level == _ML_EXPERT || level == _ML_VK);
    h.setTabVisible(QStringLiteral("OPScale") + m_rec->Model, level == _ML_VK);
    return true;
}
