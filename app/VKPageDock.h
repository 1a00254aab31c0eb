#pragma once
// Lazy creation and docking of every model's page forms, and what choosing a model or one of its
// tabs does: the model becomes active (instrument slot, recipe, access levels, recipe commands),
// its Simple page and list form exist once chosen, its wizard once the Simple page asks for it, and its TEST, Expert and Scale pages are
// created on their tab's first choice, docked and recorded in the recipe. TEST pages go off line
// when another page or model is chosen (SetAllOffline) and by the Simple-tab rules of each model.
//
// Every form is created once through the page factory (VKPageDockFactory.h), owned by the main
// window (a child of its tab page, or of the window for wizards and list forms) and never freed
// before exit.
#include "VKNavigator.h"
#include "VKPageDockFactory.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class TVKRecipes;

// What the dock needs of the main window's widgets.
class IVKPageDockHost
{
public:
    virtual ~IVKPageDockHost() = default;
    // The tab page of a model into which its page of that tab is docked; null when none.
    virtual QWidget *TabPage(int model, TVKTab tab) = 0;
    // The window that owns wizards and list forms.
    virtual QWidget *Owner() const = 0;
    // Enables or disables a main-window action by name ("actOpen"); a missing one is skipped.
    virtual void SetActionEnabled(const QString &name, bool enabled) = 0;
};

class TVKPageDock : public QObject
{
    Q_OBJECT
public:
    explicit TVKPageDock(IVKPageDockHost &host, TVKPageFactory &factory = TVKPageFactory::Instance(),
                         QObject *parent = nullptr);
    ~TVKPageDock() override;

    // ---- navigator ----
    // A model item was chosen (SetAllOffline on a page change comes first, the page change after).
    void SelectModel(int model);
    // HOME: no model predicate holds; the recipe commands are disabled; PActiveRec and the
    // instrument slot stay.
    void SelectHome();
    // Message page: the Fieldbus command is disabled; the active model stays.
    void SelectMessage();
    // APPPagerChange: any page but the Message page takes every TEST page off line.
    void PagerChanged(bool toMessagePage);
    // A model's tab became active.
    void TabChanged(int model, TVKTab tab);

    // Stops a running unit search, then GoOffLine on every existing TEST page in model order.
    void SetAllOffline();
    // The same for a reason of the program's: a page that was on line says why it is not.
    void SetAllOffline(const QString &why);
    // VKLanguage of every page that exists (language change).
    void VKLanguageTot();

    // ---- the created pages ----
    QWidget *Page(int model, TVKPageKind kind) const;
    ITestPage *TestPage(int model) const;
    // The new-recipe wizard of that instance name ("FormWitz_TALIXM", any case), made on this
    // first request; null when no model has a wizard of that name or the factory has no class.
    QObject *Wizard(const QString &name);
    // Colour of the pager's pages; TEST, Expert and Scale pages take it when docked.
    static QColor PageColor();

private:
    struct Slot
    {
        QPointer<QWidget> Form;
        TVKPage Page;
    };

    TVKRecipes *recipe(int model) const;
    Slot &slot(int model, TVKPageKind kind) { return m_slots[model][int(kind)]; }
    const Slot &slot(int model, TVKPageKind kind) const { return m_slots[model][int(kind)]; }
    // Creates the page once; the form is named after its instance and hidden. Null when the
    // factory has no class for it.
    Slot *ensure(int model, TVKPageKind kind, QWidget *parent, const QString &instance);
    void dock(QWidget *form, QWidget *tabPage, bool coloured);
    // A page is going away: the recipe no longer points at it.
    void forget(int model, TVKPageKind kind, QWidget *form);
    void ownOffline(int model);

    void openTest(int model);
    void openExpert(int model, bool fromTab);
    void openScale(int model);

    IVKPageDockHost &m_host;
    TVKPageFactory &m_factory;
    Slot m_slots[VKModelPagesCount][TVKPageKindCount];
    // The Simple page variables the recipes' PSimpleMAin point at.
    QWidget *m_simpleVar[VKModelPagesCount] = {};
};

// The main window's dock (null before the main window exists).
extern TVKPageDock *PageDock;
// The main window's SetAllOffline / VKLanguageTot for the rest of the program. Without a main
// window SetAllOffline still stops a running unit search.
void SetAllOffline();
void SetAllOffline(const QString &why);
void VKLanguageTot();
