/*
 * Runs the fieldbus-module window: a list pager whose entries switch a stack of pages, Open and
 * Save actions, and address fields tied to the VKGatrelConf held in m_conf. OpenConf asks for a
 * .ini file and passes it to OpenFile, which loads the values into the fields with their signals
 * blocked, shows the description page and shows the bus entries the module type allows. Every
 * typed change goes through edited to updateMark, which enables Save while the fields differ from
 * the file or the open changed them. SaveConf writes the fields back and clears that mark. The
 * window registers with the unsaved-edits registry, and closeEvent asks before dropping edits and
 * keeps the window open when a save fails.
 */
#include "TFormGatrel.h"

#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUtils.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The one window of this kind: VKOpenGatrel creates it while this is null, and the destructor
// resets it, so an open after a close builds a fresh window.
TFormGatrel *FormGatrel = nullptr;

namespace {
// Reads the text stored under key in the GATREL section of the language tables.
QString T(const char *key) { return LNG_GetString(QStringLiteral("GATREL"), QString::fromLatin1(key)); }

QLabel *richLabel(const QString &html, QWidget *parent)
{
    auto *l = new QLabel(html, parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
} // namespace

TFormGatrel::TFormGatrel(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormGatrel"));
    // On an accepted close the window frees itself; the destructor then clears FormGatrel.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(T("Caption"));
    resize(720, 440);
    // Registered so that the program's exit question also covers this window's edits; the
    // destructor unregisters it.
    VKRegisterUnsavedEdits(this);

    actOpenConf = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton), T("OpenConf"), this);
    actOpenConf->setObjectName(QStringLiteral("actOpenConf"));
    actSave = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), T("Save"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    // Save starts disabled; only updateMark enables it later.
    actSave->setEnabled(false);
    connect(actOpenConf, &QAction::triggered, this, &TFormGatrel::OpenConf);
    connect(actSave, &QAction::triggered, this, &TFormGatrel::SaveConf);

    auto *tools = new QHBoxLayout;
    // Each tuple gives the member to fill, the action its button triggers and the button's object
    // name.
    for (auto [button, action, name] : {std::tuple{&TBOpen, actOpenConf, "TBOpen"}, std::tuple{&TBSave, actSave, "TBSave"}}) {
        *button = new QToolButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setDefaultAction(action);
        (*button)->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        (*button)->setIconSize(QSize(32, 32));
        tools->addWidget(*button);
    }
    tools->addStretch(1);

    PPPagerMain = new QWidget(this);
    PPPagerMain->setObjectName(QStringLiteral("PPPagerMain"));
    PagerList = new QListWidget(PPPagerMain);
    PagerList->setFixedWidth(170);
    PagerPages = new QStackedWidget(PPPagerMain);
    auto *pager = new QHBoxLayout(PPPagerMain);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->addWidget(PagerList);
    pager->addWidget(PagerPages, 1);

    // These pages are made without a parent; addEntry adds them to the stacked widget, which then
    // owns them.
    PPDescription = new QWidget;
    PPDescription->setObjectName(QStringLiteral("PPDescription"));
    pnlDescription = richLabel(T("NoInfo"), PPDescription);
    pnlDescription->setObjectName(QStringLiteral("pnlDescription"));
    pnlDescription->setFrameShape(QFrame::StyledPanel);
    pnlDescription->setMinimumHeight(60);
    // The steps name the buttons by the captions this window gives them.
    const auto caption = [](const QAction *a) { return QString(a->text()).remove(QLatin1Char('&')).toHtmlEscaped(); };
    // caption removes the & mnemonic markers from each action text and escapes it, because the
    // label renders rich text.
    pnlInstruction = richLabel(T("Instruction") + QStringLiteral("<BR/>") + T("InstructionText1") + QLatin1Char(' ')
                                     + T("InstructionText2").arg(caption(actOpenConf)) + QLatin1Char(' ')
                                     + T("InstructionText3").arg(caption(actSave)),
                               PPDescription);
    pnlInstruction->setObjectName(QStringLiteral("pnlInstruction"));
    pnlInstruction->setFrameShape(QFrame::StyledPanel);
    auto *desc = new QVBoxLayout(PPDescription);
    desc->addWidget(pnlDescription);
    desc->addWidget(pnlInstruction, 1);

    PPProfinetIO = new QWidget;
    PPProfinetIO->setObjectName(QStringLiteral("PPProfinetIO"));
    (new QVBoxLayout(PPProfinetIO))->addWidget(richLabel(T("ProfinetText"), PPProfinetIO));

    PPProfibus = new QWidget;
    PPProfibus->setObjectName(QStringLiteral("PPProfibus"));
    SEProfibusAddress = new QSpinBox(PPProfibus);
    SEProfibusAddress->setObjectName(QStringLiteral("SEProfibusAddress"));
    // Wider than the module's range: a typed address outside it reaches the check, which refuses
    // it with the range message, instead of being cut silently by the box.
    SEProfibusAddress->setRange(-99999, 99999);
    auto *pb = new QFormLayout(PPProfibus);
    pb->addRow(T("ProfibusAddress"), SEProfibusAddress);

    PPModbusTCP = new QWidget;
    PPModbusTCP->setObjectName(QStringLiteral("PPModbusTCP"));
    auto *tcp = new QFormLayout(PPModbusTCP);
    for (auto [edit, name, label] : {std::tuple{&EditAddress, "EditAddress", "IPAddress"},
                                     std::tuple{&EditSNMask, "EditSNMask", "SNMask"},
                                     std::tuple{&EditGateway, "EditGateway", "Gateway"}}) {
        *edit = new QLineEdit(QStringLiteral("0.0.0.0"), PPModbusTCP);
        (*edit)->setObjectName(QString::fromLatin1(name));
        tcp->addRow(T(label), *edit);
        connect(*edit, &QLineEdit::textChanged, this, &TFormGatrel::edited);
    }
    // valueChanged tracks the address as it is typed; editingFinished, on Enter or loss of focus,
    // runs the range check.
    connect(SEProfibusAddress, &QSpinBox::valueChanged, this, &TFormGatrel::edited);
    connect(SEProfibusAddress, &QSpinBox::editingFinished, this, &TFormGatrel::ProfibusAddressCommitted);

    // The call order sets both the list order and the page indices. Headers get no page and no
    // stored index, and the Master, Slave and Gatrel entries get empty pages.
    HeaderInformation = addEntry(T("Information"), nullptr, true);
    ItemDescription = addEntry(T("Description"), PPDescription, false);
    HeaderFieldbus = addEntry(T("FIELDBUS"), nullptr, true);
    ItemProfinet = addEntry(T("ProfinetIO"), PPProfinetIO, false);
    ItemProfibus = addEntry(T("Profibus"), PPProfibus, false);
    ItemModbusTCP = addEntry(T("ModbusTCP"), PPModbusTCP, false);
    HeaderModbusRTU = addEntry(T("ModbusRTU"), nullptr, true);
    ItemMaster = addEntry(T("Master"), new QWidget, false);
    ItemSlave = addEntry(T("Slave"), new QWidget, false);
    ItemGatrel = addEntry(T("Gatrel"), new QWidget, false);
    connect(PagerList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Headers carry no UserRole data, so selecting one leaves the current page as it is.
        if (item && item->data(Qt::UserRole).isValid())
            PagerPages->setCurrentIndex(item->data(Qt::UserRole).toInt());
    });

    auto *top = new QVBoxLayout(this);
    top->addLayout(tools);
    top->addWidget(PPPagerMain, 1);

    // Until a file tells which bus the module has, only the information entries show.
    SelectPage(PPDescription);
    // OpenFile later shows the bus entries the module type allows; the Modbus RTU entries are
    // never shown again by this code.
    for (QListWidgetItem *i : {ItemProfinet, ItemProfibus, ItemModbusTCP, HeaderModbusRTU, ItemMaster, ItemSlave, ItemGatrel})
        i->setHidden(true);
}

