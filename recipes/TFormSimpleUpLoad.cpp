/*
 * Read dialog of the VK47 and VK64 recipes, built on TVKSimpleTransferForm. For the VK47 it shows
 * a wiring panel with a connection list and a phases list that appears only for some wirings.
 * Prepare resets the wiring and the READ state on each show. The connection choice asks
 * VKConnection47 for the wiring, whether phases show and whether READ is allowed. The phases
 * choice completes the wiring, and SendEnabled reports m_readEnabled through UpdateButtons. The
 * static read routines run the shared engine and close the dialog on success.
 */
#include "TFormSimpleUpLoad.h"
#include "VKSteadyWidth.h"

#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKSimpleTransfer.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFormSimpleUpLoad *FormSimpleUpLoad = nullptr;

namespace {
QString recTools(const char *key)
{
    return LNG_GetString(QStringLiteral("RECTOOLS"), QLatin1String(key));
}

bool isVK47()
{
    return VKActiveRecipe == QLatin1String("VK47");
}

// The read dialog closes with OK once the recipe holds the unit's values.
void closeForm(bool ok, QObject *sender)
{
    // When the sender is not a read dialog, for example a direct call from the main window, the
    // global dialog is used instead; it is accepted only if it exists, is visible and the read
    // succeeded.
    auto *form = qobject_cast<TFormSimpleUpLoad *>(sender);
    if (!form)
        form = FormSimpleUpLoad;
    if (ok && form && form->isVisible())
        form->accept();
}
} // namespace

TFormSimpleUpLoad::TFormSimpleUpLoad(QWidget *parent) : TVKSimpleTransferForm(parent)
{
    setObjectName(QStringLiteral("FormSimpleUpLoad"));
    pnlVK58M = new QFrame(this);
    pnlVK58M->setObjectName(QStringLiteral("pnlVK58M"));
    // The wiring box shows the read's help when the pointer moves over it.
    GBCfg_HB = new QGroupBox(pnlVK58M);
    GBCfg_HB->setObjectName(QStringLiteral("GBCfg_HB"));
    GBCfg_HB->setMouseTracking(true);
    GBCfg_HB->installEventFilter(this);
    lblConnection = new QLabel(GBCfg_HB);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    CBConnection = new QComboBox(GBCfg_HB);
    CBConnection->setObjectName(QStringLiteral("CBConnection"));
    lblPhases = new QLabel(GBCfg_HB);
    lblPhases->setObjectName(QStringLiteral("lblPhases"));
    CBPhases = new QComboBox(GBCfg_HB);
    CBPhases->setObjectName(QStringLiteral("CBPhases"));
    // The phases row shows only for the wirings that need it; its room is kept meanwhile, so
    // that choosing the wiring moves neither the wiring list nor READ and CANCEL below it.
    VKKeepRoomWhenHidden(lblPhases);
    VKKeepRoomWhenHidden(CBPhases);
    auto *g = new QGridLayout(GBCfg_HB);
    g->addWidget(lblConnection, 0, 0);
    g->addWidget(CBConnection, 0, 1);
    g->addWidget(lblPhases, 1, 0);
    g->addWidget(CBPhases, 1, 1);
    g->setColumnStretch(2, 1);
    auto *panel = new QVBoxLayout(pnlVK58M);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(GBCfg_HB);
    Body()->addWidget(pnlVK58M);

    connect(CBConnection, &QComboBox::activated, this, &TFormSimpleUpLoad::CBConnectionChange);
    connect(CBPhases, &QComboBox::activated, this, &TFormSimpleUpLoad::CBPhasesChange);
    connect(btnSendRec, &QPushButton::clicked, this, &TFormSimpleUpLoad::btnSendRecClick);
}

TFormSimpleUpLoad::~TFormSimpleUpLoad()
{
    if (FormSimpleUpLoad == this)
        FormSimpleUpLoad = nullptr;
}

void TFormSimpleUpLoad::Prepare()
{
    const bool vk47 = isVK47();
    pnlVK58M->setVisible(vk47);
    // A VK64 read is allowed at once, while a VK47 read stays disabled until a wiring choice
    // enables it.
    m_readEnabled = !vk47;   // the VK47 waits for the wiring
    // Any wiring from an earlier showing is dropped, so a new read always needs a new choice.
    m_wiring.reset();
    const QString simple = VKRecipeVK47 ? VKRecipeVK47->TabSimpleName : QString();
    {
        const QSignalBlocker b1(CBConnection), b2(CBPhases);
        lblConnection->setText(LNG_GetString(simple, QStringLiteral("Pag1Title")));
        CBConnection->clear();
        // The five connection captions come from Pag1Item1 to Pag1Item5 of the recipe's
        // TabSimpleName section.
        for (int i = 1; i <= 5; ++i)
            CBConnection->addItem(LNG_GetString(simple, QStringLiteral("Pag1Item%1").arg(i)));
        // No connection is preselected, so CBConnectionChange only runs after the user picks one.
        CBConnection->setCurrentIndex(-1);
        lblPhases->setText(LNG_GetString(simple, QStringLiteral("Pag2Title")));
        CBPhases->clear();
    }
    lblPhases->setVisible(false);
    CBPhases->setVisible(false);
    lblTitolo->setText(recTools("Pag2Title"));
    lblAddress->setText(recTools("Pag2Item2"));
    btnSendRec->setText(recTools("Pag2Item3"));
    GBCancel->setText(recTools("Pag2Item4"));
    VKShowAddress();
    LoadHelp("HELP_58_UpLoad");
    UpdateButtons();
}

