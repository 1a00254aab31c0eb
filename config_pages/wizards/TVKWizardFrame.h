#pragma once
// The window frame of the step wizards: the step bar across the top (StepControl), the pages in a
// stack without tabs (OPMain), each page with an optional help panel group on its right, and the
// status bar with Cancel, Back, Next and Finish. It only shows a TVKWizardLogic and passes the
// button clicks to it; a wizard's dialog puts the frame in its layout and adds its pages in index
// order:
//
//     m_logic = new TVKMyWizardLogic(this);
//     Frame = new TVKWizardFrame(*m_logic, this);
//     Frame->AddPage(pageStart, false);          // 0
//     Frame->AddPage(pageLoad, true);            // 1, with help panels
//     ...
//     connect(m_logic, &TVKWizardLogic::closeRequested, this, &QDialog::reject);
//
// and calls m_logic->Closed() when the dialog closes.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "TVKWizardLogic.h"

class TFormBallon;

class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class TVKHelpPanelGroup;

// Read-only bar of steps: five at a time, the active one highlighted, the ones before it done.
// Clicking a step does nothing.
class TVKStepBar : public QWidget
{
    Q_OBJECT
public:
    enum class State { Pending, Active, Done, Failed };

    explicit TVKStepBar(QWidget *parent = nullptr);

    void SetSteps(const QStringList &captions, const QStringList &descriptions);
    // Steps whose work did not go whole: once done they show a warning instead of a tick.
    void SetFailed(const QList<bool> &failed);
    // active: index of the active step (-1 none); first: first step shown.
    void SetActive(int active, int first);

    int StepCount() const { return m_captions.size(); }
    int ActiveStep() const { return m_active; }
    bool StepShown(int i) const;
    State StepState(int i) const;
    QString StepCaption(int i) const { return m_captions.value(i); }
    QString StepDescription(int i) const { return m_descriptions.value(i); }
    // The text a step shows, as rich text (its mark, caption and description).
    QString StepText(int i) const;

private:
    void layoutSteps();

    QStringList m_captions;
    QStringList m_descriptions;
    QList<bool> m_failed;
    std::vector<QLabel *> m_labels;
    QHBoxLayout *m_row = nullptr;
    int m_active = -1;
    int m_first = 0;
};

class TVKWizardFrame : public QWidget
{
    Q_OBJECT
public:
    TVKWizardFrame(TVKWizardLogic &logic, QWidget *parent = nullptr);
    ~TVKWizardFrame() override;

    // Adds the next page (its index is the number of pages added before); with help, a help panel
    // group stands on its right. Returns the index.
    int AddPage(QWidget *page, bool withHelp);
    QWidget *Page(int index) const;
    // Help panel group of a page, or null when it has none.
    TVKHelpPanelGroup *HelpGroup(int index) const;

    // Captions of the four buttons from the wizard's section ("Next", "Back", "Cancel", "Finish").
    void VKLanguage();
    // Shows the logic's state (connected to its changed() signal).
    void ShowState();

    TVKWizardLogic &Logic() const { return m_logic; }

    TVKStepBar *StepControl = nullptr;
    QStackedWidget *OPMain = nullptr;
    QWidget *StatusBar = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnBack = nullptr;
    QPushButton *BtnNext = nullptr;
    QPushButton *BtnFinish = nullptr;

    // The last balloon asked for (tests, and the balloon is gone after 5 s).
    QString LastBalloonAnchor;
    QString LastBalloonText;

private:
    void showBalloon(const QString &anchor, const QString &text);

    TVKWizardLogic &m_logic;
    // The wizard's own balloon: the program's one is blocked while a modal wizard runs.
    QPointer<TFormBallon> m_balloon;
    std::vector<TVKHelpPanelGroup *> m_help;
    std::vector<QString> m_helpShown;
};
