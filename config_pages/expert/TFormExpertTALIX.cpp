/*
 * Expert page for the TALIX units. It hides Fast Tune, adds a Factory drop-down with load and
 * save, and puts a hidden online button and a busy progress bar in the status bar. GoOnLine starts
 * the refresh and names the unit from register 121 of the active strument. The Factory actions and
 * the online button work through the recipe's PTest, cast to the TEST page interfaces. tickAllowed
 * limits the table refresh to five TALIX model keys.
 */
#include "TFormExpertTALIX.h"
#include "VKTestSession.h"

#include "ITalixTestPage.h"
#include "ITestPage.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKTalixFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

TFormExpertTALIX::TFormExpertTALIX(TVKRecipes *rec, QWidget *parent)
    : TVKExpertPage(TVKExpertTable::Page::TALIX, rec, parent)
{
    // Fast Tune opens the TALIX C family's service page: nothing to open for these units.
    for (QAction *a : ToolBar->actions())
        if (a->objectName() == u"actFastTune")
            a->setVisible(false);

    PMFactory = new QMenu(this);
    PMFactory->setObjectName(QStringLiteral("PMFactory"));
    actFactoryLoad = PMFactory->addAction(QStringLiteral("Load"));
    actFactoryLoad->setObjectName(QStringLiteral("actFactoryLoad"));
    actFactorySave = PMFactory->addAction(QStringLiteral("Save"));
    actFactorySave->setObjectName(QStringLiteral("actFactorySave"));
    TBFactory = new QToolButton(ToolBar);
    TBFactory->setObjectName(QStringLiteral("TBFactory"));
    TBFactory->setText(QStringLiteral("Factory"));
    TBFactory->setMenu(PMFactory);
    TBFactory->setPopupMode(QToolButton::InstantPopup);
    ToolBar->addWidget(TBFactory);
    connect(actFactoryLoad, &QAction::triggered, this, [this] { actFactoryLoadExecute(); });
    connect(actFactorySave, &QAction::triggered, this, [this] { actFactorySaveExecute(); });

    btnOnline = new QPushButton(QStringLiteral("Refresh data"), StatusBar);
    btnOnline->setObjectName(QStringLiteral("btnOnline"));
    btnOnline->hide();
    connect(btnOnline, &QPushButton::clicked, this, &TFormExpertTALIX::btnOnlineClick);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0..0 makes the bar a busy indicator until GoOnLine or btnOnlineClick sets its
    // maximum from PolNumber.
    ProgressBar->setRange(0, 0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumWidth(120);
    ProgressBar->hide();
    // The base adds a stretch as the status bar's last item. Inserting before the last item keeps
    // both widgets to the left of that stretch. If the layout is not a QHBoxLayout, the widgets
    // are not placed at all.
    if (auto *l = qobject_cast<QHBoxLayout *>(StatusBar->layout())) {
        l->insertWidget(l->count() - 1, btnOnline);
        l->insertWidget(l->count() - 1, ProgressBar);
    }
    VKLanguage();
}

TFormExpertTALIX::~TFormExpertTALIX() = default;

void TFormExpertTALIX::VKLanguage()
{
    TVKExpertPage::VKLanguage();
    actRefresh->setText(caption("actRefreshLabel"));
    actSend->setText(caption("actSendFunction"));
    TBFactory->setText(caption("PMFactory"));
    actFactoryLoad->setText(caption("actFactoryLoad"));
    actFactorySave->setText(caption("actFactorySave"));
    btnOnline->setText(caption("btnOnline"));
}

bool TFormExpertTALIX::tickAllowed() const
{
    const TVKRecipes *r = m_table.Recipe();
    if (!r)
        return false;
    // Only these model keys let the tick refresh the table. Any other key, or no recipe, skips the
    // table, but the tick still updates the Scanner.
    for (const char *k : {"TALIXM", "TALIXM3PH", "TALIXCL", "TALIXC", "TALIXPC"})
        if (r->Model == QLatin1String(k))
            return true;
    return false;
}

ITestPage *TFormExpertTALIX::testPage() const
{
    const TVKRecipes *r = Recipe();
    return r ? dynamic_cast<ITestPage *>(r->PTest) : nullptr;
}

ITalixTestPage *TFormExpertTALIX::talixTestPage() const
{
    const TVKRecipes *r = Recipe();
    return r ? dynamic_cast<ITalixTestPage *>(r->PTest) : nullptr;
}

void TFormExpertTALIX::GoOnLine()
{
    startRefresh();
    TVKStrumMBus *s = VKActiveTestUnit().Strum();
    // With no active strument the code is 0 and the model label reads Unknown. Code 3 names
    // TALIX-M and code 6 names TALIX-CL.
    const uint16_t code = s ? s->Par[121].AsWord() : 0;
    if (code == 3 || code == 6) {
        lblModel->setText(code == 3 ? QStringLiteral("Mod: TALIX-M") : QStringLiteral("Mod: TALIX-CL"));
        if (ITalixTestPage *t = talixTestPage())
            ProgressBar->setMaximum(t->PolNumber());
    } else {
        lblModel->setText(caption("Unknown"));
    }
    // 127 here, against 192 on the other Expert page.
    ParNumMax = 127;
}

void TFormExpertTALIX::SetComStatus(bool ok)
{
    lblStsCom->setText(ok ? QStringLiteral("OK") : QStringLiteral("ERROR"));
    // A style sheet colours this one label; the label text stays "OK" or "ERROR" whatever the
    // language.
    lblStsCom->setStyleSheet(ok ? QStringLiteral("color: green; font-weight: bold")
                                : QStringLiteral("color: red; font-weight: bold"));
}

bool TFormExpertTALIX::actFactoryLoadExecute()
{
    // talixTestPage gives nullptr when PTest is not a TALIX test page, and that pointer is passed
    // on as is. The command's result is returned unchanged.
    return VKTalixFactoryCommand(TVKFactoryKind::Load, talixTestPage());
}

bool TFormExpertTALIX::actFactorySaveExecute()
{
    return VKTalixFactoryCommand(TVKFactoryKind::Save, talixTestPage());
}

void TFormExpertTALIX::btnOnlineClick()
{
    ITestPage *t = testPage();
    if (!t)
        return;
    // Toggles the TEST page: an on-line page goes off line. Otherwise the bar's maximum is set to
    // the poll count first, then the page goes on line. Without a TEST page, nothing happens.
    if (t->IsOnLine()) {
        t->GoOffLine();
    } else {
        if (ITalixTestPage *tt = talixTestPage())
            ProgressBar->setMaximum(tt->PolNumber());
        t->GoOnLine();
    }
}
