#pragma once
// What the two Expert pages share: the grid TabellaStrum over the table (TVKExpertTable) with its
// search footer, the tool bar, the grid's pop-up menu, the status bar with the Scanner, and the
// refresh timer, which runs from GoOnLine on but ticks only while the page is visible.
#include "VKExpertTable.h"

#include <QAction>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QLabel;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;
class QToolButton;
class TVKExpertDelegate;
class TVKRecipes;
class VKScanner;

class TVKExpertPage : public QWidget
{
    Q_OBJECT
public:
    TVKExpertPage(TVKExpertTable::Page kind, TVKRecipes *rec, QWidget *parent);
    ~TVKExpertPage() override;

    // Rebuilds the rows (also "Refresh").
    void VKReadLabel();
    // Captions from the language tables in the active language.
    virtual void VKLanguage();
    // One refresh tick (the timer's handler; tests call it directly).
    void tmrFrefreshTabTimer();
    bool RefreshRunning() const { return m_refreshWanted; }

    TVKExpertTable &Table() { return m_table; }
    TVKRecipes *Recipe() const;

    // Grid events.
    void TabellaStrumClickCell(int row, int column);   // table row and column
    void TabellaStrumSelectCell(int row, int column);

    // "Print", "Search", "Send Message"/"Send Function".
    void actPrintExecute();
    void actSearchExecute();
    void actSendExecute();

    // Page state.
    int32_t FiltMax = 9999;
    int32_t FiltMin = 0;
    bool OnLine = false;
    int32_t ParNumMax = 0;

    // Controls.
    QToolBar *ToolBar = nullptr;
    QAction *actPrint = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actSearch = nullptr;
    QAction *actSend = nullptr;          // actSendMessage / actSendFunction
    QToolButton *TBFastTune = nullptr;
    QTableView *TabellaStrum = nullptr;
    QLineEdit *edSearch = nullptr;       // the search footer
    QMenu *PopMenu = nullptr;
    QWidget *StatusBar = nullptr;
    QLabel *lblStsCom = nullptr;
    QLabel *lblModel = nullptr;
    QLabel *lblOption = nullptr;
    QLabel *lblLastError = nullptr;
    VKScanner *Scanner = nullptr;
    QTimer tmrFrefreshTab;

protected:
    // Starts the refresh (it ticks while the page is visible).
    void startRefresh();
    // What the page's tick shows beyond the table; false skips the table.
    virtual bool tickAllowed() const { return true; }
    // Text of the page's language section (the recipe's TabName first, then EXPERTSV3PH).
    QString caption(const char *key) const;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // FormShow: the page's own part after the rows were rebuilt.
    virtual void formShown() {}

    TVKExpertTable m_table;
    TVKRecipes *m_rec;
    QSortFilterProxyModel *m_proxy = nullptr;
    TVKExpertDelegate *m_delegate = nullptr;
    QWidget *m_footer = nullptr;
    int TabRow = 0;
    int TabCol = 0;

private:
    void updateScanner();
    // Widens a column to its texts, between least and most pixels.
    void fitColumn(int column, int least, int most);
    bool m_refreshWanted = false;
    bool m_fitValues = false;
};
