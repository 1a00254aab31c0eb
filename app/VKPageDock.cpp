/*
 * Creates each model's page forms on demand through the page factory, keeps them in a per-model,
 * per-kind slot table, and docks them into the host's tab pages. SelectModel makes a model active
 * and builds its Simple page and list form. TabChanged either applies the model's off-line rules
 * or opens its TEST, Expert or Scale page, which is created, docked and recorded in the recipe.
 * Each form's destroyed signal and the destructor both call forget, so recipes never keep a
 * pointer to a freed form. The free functions reach the dock through the global PageDock whenever
 * one exists.
 */
#include "VKPageDock.h"
#include "VKToolOpeners.h"

#include "TFormSecurity.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKHeapTrim.h"

#include <QCoreApplication>
#include <QVBoxLayout>

// Cleared by the destructor only while it still points at that dock, so a newer dock stored here
// is left alone.
TVKPageDock *PageDock = nullptr;

// With no dock there are no TEST pages to take off line, so only a running unit search is
// cancelled.
void SetAllOffline()
{
    if (PageDock)
        PageDock->SetAllOffline();
    else if (PortaSeriale)
        PortaSeriale->VKSetSerialPortSVCancel();
}

void SetAllOffline(const QString &why)
{
    if (PageDock)
        PageDock->SetAllOffline(why);
    else if (PortaSeriale)
        PortaSeriale->VKSetSerialPortSVCancel();
}

void VKLanguageTot()
{
    if (PageDock)
        PageDock->VKLanguageTot();
}

TVKPageDock::TVKPageDock(IVKPageDockHost &host, TVKPageFactory &factory, QObject *parent)
    : QObject(parent), m_host(host), m_factory(factory)
{
}

TVKPageDock::~TVKPageDock()
{
    if (PageDock == this)
        PageDock = nullptr;
    // The recipes outlive the main window's pages: they must not keep pointing at them.
    for (int m = 0; m < VKModelPagesCount; ++m)
        for (int k = 0; k < TVKPageKindCount; ++k)
            if (m_slots[m][k].Form)
                forget(m, TVKPageKind(k), m_slots[m][k].Form);
}

// Clears every recipe field equal to this form. For Simple pages PSimpleMAin points at
// m_simpleVar[model], not at the form. The variable is therefore cleared first, even when there is
// no recipe, and PSimpleMAin is detached only when it points at that variable.
void TVKPageDock::forget(int model, TVKPageKind kind, QWidget *form)
{
    if (kind == TVKPageKind::Simple && m_simpleVar[model] == form)
        m_simpleVar[model] = nullptr;
    TVKRecipes *rec = VKConfigurator ? VKConfigurator->Recipe(model) : nullptr;
    if (!rec)
        return;
    // A PSimpleMAin that the page set to its own record is not touched here.
    if (kind == TVKPageKind::Simple && rec->PSimpleMAin == &m_simpleVar[model])
        rec->PSimpleMAin = nullptr;
    if (rec->PTest == form)
        rec->PTest = nullptr;
    if (rec->PExpert == form)
        rec->PExpert = nullptr;
    if (rec->PSimpleList == form)
        rec->PSimpleList = nullptr;
}

QColor TVKPageDock::PageColor()
{
    return QColor(0xF2, 0xF5, 0xF9);
}

TVKRecipes *TVKPageDock::recipe(int model) const
{
    TVKRecipes *r = VKConfigurator ? VKConfigurator->Recipe(model) : nullptr;
    // Pages (the wizard before the model is active) read the recipe as they are built.
    if (r)
        r->VKEnsureTables();
    return r;
}

// slot() does no bounds check, so an out-of-range model must be stopped here.
QWidget *TVKPageDock::Page(int model, TVKPageKind kind) const
{
    if (model < 0 || model >= VKModelPagesCount)
        return nullptr;
    return slot(model, kind).Form;
}

ITestPage *TVKPageDock::TestPage(int model) const
{
    if (model < 0 || model >= VKModelPagesCount)
        return nullptr;
    const Slot &s = slot(model, TVKPageKind::Test);
    // Form is a QPointer, so once the form is destroyed this returns null even though Page.Test
    // still holds its pointer.
    return s.Form ? s.Page.Test : nullptr;
}