TFormGatrel::~TFormGatrel()
{
    VKUnregisterUnsavedEdits(this);
    // Clears the global only when it still points at this window.
    if (FormGatrel == this)
        FormGatrel = nullptr;
}

// An edit made before any file is open enables Save, but it does not count as unsaved, because
// there is nothing to write it into.
bool TFormGatrel::HasUnsavedEdits() const { return actSave->isEnabled() && m_conf.IsOpen(); }

QString TFormGatrel::UnsavedEditsName() const
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_Fieldbus")) + QStringLiteral(": ") +
           QDir::toNativeSeparators(m_conf.FileName());
}

bool TFormGatrel::SaveUnsavedEdits()
{
    SaveConf();
    // True when the save cleared the mark, or when no file is open; false when the write failed or
    // the address was refused.
    return !HasUnsavedEdits();
}

QListWidgetItem *TFormGatrel::addEntry(const QString &text, QWidget *page, bool header)
{
    auto *item = new QListWidgetItem(text, PagerList);
    if (header) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        // Enabled but not selectable, so a header never becomes the current item.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().alternateBase());
    } else {
        // addWidget returns the page's index in the stack, and it is stored so SelectPage and the
        // list handler can map each item to its page.
        item->setData(Qt::UserRole, PagerPages->addWidget(page));
        item->setText(QStringLiteral("   ") + text);
    }
    return item;
}

