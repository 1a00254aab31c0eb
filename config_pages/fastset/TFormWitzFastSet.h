#pragma once
// The fast-settings wizard's window (global FormWitzFastSet, created on first use, shown modally
// by the C-family TEST pages' "Fast Tune" and the list Simple page's "Fast Settings"). Thin: the
// behaviour is TVKWitzFastSet's; this form lays out its pages on the wizard frame, passes the
// user's actions on and shows the state.
#include <QDialog>
#include <QStyledItemDelegate>
#include <array>
#include <vector>

class QAction;
class BusyIndicator;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTextBrowser;
class QToolBox;
class QWidget;
class TVKStepDoubleSpinBox;
class TVKWizardFrame;
class TVKWitzFastSet;
class IVKFastSetLink;

// Editors of the grid's proposed values: a list for "Sw" parameters, an integer or a decimal spin
// otherwise. Arrow steps reach the table at once; typed values when committed.
class TVKFastTuneDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

class TFormWitzFastSet : public QDialog
{
    Q_OBJECT
public:
    // link: null reaches the unit through the port and the C-family thread.
    explicit TFormWitzFastSet(QWidget *parent = nullptr, IVKFastSetLink *link = nullptr);
    ~TFormWitzFastSet() override;

    // Prepares the wizard for the active recipe and shows it modally (without blocking the caller).
    void VKShow();
    void VKLanguage();
    // Shows the logic's state.
    void ShowState();
    // Loads LBDisclamer from the disclaimer file ("Disclaimer Reload").
    void DisclaimerReload();

    TVKWitzFastSet &Logic() const { return *m_logic; }
    TVKWizardFrame *Frame = nullptr;

    // START
    QLabel *lblStart1 = nullptr, *lblStartTxt1 = nullptr, *lblStartTxt2 = nullptr;
    // Load Connection
    QPushButton *GBConnect = nullptr;
    BusyIndicator *CPSearch = nullptr;
    QLabel *lblSerch = nullptr;
    QLabel *lblSE37 = nullptr, *lblSE38 = nullptr;
    TVKStepDoubleSpinBox *SE37 = nullptr, *SE38 = nullptr;
    QTextBrowser *LBUnitDescription = nullptr;
    QToolBox *APAppPager = nullptr;
    QTableView *ValsTabelle = nullptr;
    // Disclaimer
    QTextBrowser *LBDisclamer = nullptr;
    QAction *actDisclaimerReload = nullptr;   // LBDisclamer's pop-up command
    QCheckBox *CBAccept = nullptr;
    // Send
    QTextBrowser *LBSummary = nullptr;
    QPushButton *BtnSend = nullptr;
    QWidget *pnlProgress = nullptr;
    QLabel *lblSending = nullptr;
    QProgressBar *PBSend = nullptr;
    // End
    QLabel *lblEnd = nullptr, *lblEndReport = nullptr;

    // Toolbox index of a group (-1 when the group is not shown).
    int PagerIndexOfGroup(int group) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    QWidget *buildStart();
    QWidget *buildLoad();
    QWidget *buildDisclaimer();
    QWidget *buildSend();
    QWidget *buildEnd();
    void rebuildPager();
    void loadEdit(TVKStepDoubleSpinBox *spin, int par, bool stepped);

    TVKWitzFastSet *m_logic = nullptr;
    std::vector<QListWidget *> m_groupLists;
    std::vector<int> m_pagerGroups;   // toolbox index -> group
    std::array<bool, 8> m_groupsShown{};
    bool m_pagerBuilt = false;
    bool m_closing = false;
};

extern TFormWitzFastSet *FormWitzFastSet;
