#pragma once
// Which class each model's page forms are: one maker per model key and page kind. The main
// window creates every page through this table, so a page's class is changed on the one line that
// registers it (VKPageDockFactory.cpp), or a test registers a fake.
//
// VKPage(form) wraps any form: it picks up what the class offers (ITestPage, VKLanguage,
// GoOnLine, VKInitEmpityTree, MenuLevel, SEIndirizzo with SEIndirizzoKeyPress, the tool panels
// PTOptions/TPExpert/TPDemo) so the main window can call it without knowing the class.
#include "ITestPage.h"
#include "VKNavigator.h"
#include "VKSlidePanels.h"

#include <QHash>
#include <QSpinBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <type_traits>

class TVKRecipes;

enum class TVKPageKind { Simple = 0, Test = 1, Expert = 2, Scale = 3, Wizard = 4, List = 5 };
inline constexpr int TVKPageKindCount = 6;

// What a maker is given. The maker creates the form (with Parent as parent); the main window
// then names it, docks it and records it.
struct TVKPageContext
{
    const TVKModelPages *Model = nullptr;
    TVKRecipes *Recipe = nullptr;   // the model's recipe; null without a registry
    QString InstanceName;           // "FormTalixC2PHTest1", "FormWitz_TALIXM" ...
    QWidget *Parent = nullptr;
};

// A created page and what the main window may call on it (empty members: the class has none).
struct TVKPage
{
    QWidget *Form = nullptr;
    ITestPage *Test = nullptr;
    std::function<void()> Language;          // VKLanguage
    std::function<void()> GoOnLine;          // Expert pages that start on line
    std::function<void()> InitEmpty;         // Simple pages: VKInitEmpityTree
    std::function<int()> MenuLevel;          // Simple pages with an option list
    std::function<void(int)> SetAddress;     // VK47/VK64 TEST: SEIndirizzo := n, then Enter
    std::function<void(bool)> ToolPanels;    // TALIX PN/PN2 TEST: insert (true) or remove the panels
};

// Puts the two tool panels into the tool-panel tab when it holds at most 4 panels (show), or
// takes them out (hide). Panels already in place are not added twice.
void VKSetToolPanels(VKSlidePanels *PTOptions, QWidget *TPExpert, QWidget *TPDemo, bool show);

template <class T> TVKPage VKPage(T *form)
{
    TVKPage p;
    p.Form = form;
    if constexpr (std::is_base_of_v<ITestPage, T>)
        p.Test = form;
    if constexpr (requires { form->VKLanguage(); })
        p.Language = [form] { form->VKLanguage(); };
    if constexpr (!std::is_base_of_v<ITestPage, T> && requires { form->GoOnLine(); })
        p.GoOnLine = [form] { form->GoOnLine(); };
    if constexpr (requires { form->VKInitEmpityTree(); })
        p.InitEmpty = [form] { form->VKInitEmpityTree(); };
    if constexpr (requires { int(form->MenuLevel()); })
        p.MenuLevel = [form] { return int(form->MenuLevel()); };
    if constexpr (requires {
                      form->SEIndirizzo->setValue(1);
                      form->SEIndirizzoKeyPress(static_cast<QObject *>(nullptr), 13);
                  })
        p.SetAddress = [form](int n) {
            form->SEIndirizzo->setValue(n);
            form->SEIndirizzoKeyPress(form->SEIndirizzo, 13);
        };
    if constexpr (requires {
                      static_cast<VKSlidePanels *>(form->PTOptions);
                      static_cast<QWidget *>(form->TPExpert);
                      static_cast<QWidget *>(form->TPDemo);
                  })
        p.ToolPanels = [form](bool show) { VKSetToolPanels(form->PTOptions, form->TPExpert, form->TPDemo, show); };
    return p;
}

using TVKPageMaker = std::function<TVKPage(const TVKPageContext &)>;

class TVKPageFactory
{
public:
    // The program's table (the defaults below, once installed).
    static TVKPageFactory &Instance();

    // Registers (or replaces) the maker of a model's page; an empty maker removes it.
    void Register(const QString &modelKey, TVKPageKind kind, TVKPageMaker maker);
    TVKPageMaker Maker(const QString &modelKey, TVKPageKind kind) const;
    void Clear() { m_makers.clear(); }

    // Every model's page classes as the program has them now.
    void InstallDefaults();
    // The same, the first time only (a test that installed its own makers keeps them).
    void InstallDefaultsOnce();

private:
    QHash<QString, TVKPageMaker> m_makers;
    bool m_installed = false;
};