TVKPageDock::Slot *TVKPageDock::ensure(int model, TVKPageKind kind, QWidget *parent, const QString &instance)
{
    Slot &s = slot(model, kind);
    // An existing form is reused, so each page is made once while it lives. After it is destroyed,
    // the QPointer is null and the next call builds a new one.
    if (s.Form)
        return &s;
    const TVKModelPages &m = VKModelPagesAt(model);
    // The maker is looked up by model key and kind. A pair nobody registered gives an empty maker,
    // and no page.
    const TVKPageMaker make = m_factory.Maker(QString::fromLatin1(m.Key), kind);
    if (!make)
        return nullptr;
    TVKPageContext ctx;
    ctx.Model = &m;
    ctx.Recipe = recipe(model);
    ctx.InstanceName = instance;
    ctx.Parent = parent;
    TVKPage page = make(ctx);
    if (!page.Form)
        return nullptr;
    // The form stays hidden until dock() shows it in its tab.
    page.Form->setObjectName(instance);
    page.Form->hide();
    QWidget *form = page.Form;
    // The form pointer is captured by value because the slot's QPointer is already null when
    // destroyed fires, and forget needs the address to match recipe fields.
    connect(form, &QObject::destroyed, this, [this, model, kind, form] { forget(model, kind, form); });
    s.Form = page.Form;
    s.Page = std::move(page);
    VKTrimHeapSoon();
    return &s;
}

// Models are searched in order with a case-insensitive name match. The first match decides: if its
// factory has no wizard, null is returned without looking at later models. The wizard is parented
// to the owner window, not to a tab page.
QObject *TVKPageDock::Wizard(const QString &name)
{
    for (int model = 0; model < VKModelPagesCount; ++model) {
        const TVKModelPages &m = VKModelPagesAt(model);
        if (m.Wizard && name.compare(QLatin1String(m.Wizard), Qt::CaseInsensitive) == 0) {
            const Slot *s = ensure(model, TVKPageKind::Wizard, m_host.Owner(), QString::fromLatin1(m.Wizard));
            return s ? s->Form.data() : nullptr;
        }
    }
    return nullptr;
}

// Can be repeated on a docked form: the layout is reused, the form is not re-parented or added
// twice, and it is only shown again.
void TVKPageDock::dock(QWidget *form, QWidget *tabPage, bool coloured)
{
    if (!form || !tabPage)
        return;
    // autoFillBackground is what makes the Window colour of the palette actually paint behind the
    // form.
    if (coloured) {
        QPalette pal = form->palette();
        pal.setColor(QPalette::Window, PageColor());
        form->setPalette(pal);
        form->setAutoFillBackground(true);
    }
    auto *lay = qobject_cast<QVBoxLayout *>(tabPage->layout());
    if (!lay) {
        lay = new QVBoxLayout(tabPage);
        lay->setContentsMargins(1, 1, 0, 0);
        lay->setSpacing(0);
    }
    if (form->parentWidget() != tabPage)
        form->setParent(tabPage);
    if (lay->indexOf(form) < 0)
        lay->addWidget(form);
    form->show();
}

// ---- navigator ----------------------------------------------------------------------------------

void TVKPageDock::PagerChanged(bool toMessagePage)
{
    // Switching to the Message page leaves TEST pages as they are; any other page takes them all
    // off line.
    if (!toMessagePage)
        SetAllOffline();
}

void TVKPageDock::SelectHome()
{
    // "HOME" replaces the model key that SelectModel puts here.
    VKActiveRecipe = QStringLiteral("HOME");
    for (const char *a : {"actOpen", "actClose", "actSave", "actSaveAs", "actDownLoad", "actUpLoad"})
        m_host.SetActionEnabled(QString::fromLatin1(a), false);
}

void TVKPageDock::SelectMessage()
{
    m_host.SetActionEnabled(QStringLiteral("actGatrel"), false);
}

