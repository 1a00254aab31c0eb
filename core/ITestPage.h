#pragma once
// What the main window's navigator calls on a TEST page, whatever its family. Every TEST page form
// implements it; the navigator keeps the pages it created and calls them through this interface.
//
// Docking order when a model's TEST tab is chosen: VKLanguage(); for the pages that ask for it
// (PresetsUnitType) parameter 36 of the recipe is preset and CheckModel(-1) is called; the page is
// shown and FocusOnLine() gives its on-line button the focus. Leaving the TEST pages, choosing a
// Simple tab or another model calls GoOffLine() (on every page that exists for SetAllOffline).
class QString;
class QWidget;

class ITestPage
{
public:
    virtual ~ITestPage() = default;

    // Takes the page on line (unit search, model check, polling thread) / off line. GoOffLine is
    // safe to call on a page that is already off line.
    virtual void GoOnLine() = 0;
    virtual void GoOffLine() = 0;
    // Captions from the language tables in the active language.
    virtual void VKLanguage() = 0;
    // Lays the page out for the unit type; -1 forces it, 0 acts only when the type changed.
    virtual void CheckModel(int ForzaRefresh) = 0;

    // Gives the on-line button the focus (after docking).
    virtual void FocusOnLine() {}
    // The page's form, for docking.
    virtual QWidget *PageWidget() = 0;
    // True while the page is on line.
    virtual bool IsOnLine() const = 0;
    // Takes a page that is on line off line for a reason of the program's (the port was closed
    // under it), and says so on the page until the user goes on line again. Does nothing to a
    // page that is off line.
    virtual void TakeOffLine(const QString &why)
    {
        (void)why;
        if (IsOnLine())
            GoOffLine();
    }
};