void TFormGatrel::SelectPage(QWidget *page)
{
    // Makes current the item whose stored index holds page; that also fires the list handler. The
    // stack is then set directly, so a page with no list entry still shows.
    for (int i = 0; i < PagerList->count(); ++i) {
        QListWidgetItem *item = PagerList->item(i);
        if (item->data(Qt::UserRole).isValid() && PagerPages->widget(item->data(Qt::UserRole).toInt()) == page) {
            PagerList->setCurrentItem(item);
            break;
        }
    }
    PagerPages->setCurrentWidget(page);
}

QWidget *TFormGatrel::CurrentPage() const { return PagerPages->currentWidget(); }

// A null item counts as not shown.
bool TFormGatrel::EntryShown(QListWidgetItem *item) const { return item && !item->isHidden(); }

void TFormGatrel::edited() { updateMark(); }

void TFormGatrel::updateMark()
{
    // With no file open any edit readies Save, which then has nothing to write into.
    if (!m_conf.IsOpen()) {
        actSave->setEnabled(true);
        return;
    }
    actSave->setEnabled(m_openMark || m_conf.Differs(EditAddress->text(), EditSNMask->text(), EditGateway->text(),
                                                     SEProfibusAddress->value()));
}

void TFormGatrel::OpenConf()
{
    VKFileRequest r;
    r.mode = VKFileRequest::Open;
    r.parent = this;
    r.caption = T("OpenConf");
    r.dir = QStringLiteral("*.ini");
    r.filter = T("Filter") + QStringLiteral(" (*.ini)");
    r.defaultSuffix = QStringLiteral("ini");
    const VKFileAnswer a = VKAskFile(r);
    // An empty name means the dialog was cancelled, and nothing changes.
    if (a.fileName.isEmpty())
        return;
    OpenFile(a.fileName);
}