void TVKPageDock::SelectModel(int model)
{
    // An out-of-range model is ignored entirely: no action, recipe or page changes.
    if (model < 0 || model >= VKModelPagesCount)
        return;
    const TVKModelPages &m = VKModelPagesAt(model);
    const QString key = QString::fromLatin1(m.Key);
    TVKRecipes *rec = recipe(model);

    // 1. The fieldbus gateway settings exist for the PN units only.
    m_host.SetActionEnabled(QStringLiteral("actGatrel"), key == u"TALIXPN" || key == u"TALIXPN2");

    // 2. The new-recipe wizard is made when the Simple page first asks for it by name (Wizard):
    // most selections never reach New, and a wizard holds about a megabyte of controls.

    // 3. Active instrument, model and recipe; the access level is the recipe's.
    if (PortaSeriale)
        PortaSeriale->ActiveStrumIndex = uint16_t(model);
    // Without a recipe, the active recipe and the language model table are cleared, so nothing of
    // the previously chosen model stays active.
    if (rec) {
        VKSetActiveRecipe(rec);
    } else {
        PActiveRec = nullptr;
        LNG_SetModelTable(nullptr, 0);
    }
    // Holds the model key, for example "VK47".
    VKActiveRecipe = key;
    // The access level is keyed by model key and the recipe's TabTestName, which is an empty
    // string when the model has no recipe.
    VKFormSecurity().BuiltInLevels().SetActive(key, rec ? rec->TabTestName : QString());
    // A tool window showing another model's unit goes with that model's page.
    VKToolsModelTakesOver(key);

    // 4. Recipe commands.
    const bool vk = key == u"VK47" || key == u"VK64";
    // Open is always enabled for a model; Close needs a recipe whose MenuType is not 1.
    m_host.SetActionEnabled(QStringLiteral("actOpen"), true);
    m_host.SetActionEnabled(QStringLiteral("actClose"), rec && rec->MenuType != 1);
    // A model whose parameter table is missing has no recipe to keep; its page says why.
    const bool table = VKNoScaleTableText(rec).isEmpty();
    // table is true only when VKNoScaleTableText gives an empty text, that is, when there is no
    // missing-table message.
    m_host.SetActionEnabled(QStringLiteral("actSave"), table);
    m_host.SetActionEnabled(QStringLiteral("actSaveAs"), table);
    // Download and Upload are enabled for VK47 and VK64 only.
    m_host.SetActionEnabled(QStringLiteral("actDownLoad"), vk);
    m_host.SetActionEnabled(QStringLiteral("actUpLoad"), vk);

    // 5. The Simple page, empty until a recipe is opened.
    if (!slot(model, TVKPageKind::Simple).Form) {
        // A null tab page still lets the form be created, but dock() then returns without docking
        // it.
        QWidget *tab = m_host.TabPage(model, TVKTab::Simple);
        if (Slot *s = ensure(model, TVKPageKind::Simple, tab, QString::fromLatin1(m.SimpleInstance))) {
            m_simpleVar[model] = s->Form;
            // A page that records itself in the recipe keeps its own record.
            if (rec && !(rec->PSimpleMAin && *rec->PSimpleMAin == s->Form))
                rec->PSimpleMAin = &m_simpleVar[model];
            if (s->Page.InitEmpty)
                s->Page.InitEmpty();
            // Unlike TEST, Expert and Scale pages, the Simple page keeps its own background
            // colour.
            dock(s->Form, tab, false);
        }
    }

    // 6. The parameter list form of the table-driven models.
    if (m.ListForm) {
        // Runs on every selection of a list-form model, before the list form is looked at.
        AssegnaRicetta();
        // The list form is made only while PSimpleList is null. forget clears it when the form is
        // destroyed, so the next selection builds a new one.
        if (rec && !rec->PSimpleList) {
            if (Slot *s = ensure(model, TVKPageKind::List, m_host.Owner(), QString::fromLatin1(m.ListForm)))
                rec->PSimpleList = s->Form;
        }
    }

    // 7. The VK58E models show their own Expert page as soon as they are chosen.
    if (key == u"VK58E2PH" || key == u"VK58E3PH")
        openExpert(model, false);
}

// ---- tabs ---------------------------------------------------------------------------------------

void TVKPageDock::ownOffline(int model)
{
    if (ITestPage *p = TestPage(model))
        p->GoOffLine();
}

void TVKPageDock::TabChanged(int model, TVKTab tab)
{
    if (model < 0 || model >= VKModelPagesCount)
        return;
    const TVKModelPages &m = VKModelPagesAt(model);
    // With AllEveryTab, every tab change takes all pages off line. On the Simple tab this model's
    // page then also gets GoOffLine a second time.
    if (m.SimpleOffline == TVKSimpleOffline::AllEveryTab)
        SetAllOffline();
    switch (tab) {
    case TVKTab::Simple:
        switch (m.SimpleOffline) {
        case TVKSimpleOffline::All: SetAllOffline(); break;
        case TVKSimpleOffline::AllAndOwn:
            SetAllOffline();
            ownOffline(model);
            break;
        case TVKSimpleOffline::OwnOnly:
        case TVKSimpleOffline::AllEveryTab: ownOffline(model); break;
        }
        break;
    case TVKTab::Test: openTest(model); break;
    case TVKTab::Expert: openExpert(model, true); break;
    case TVKTab::Scale: openScale(model); break;
    }
}

