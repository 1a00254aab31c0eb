#pragma once
// The scale-table editor of one model, docked in the model's "Scale" tab (one instance per
// model). Its behaviour is TVKEditScale; this form lays out the grid, the map, the revisions and
// the commands, and forwards what the user does.
#include <QStyledItemDelegate>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TLNGLang2System;
class TVKEditHelp;
class TVKEditLang;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QToolBar;
class QTreeView;
class TVKEditScale;
class TVKRecipes;

// Rich text (the program's markup) in a grid cell.
class TVKHtmlCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Editors of the scale grid, one kind per column; the entry reaches the parameter only when the
// edit is committed.
class TVKScaleTabDelegate : public TVKHtmlCellDelegate
{
    Q_OBJECT
public:
    TVKScaleTabDelegate(TVKEditScale *editor, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TVKEditScale *m_ed;
};

class TFormEditScale : public QWidget
{
    Q_OBJECT
public:
    explicit TFormEditScale(TVKRecipes *rec, QWidget *parent = nullptr);
    ~TFormEditScale() override;

    TVKEditScale *Editor = nullptr;

    QTabWidget *OPagerScale = nullptr;
    QWidget *OPScale = nullptr;
    QWidget *OPText = nullptr;
    QWidget *OPLanguage = nullptr;
    QWidget *OPRev = nullptr;

    QToolBar *TBScale = nullptr;
    QLabel *lblCaption = nullptr;
    QTableView *SVScaleTab = nullptr;
    QTreeView *SGMap = nullptr;
    QTextBrowser *LBRev = nullptr;
    QLabel *lblUMReset = nullptr;
    QLineEdit *txtUMReset = nullptr;
    QMenu *PopupScale = nullptr;
    QMenu *MenuExport = nullptr;
    QMenu *MenuImport = nullptr;

    QAction *actSaveBinAndExtend = nullptr;
    QAction *actSaveBin = nullptr;
    QAction *actLoadBin = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPrintSwValue = nullptr;
    QAction *actExpCsv = nullptr;
    QAction *actExpTxt = nullptr;
    QAction *actExpIni = nullptr;
    QAction *actImpIni = nullptr;
    QAction *actExpExcel = nullptr;
    QAction *actImpExcel = nullptr;
    QAction *actLoadMap = nullptr;
    QAction *actMapPrint = nullptr;
    QAction *actMapContract = nullptr;
    QAction *actMapExpand = nullptr;
    QAction *actReset0 = nullptr;   // "Reset Val - 0 Dec", Tag 0
    QAction *actReset1 = nullptr;   // "Reset Val - 1 Dec", Tag 1

    // ---- "Help" page (TFormEditScaleText.cpp)
    TVKEditHelp *HelpEditor = nullptr;
    QToolBar *TBText = nullptr;
    QPlainTextEdit *MemoTag = nullptr;
    QAction *actLangSave = nullptr;
    QAction *actFind = nullptr;
    QAction *actReplace = nullptr;
    QAction *actHelpOpen = nullptr;
    QToolButton *btnHelpOpen = nullptr;
    QMenu *PopupHelpOpen = nullptr;      // "Open Help", "Open Main", "Open Instrument"
    QAction *actOpenHelp = nullptr;
    QAction *actOpenMain = nullptr;
    QAction *actOpenInstrument = nullptr;
    QToolBar *TBHelpText = nullptr;
    QLabel *lblHelpNumPar = nullptr;
    QSpinBox *SEHelpNumPar = nullptr;
    QAction *actHelpRefresh = nullptr;
    QTextBrowser *pnlHelpTest = nullptr;
    // The help of one parameter (number, title, unit, description) as the list shows it.
    QString LoadHelp(const QString &numPar, const QString &title, const QString &unit, const QString &description) const;

    // ---- "Language Text" page (TFormEditScaleText.cpp)
    TVKEditLang *LangEditor = nullptr;
    QTableView *SGLanguage = nullptr;
    QToolBar *TBLanguage = nullptr;
    QToolBar *TBPrint = nullptr;
    QToolBar *TBEdit = nullptr;
    QToolBar *TBLanguageFile = nullptr;
    QLabel *lblLanguageFile = nullptr;
    QMenu *MenuLangExport = nullptr;
    QMenu *MenuLangImport = nullptr;
    QMenu *MenuSaveLanguage = nullptr;
    QMenu *MenuLoadLanguage = nullptr;
    QMenu *PopupLanguage = nullptr;
    QToolButton *btnSaveLanguage = nullptr;
    QToolButton *btnLoadLanguage = nullptr;
    QAction *actXlsExport = nullptr;
    QAction *actCsvExport = nullptr;
    QAction *actImpInstrXls = nullptr;
    QAction *actImpMainXls = nullptr;
    QAction *actImpCsv = nullptr;
    QAction *actPrintLanguage = nullptr;
    QAction *actLangInsert = nullptr;
    QAction *actLangDelete = nullptr;
    QAction *actLangFind = nullptr;
    QAction *actSaveLanguage = nullptr;
    QAction *actSaveMainLanguage = nullptr;   // stays disabled
    QAction *actLoadLanguage = nullptr;
    QAction *actLoadMainLanguage = nullptr;
    QWidget *pnlLangSearch = nullptr;          // the grid's search footer
    QLineEdit *txtLangSearch = nullptr;
    QAction *actLangFindNext = nullptr;

    // Rebuilds the grid (and, for the VK47 and VK64, shows "Help" with the "Scale" tab hidden).
    void VKRefreshScale();
    void ReadRevisions();
    // Captions in the active language.
    void VKLanguage();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildHelpPage();
    void buildLanguagePage();
    void textPagesLanguage();
    void updateHelpActions();
    void updateLangActions();
    void openHelp();
    void helpTestRefresh();
    void showFindDialog(bool replace);
    void langFindNext();
    void updateActions();
    void mapRebuilt();
    void printMap();
    void showProgress(int position, int maximum);
};