bool TFormGatrel::OpenFile(const QString &fileName)
{
    QString error;
    // On failure the fields, the page and the mark stay as they were.
    if (!m_conf.Open(fileName, &error)) {
        VKShowMsg(VKFileReasonText(error).toHtmlEscaped(), VKclAlarm, VKbtOk);
        return false;
    }
    SelectPage(PPDescription);
    const VKGatrelValues &v = m_conf.Values();
    pnlDescription->setText(m_conf.DescriptionHtml());
    bool changed = false;
    {
        // The blockers stop the setters from calling edited for each field; updateMark runs once
        // after loading.
        const QSignalBlocker b1(EditAddress), b2(EditSNMask), b3(EditGateway), b4(SEProfibusAddress);
        for (auto [edit, text] : {std::pair{EditAddress, v.IpAddr}, std::pair{EditSNMask, v.NetMask},
                                  std::pair{EditGateway, v.Gateway}}) {
            changed |= edit->text() != text;
            edit->setText(text);
        }
        changed |= SEProfibusAddress->value() != v.FbAddr;
        SEProfibusAddress->setValue(v.FbAddr);
        // The file's address becomes the fallback that a refused entry returns to.
        m_lastFbAddr = v.FbAddr;
    }
    // A freshly read file whose values differ from those shown counts as an edit, as the module
    // page has always done: Save is then ready to write them back.
    m_openMark = changed;
    updateMark();
    // The module type and the current visibility of the three bus entries decide which of them to
    // show.
    const VKGatrelEntries e = VKGatrelConf::EntriesFor(
        v.Type, {EntryShown(ItemProfinet), EntryShown(ItemProfibus), EntryShown(ItemModbusTCP)});
    ItemProfinet->setHidden(!e.Profinet);
    ItemProfibus->setHidden(!e.Profibus);
    ItemModbusTCP->setHidden(!e.ModbusTcp);
    return true;
}

void TFormGatrel::ProfibusAddressCommitted()
{
    const int v = SEProfibusAddress->value();
    // An accepted value becomes the new fallback, and nothing else changes.
    if (v >= VKGatrelConf::FbAddrMin && v <= VKGatrelConf::FbAddrMax) {
        m_lastFbAddr = v;
        return;
    }
    // Refused with the range message; the address before the edit stays, and so does the mark:
    // a field back at the file's value is no edit.
    {
        // Blocked so that restoring the value does not pass through edited; the updateMark call
        // below recomputes the mark once.
        const QSignalBlocker b(SEProfibusAddress);
        SEProfibusAddress->setValue(m_lastFbAddr);
    }
    updateMark();
    VKShowMsg(VKGatrelConf::FbAddrRangeText().toHtmlEscaped(), VKclAlarm, VKbtOk);
}

void TFormGatrel::SaveConf()
{
    if (!m_conf.IsOpen())
        return;
    // A Save clicked while the address is still being typed commits it first (the tool button
    // takes no focus from the box).
    if (const int v = SEProfibusAddress->value(); v < VKGatrelConf::FbAddrMin || v > VKGatrelConf::FbAddrMax) {
        // Restores the last accepted address and shows the range message; this save is abandoned
        // and the mark is kept.
        ProfibusAddressCommitted();
        return;
    }
    QString error;
    // On failure the mark stays, so Save remains enabled and HasUnsavedEdits still reports the
    // edits.
    if (!m_conf.Save(EditAddress->text(), EditSNMask->text(), EditGateway->text(), SEProfibusAddress->value(), &error)) {
        VKShowMsg(VKFileReasonText(error).toHtmlEscaped(), VKclAlarm, VKbtOk);
        return;
    }
    m_openMark = false;
    updateMark();
}

void TFormGatrel::closeEvent(QCloseEvent *e)
{
    // At exit the program's own question (with Cancel) has already asked about these edits.
    if (actSave->isEnabled() && !VKUnsavedEditsSettled() &&
        VKShowMsg(T("SaveChanges"), VKclInfo, VKbtYesNo) == VKResYes) {
        // SaveConf returns nothing, so the check below tells whether the save succeeded.
        SaveConf();
        // A save that failed keeps the page and its edits, so nothing typed is lost.
        if (actSave->isEnabled() && m_conf.IsOpen()) {
            // Ignoring the event keeps the window open.
            e->ignore();
            return;
        }
    }
    // Reached on every accepted close, including a No answer, which drops the edits.
    m_conf.Close();
    e->accept();
}

void VKOpenGatrel(QWidget *parent)
{
    // An existing window is reused; show, raise and activate bring it to the front.
    if (!FormGatrel)
        FormGatrel = new TFormGatrel(parent);
    FormGatrel->show();
    FormGatrel->raise();
    FormGatrel->activateWindow();
}