void TVKPageDock::openTest(int model)
{
    const TVKModelPages &m = VKModelPagesAt(model);
    QWidget *tab = m_host.TabPage(model, TVKTab::Test);
    Slot *s = ensure(model, TVKPageKind::Test, tab, QString::fromLatin1(m.TestInstance));
    if (!s)
        return;
    TVKRecipes *rec = recipe(model);
    dock(s->Form, tab, true);
    // Language runs only when both the model row asks for it and the page provides it.
    if (m.TestLanguage && s->Page.Language)
        s->Page.Language();
    if (m.ToolPanels && s->Page.ToolPanels) {
        const Slot &simple = slot(model, TVKPageKind::Simple);
        // Tool panels are shown when the Simple page's MenuLevel is above 0. A missing Simple page
        // or callback counts as level 0, which hides them.
        const int level = simple.Form && simple.Page.MenuLevel ? simple.Page.MenuLevel() : 0;
        s->Page.ToolPanels(level > 0);
    }
    // The page lays itself out for the unit type the tab stands for, whatever a loaded recipe held.
    if (m.Preset36 >= 0 && s->Page.Test) {
        if (TVKValue *type = rec ? rec->Par(36) : nullptr)
            type->SetBinVal(uint16_t(m.Preset36));
        s->Page.Test->CheckModel(-1);
    }
    if (m.AddressPreset && s->Page.SetAddress) {
        // Model 0 reads the "47_" keys and every other model the "64_" keys. For example it checks
        // INSTRUM/64_Enab and then reads 64_Add, with 1 as the default.
        const QString k = model == 0 ? QStringLiteral("47_") : QStringLiteral("64_");
        if (VKGetIniBool("INSTRUM", k + "Enab"))
            s->Page.SetAddress(OPT_ReadInteger("INSTRUM", k + "Add", 1));
    }
    s->Form->show();
    // Only models whose Index is 7 or more record the TEST form in their recipe.
    if (m.Index >= 7 && rec)
        rec->PTest = s->Form;
    if (m.FocusOnLine && s->Page.Test) {
        s->Page.Test->FocusOnLine();
        s->Form->update();
    }
}

void TVKPageDock::openExpert(int model, bool fromTab)
{
    const TVKModelPages &m = VKModelPagesAt(model);
    QWidget *tab = m_host.TabPage(model, TVKTab::Expert);
    Slot *s = ensure(model, TVKPageKind::Expert, tab, QString::fromLatin1(m.ExpertInstance));
    if (!s)
        return;
    dock(s->Form, tab, true);
    // When called from SelectModel, the page is only docked: it neither goes on line nor is
    // recorded in the recipe.
    if (!fromTab)
        return;
    if (m.ExpertOnLine && s->Page.GoOnLine)
        s->Page.GoOnLine();
    if (m.ExpertRecorded)
        if (TVKRecipes *rec = recipe(model))
            rec->PExpert = s->Form;
}

void TVKPageDock::openScale(int model)
{
    const TVKModelPages &m = VKModelPagesAt(model);
    // Lets the tab's "Loading..." be painted while the editor builds its large table.
    if (m.ScalePumpsMessages)
        QCoreApplication::processEvents();
    QWidget *tab = m_host.TabPage(model, TVKTab::Scale);
    Slot *s = ensure(model, TVKPageKind::Scale, tab, QString::fromLatin1(m.ScaleInstance));
    if (s)
        dock(s->Form, tab, true);
    if (m.ScalePumpsMessages)
        QCoreApplication::processEvents();
}

// ---- every page ---------------------------------------------------------------------------------

void TVKPageDock::SetAllOffline()
{
    // The search is cancelled before any page is taken off line.
    if (PortaSeriale)
        PortaSeriale->VKSetSerialPortSVCancel();
    for (int m = 0; m < VKModelPagesCount; ++m)
        if (ITestPage *p = TestPage(m))
            p->GoOffLine();
}

void TVKPageDock::SetAllOffline(const QString &why)
{
    if (PortaSeriale)
        PortaSeriale->VKSetSerialPortSVCancel();
    for (int m = 0; m < VKModelPagesCount; ++m) {
        if (ITestPage *p = TestPage(m)) {
            // Pages that are on line are given the reason; the others still get a plain GoOffLine.
            if (p->IsOnLine())
                p->TakeOffLine(why);
            else
                p->GoOffLine();
        }
    }
}

void TVKPageDock::VKLanguageTot()
{
    for (int m = 0; m < VKModelPagesCount; ++m)
        for (int k = 0; k < TVKPageKindCount; ++k) {
            const Slot &s = m_slots[m][k];
            if (!s.Form)
                continue;
            // A TEST page uses its ITestPage language method, and its Language callback is then
            // not called.
            if (s.Page.Test)
                s.Page.Test->VKLanguage();
            else if (s.Page.Language)
                s.Page.Language();
        }
}
