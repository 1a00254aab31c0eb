/*
 * Keeps the page factory: a singleton map from a model key and page kind to a maker function,
 * filled once from the model table plus a fixed list of TEST page classes. Each maker takes a
 * TVKPageContext and returns a TVKPage. The table-driven Simple and list makers need an SV3PH
 * recipe and otherwise return an empty page, which the dock treats as no page. VKSetToolPanels
 * adds or removes the Expert and Demo panels of a slide-panel container.
 */
#include "VKPageDockFactory.h"

#include "TFormSVSelectModel3.h"
#include "TVKRecipes.h"

// Simple pages
#include "TFormSV3PHSimpleMain.h"
#include "TFormTalixPCSimpleMain.h"
#include "TFormVK47SimpleMain.h"
#include "TFormVK64SimpleMain.h"
// Parameter list form
#include "TFormSV3PHList.h"
// TEST pages
#include "TFormSV3PHTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPC3PHTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPN2Test1.h"
#include "TFormTalixPNTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
// Expert pages, scale editor, wizards
#include "TFormEditScale.h"
#include "TFormExpertSV3PH.h"
#include "TFormExpertTALIX.h"
#include "TFormWitzTalixM.h"

// When showing, nothing is added once the container holds more than four items, and each panel is
// added at most once with its window title as caption. When hiding, each panel is removed by its
// index, and null or absent panels are skipped.
void VKSetToolPanels(VKSlidePanels *PTOptions, QWidget *TPExpert, QWidget *TPDemo, bool show)
{
    if (!PTOptions)
        return;
    if (show) {
        if (PTOptions->count() > 4)
            return;
        for (QWidget *p : {TPExpert, TPDemo})
            if (p && PTOptions->indexOf(p) < 0)
                PTOptions->addItem(p, p->windowTitle());
        return;
    }
    for (QWidget *p : {TPExpert, TPDemo}) {
        const int i = p ? PTOptions->indexOf(p) : -1;
        if (i < 0)
            continue;
        // Kept by the panels for the next time they are put in.
        PTOptions->removeItem(i);
    }
}

TVKPageFactory &TVKPageFactory::Instance()
{
    // A function-local static, built on first use and shared by every caller.
    static TVKPageFactory f;
    return f;
}

namespace {
QString slotKey(const QString &modelKey, TVKPageKind kind)
{
    // The key joins the model key and the kind's integer value; for example "VK47" with a kind of
    // value 3 gives "VK47|3".
    return modelKey + QLatin1Char('|') + QString::number(int(kind));
}

TVKRecipesSV3PH *tableRecipe(const TVKPageContext &c)
{
    // The cast gives null both for a missing recipe and for a recipe of another class.
    return dynamic_cast<TVKRecipesSV3PH *>(c.Recipe);
}
} // namespace

void TVKPageFactory::Register(const QString &modelKey, TVKPageKind kind, TVKPageMaker maker)
{
    // insert replaces any maker already stored under the same key, so the last registration wins;
    // an empty maker removes the entry.
    if (maker)
        m_makers.insert(slotKey(modelKey, kind), std::move(maker));
    else
        m_makers.remove(slotKey(modelKey, kind));
}

TVKPageMaker TVKPageFactory::Maker(const QString &modelKey, TVKPageKind kind) const
{
    // A missing key gives a default-constructed, empty maker.
    return m_makers.value(slotKey(modelKey, kind));
}

// The page classes of every model, one line each; the maker gets the model's row, recipe, instance
// name and parent.
void TVKPageFactory::InstallDefaultsOnce()
{
    // Only this entry point checks m_installed; calling InstallDefaults directly registers
    // everything again.
    if (!m_installed)
        InstallDefaults();
}