void TFormSimpleUpLoad::CBConnectionChange(int item)
{
    if (!VKRecipeVK47)
        return;
    const TVKConnectionChoice c = VKConnection47(item);
    // A wiring with loadType 0 is not kept. m_wiring is then empty, and CBPhasesChange returns at
    // once.
    m_wiring = c.wiring.loadType != 0 ? std::optional(c.wiring) : std::nullopt;
    if (c.phasesShown) {
        const QString simple = VKRecipeVK47->TabSimpleName;
        const QSignalBlocker block(CBPhases);
        CBPhases->clear();
        CBPhases->addItem(LNG_GetString(simple, QStringLiteral("Pag2Item2")));
        CBPhases->addItem(LNG_GetString(simple, QStringLiteral("Pag2Item3")));
        // The phases list is refilled with no selection, and m_wiring takes the new wiring's
        // phases, so a phases value chosen before a change of wiring is dropped.
        CBPhases->setCurrentIndex(-1);
    }
    lblPhases->setVisible(c.phasesShown);
    CBPhases->setVisible(c.phasesShown);
    m_readEnabled = c.readEnabled;
    UpdateButtons();
}

void TFormSimpleUpLoad::CBPhasesChange(int item)
{
    if (!VKRecipeVK47 || item < 0 || !m_wiring)
        return;
    m_wiring->phases = VKPhases47(item);
    // Phases 0 from VKPhases47 keeps READ disabled; any other value enables it.
    m_readEnabled = m_wiring->phases != 0;
    UpdateButtons();
}

void TFormSimpleUpLoad::btnSendRecClick()
{
    if (!TakeTypedAddress())
        return;
    // The page's summary follows through the read's hook.
    if (isVK47())
        VK47UpLoad(this);
    else if (VKActiveRecipe == QLatin1String("VK64"))
        VK64UpLoad(this);
}

bool TFormSimpleUpLoad::eventFilter(QObject *o, QEvent *e)
{
    // Each mouse move over the wiring box reloads the read's help.
    if (o == GBCfg_HB && e->type() == QEvent::MouseMove)
        LoadHelp("HELP_58_UpLoad");
    return TVKSimpleTransferForm::eventFilter(o, e);
}

bool TFormSimpleUpLoad::VK47UpLoad(QObject *Sender)
{
    if (!PortaSeriale || !VKRecipeVK47)
        return false;
    TVKSimpleTransfer &e = VKSimpleTransfer();
    const auto *form = qobject_cast<TFormSimpleUpLoad *>(Sender);
    // Passing a read dialog turns on the success message and hands over its chosen wiring; any
    // other sender gives no message and no wiring.
    if (!e.BeginRead47(*VKRecipeVK47, *PortaSeriale, form != nullptr, !e.HasDelay(),
                       form ? form->Wiring() : std::nullopt))
        return false;
    const bool ok = VKRunSimpleTransfer(e);
    // closeForm runs for both outcomes but accepts the dialog only on success.
    closeForm(ok, Sender);
    return ok;
}

bool TFormSimpleUpLoad::VK64UpLoad(QObject *Sender)
{
    if (!PortaSeriale || !VKRecipeVK64)
        return false;
    TVKSimpleTransfer &e = VKSimpleTransfer();
    // The VK64 read takes no wiring, and only the message flag depends on the sender.
    if (!e.BeginRead64(*VKRecipeVK64, *PortaSeriale, qobject_cast<TFormSimpleUpLoad *>(Sender) != nullptr,
                       !e.HasDelay()))
        return false;
    const bool ok = VKRunSimpleTransfer(e);
    closeForm(ok, Sender);
    return ok;
}

TFormSimpleUpLoad *VKFormSimpleUpLoad()
{
    if (!FormSimpleUpLoad)
        FormSimpleUpLoad = new TFormSimpleUpLoad();
    // Lazily created with no parent; the destructor clears the global again.
    return FormSimpleUpLoad;
}