void TVKPageFactory::InstallDefaults()
{
    m_installed = true;
    using K = TVKPageKind;
    using C = const TVKPageContext &;
    // Every row of the model table gets a Simple maker by its SimpleKind, an Expert and a Scale
    // maker, and, where it names them, a list form and a wizard.
    for (int i = 0; i < VKModelPagesCount; ++i) {
        const TVKModelPages &m = VKModelPagesAt(i);
        const QString key = QString::fromLatin1(m.Key);

        // Simple page
        switch (m.SimpleKind) {
        case TVKSimpleKind::VK47:
            Register(key, K::Simple, [](C c) { return VKPage(new TFormVK47SimpleMain(c.Recipe, c.Parent)); });
            break;
        case TVKSimpleKind::VK64:
            Register(key, K::Simple, [](C c) { return VKPage(new TFormVK64SimpleMain(c.Recipe, c.Parent)); });
            break;
        case TVKSimpleKind::SV:
            Register(key, K::Simple, [](C c) {
                TVKRecipesSV3PH *rec = tableRecipe(c);
                return rec ? VKPage(new TFormSV3PHSimpleMain(*rec, c.Parent)) : TVKPage{};
            });
            break;
        case TVKSimpleKind::PC:
            Register(key, K::Simple, [](C c) {
                TVKRecipesSV3PH *rec = tableRecipe(c);
                return rec ? VKPage(new TFormTalixPCSimpleMain(*rec, c.Parent)) : TVKPage{};
            });
            break;
        }

        // Parameter list form of the table-driven models
        if (m.ListForm)
            Register(key, K::List, [](C c) {
                TVKRecipesSV3PH *rec = tableRecipe(c);
                if (!rec)
                    return TVKPage{};
                // The list form becomes a top-level window even though its parent is the owner
                // window.
                auto *form = new TFormSV3PHList(rec, c.Parent);
                form->setWindowFlag(Qt::Window);
                return VKPage(form);
            });

        // Expert page and scale editor
        if (m.ExpertKind == TVKExpertKind::T)
            Register(key, K::Expert, [](C c) { return VKPage(new TFormExpertTALIX(c.Recipe, c.Parent)); });
        else
            Register(key, K::Expert, [](C c) { return VKPage(new TFormExpertSV3PH(c.Recipe, c.Parent)); });
        // The Scale editor is the same class for every model.
        Register(key, K::Scale, [](C c) { return VKPage(new TFormEditScale(c.Recipe, c.Parent)); });

        // New-recipe wizards: SOLVARA/VK58E and TALIX M/CL/HP. New goes on without a wizard for
        // the families that have none.
        if (m.Wizard && i <= 6)
            Register(key, K::Wizard, [](C c) { return VKPage(new TFormSVSelectModel3(c.Parent)); });
        // Wizard makers depend on the row index: rows 0 to 6 get TFormSVSelectModel3 and rows 7 to
        // 10 get TFormWitzTalixM. A row past 10 that names a wizard gets no maker, so Wizard()
        // returns null for it.
        if (m.Wizard && i >= 7 && i <= 10)
            Register(key, K::Wizard, [](C c) { return VKPage(new TFormWitzTalixM(c.Recipe, c.Parent)); });
    }

    // TEST pages
    const auto test = [this](const char *key, TVKPageMaker maker) { Register(key, K::Test, std::move(maker)); };
    // TEST makers are registered by literal model keys rather than from the table. A key listed
    // several times, as in the loops below, shares one page class.
    test("VK47", [](C c) { return VKPage(new TFormVK47Test1(c.Parent)); });
    test("VK64", [](C c) { return VKPage(new TFormVK64Test1(c.Parent)); });
    for (const char *k : {"SOLVARA1PH", "SOLVARA2PH", "SOLVARA3PH", "VK58E2PH", "VK58E3PH"})
        test(k, [](C c) { return VKPage(new TFormSV3PHTest1(c.Parent)); });
    for (const char *k : {"TALIXM", "TALIXM3PH", "TALIXCL"})
        test(k, [](C c) { return VKPage(new TFormTALIXTest1(c.Parent)); });
    test("TALIXHP", [](C c) { return VKPage(new TFormTALIXHPTest1(c.Parent)); });
    for (const char *k : {"TALEX", "TALEX3PH", "TALIXC", "TALIXC2PH", "TALIXC3PH"})
        test(k, [](C c) { return VKPage(new TFormTALIXZelTest1(c.Parent)); });
    test("TALEX1x3", [](C c) { return VKPage(new TFormTALEX1x3Test1(c.Parent)); });
    test("TALIXPC", [](C c) { return VKPage(new TFormTalixPCTest1(c.Parent)); });
    test("TALIXPCRST", [](C c) { return VKPage(new TFormTalixPC3PHTest1(c.Parent)); });
    test("TALIXPN", [](C c) { return VKPage(new TFormTalixPNTest1(c.Parent)); });
    test("TALIXPN2", [](C c) { return VKPage(new TFormTalixPN2Test1(c.Parent)); });
    test("TALIXS", [](C c) { return VKPage(new TFormTalixSTest1(c.Parent)); });
}
