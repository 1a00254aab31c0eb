/*
 * Builds the options dialog's tabbed pages and connects their controls to Model, which holds every
 * value and does the work. The constructor builds the pages in tab order, hides three of them, and
 * fills the models grid from Model.Grid(); SetHost replaces the host and refills the grid. On each
 * showing, showEvent runs LoadControls, which sets every control from Model.Load() with all child
 * signals blocked. Because of that, the handlers, which only call Model setters, run for user
 * actions alone. OK first commits a typed port, then hands the folder and network texts to
 * Model.Ok and closes.
 */
#include "FormOption.h"

#include "TVKAddressSpin.h"

#include <algorithm>

#include "VKFileDialog.h"
#include "VKFuncLang.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

// Global instance pointer; the destructor clears it only when it still points at the dialog being
// destroyed.
TFormOption *FormOption = nullptr;

// Emits before the base class opens the list, so a connected slot can refill the items first; the
// constructor's slot reloads them from the host's port.
void VKPortComboBox::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

namespace {

// Sets the object name and returns the same pointer with its own type, so creating, naming and
// assigning a widget fit in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The options window speaks the language chosen at start; English while the table lacks a key.
QString tx(const char *key, const char *builtIn)
{
    return LNG_Text(QStringLiteral("options"), QLatin1String(key), QLatin1String(builtIn));
}

} // namespace

// Pager must exist before any Build call, because every page is created as its child and added as
// its tab.
TFormOption::TFormOption(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOption"));
    setWindowTitle(tx("Caption", "Options"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(552, 523);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Pager = named(new QTabWidget(this), "Pager");
    root->addWidget(Pager, 1);

    BuildSerialPage();
    // Added between the serial and default-address pages, so the tab order is Serial Port,
    // VK-ORLA, Demo Options, Language, Options, View, Show Instruments.
    OPVK_ORLA = named(new QWidget(Pager), "OPVK_ORLA");
    Pager->addTab(OPVK_ORLA, QStringLiteral("VK-ORLA"));
    BuildDefAddressPage();
    BuildLanguagePage();
    BuildOptionsPage();
    BuildViewPage();
    BuildShowInstrPage();
    // These three pages start hidden; LoadControls and changeEvent decide later which of them
    // appear.
    SetPageVisible(OPVK_ORLA, false);
    SetPageVisible(OPDefAddress, false);
    SetPageVisible(OPShowInstr, false);

    StatusBar = named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // OK sits at the right end of the status bar as a permanent widget, so status messages never
    // cover it.
    GBScope = named(new QPushButton(QStringLiteral("OK"), StatusBar), "GBScope");
    StatusBar->addPermanentWidget(GBScope);
    root->addWidget(StatusBar);
    connect(GBScope, &QPushButton::clicked, this, &TFormOption::GBScopeClick);

    // The network fields have no place on any page; they keep their values for OK.
    txtIPAddr = named(new QLineEdit(this), "txtIPAddr");
    txtIPPort = named(new QLineEdit(QStringLiteral("502"), this), "txtIPPort");
    txtIPAddr->hide();
    txtIPPort->hide();

    // Enter confirms the field it is typed in, never a button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Create runs before FillGrid so Grid() already has its rows; SetHost repeats the same pair
    // after replacing the host.
    Model.Create();
    FillGrid();
}

TFormOption::~TFormOption()
{
    if (FormOption == this)
        FormOption = nullptr;
}

void TFormOption::SetHost(const VKOptionsHost &host)
{
    Model.Host() = host;
    Model.Create();
    FillGrid();
}

void TFormOption::BuildSerialPage()
{
    OPSerialPort = named(new QWidget(Pager), "OPSerialPort");
    Pager->addTab(OPSerialPort, QStringLiteral("Serial Port"));
    auto *v = new QVBoxLayout(OPSerialPort);

    auto *serial = named(new QGroupBox(tx("Serial", "Serial"), OPSerialPort), "GBSerial");
    auto *g = new QGridLayout(serial);
    CBCom = named(new VKPortComboBox(serial), "CBCom");
    // A device that is not listed (a USB adapter's name, a path) can be typed and confirmed with Enter.
    CBCom->setEditable(true);
    // Confirming a typed device with Enter appends it as a new item at the end of the list.
    CBCom->setInsertPolicy(QComboBox::InsertAtBottom);
    CBCom->setMinimumWidth(180);
    CBBaud = named(new QComboBox(serial), "CBBaud");
    CBBaud->addItems(VKOptionsModel::BaudRates);
    CBAutoBaud = named(new QCheckBox(QStringLiteral("Auto"), serial), "CBAutoBaud");
    RBRS232 = named(new QRadioButton(QStringLiteral("RS232"), serial), "RBRS232");
    g->addWidget(new QLabel(tx("Port", "Port"), serial), 0, 0);
    g->addWidget(CBCom, 0, 1);
    g->addWidget(RBRS232, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Baud"), serial), 1, 0);
    g->addWidget(CBBaud, 1, 1);
    g->addWidget(CBAutoBaud, 1, 2);
    g->addWidget(new QLabel(tx("ParityNone", "Parity = None"), serial), 2, 1);
    g->addWidget(new QLabel(tx("StopBit1", "Stop bit = 1bit"), serial), 3, 1);
    g->addWidget(new QLabel(tx("BaudRate", "Baud rate"), serial), 4, 1);
    lblBaudRate = named(new QLabel(serial), "lblBaudRate");
    g->addWidget(lblBaudRate, 4, 2);
    v->addWidget(serial);

    GBTestConn = named(new QGroupBox(QStringLiteral("Connection test"), OPSerialPort), "GBTestConn");
    auto *t = new QHBoxLayout(GBTestConn);
    Button6 = named(new QPushButton(QStringLiteral("Test"), GBTestConn), "Button6");
    lblStsCom = named(new QLabel(GBTestConn), "lblStsCom");
    lblStsCom->setTextFormat(Qt::RichText);
    lblAddTest = named(new QLabel(tx("Add", "Add:"), GBTestConn), "lblAddTest");
    t->addWidget(Button6);
    t->addWidget(lblStsCom, 1);
    t->addWidget(lblAddTest);
    v->addWidget(GBTestConn);
    v->addStretch(1);

    connect(CBCom, &VKPortComboBox::aboutToShowPopup, this, [this] {
        // Without a host port the list keeps what LoadControls put in it; the current text is
        // passed on so a chosen or typed device survives the refill.
        if (Model.Host().Port)
            FillPortList(Model.Host().Port->AvailablePorts(), CBCom->currentText());
    });
    // textActivated comes both from a pick in the list and from Enter in the edit field, and both
    // lead to CBComSelect.
    connect(CBCom, &QComboBox::textActivated, this, &TFormOption::CBComSelect);
    // A typed device counts when the user leaves the field (Tab, a click on Test) as with Enter.
    connect(CBCom->lineEdit(), &QLineEdit::editingFinished, this, &TFormOption::CommitTypedPort);
    connect(CBBaud, &QComboBox::activated, this, &TFormOption::CBBaudSelect);
    // Auto baud disables the manual rate list; LoadControls applies the same rule to the loaded
    // value.
    connect(CBAutoBaud, &QCheckBox::clicked, this, [this](bool on) {
        Model.SetAutoBaud(on);
        CBBaud->setEnabled(!on);
    });
    connect(RBRS232, &QRadioButton::clicked, this, [this] {
        Model.ChooseRS232();
        CBCom->setEnabled(true);
    });
    connect(Button6, &QPushButton::clicked, this, &TFormOption::Button6Click);
}

void TFormOption::BuildDefAddressPage()
{
    OPDefAddress = named(new QWidget(Pager), "OPDefAddress");
    Pager->addTab(OPDefAddress, tx("DemoOptions", "Demo Options"));
    auto *g = new QGridLayout(OPDefAddress);
    CBVK47EddEnab = named(new QCheckBox(QStringLiteral("VK58/VK47"), OPDefAddress), "CBVK47EddEnab");
    CBVK64EddEnab = named(new QCheckBox(QStringLiteral("VK64"), OPDefAddress), "CBVK64EddEnab");
    // Read by the one address rule: Enter, an arrow or a move on to another control takes a
    // typed address; a text that is no address is refused and the address in force stays.
    txtVK47Address = named(new TVKAddressSpin(OPDefAddress), "txtVK47Address");
    txtVK64Address = named(new TVKAddressSpin(OPDefAddress), "txtVK64Address");
    // The getter reads Model on every call, so a refused text falls back to the address in force
    // at that moment, not the one loaded.
    txtVK47Address->SetAddressInUse([this] { return Model.Current().VK47Add; });
    txtVK64Address->SetAddressInUse([this] { return Model.Current().VK64Add; });
    for (TVKAddressSpin *s : {txtVK47Address, txtVK64Address})
        s->CommitOnLeave({});
    g->addWidget(CBVK47EddEnab, 0, 0);
    g->addWidget(txtVK47Address, 0, 1);
    g->addWidget(CBVK64EddEnab, 1, 0);
    g->addWidget(txtVK64Address, 1, 1);
    g->setRowStretch(2, 1);
    g->setColumnStretch(2, 1);

    connect(CBVK47EddEnab, &QCheckBox::clicked, this, [this](bool on) {
        Model.SetVK47Enab(on);
        txtVK47Address->setEnabled(on);
    });
    connect(CBVK64EddEnab, &QCheckBox::clicked, this, [this](bool on) {
        Model.SetVK64Enab(on);
        txtVK64Address->setEnabled(on);
    });
    connect(txtVK47Address, &TVKAddressSpin::addressCommitted, this, [this](int v) {
        // Writes only on a real change: committing 5 with Enter and then again on leaving the
        // field calls SetVK47Address once.
        if (v != Model.Current().VK47Add)
            Model.SetVK47Address(v);
    });
    connect(txtVK64Address, &TVKAddressSpin::addressCommitted, this, [this](int v) {
        if (v != Model.Current().VK64Add)
            Model.SetVK64Address(v);
    });
}

void TFormOption::BuildLanguagePage()
{
    OPLanguage = named(new QWidget(Pager), "OPLanguage");
    Pager->addTab(OPLanguage, QStringLiteral("Language"));
    auto *v = new QVBoxLayout(OPLanguage);
    GBLanguages = named(new QGroupBox(QStringLiteral("Languages"), OPLanguage), "GBLanguages");
    GBLanguages->setMinimumHeight(160);
    v->addWidget(GBLanguages);
    v->addStretch(1);
    // The group makes the six radios exclusive and gives each one the id n.
    LangGroup = new QButtonGroup(this);
    // The radios are placed by absolute geometry, not by a layout: n=1 sits at y=20 and n=6 at
    // y=120, inside the group box's 160-pixel minimum height. LoadControls later moves each one to
    // its language's Top.
    for (int n = 1; n <= 6; ++n) {
        auto *rb = new QRadioButton(GBLanguages);
        rb->setObjectName(QStringLiteral("RBLang%1").arg(n));
        rb->setProperty("Tag", n);
        rb->setGeometry(16, 20 * n, 300, 18);
        LangGroup->addButton(rb, n);
        RBLang[n - 1] = rb;
        // clicked comes from the user only: a radio checked while loading changes nothing.
        connect(rb, &QRadioButton::clicked, this, [this, n](bool on) {
            if (on)
                Model.ChooseLanguage(n);
        });
    }
}

void TFormOption::BuildOptionsPage()
{
    OPOptions = named(new QWidget(Pager), "OPOptions");
    Pager->addTab(OPOptions, QStringLiteral("Options"));
    auto *v = new QVBoxLayout(OPOptions);
    GMListOpt = named(new QGroupBox(QStringLiteral("List"), OPOptions), "GMListOpt");
    auto *lv = new QVBoxLayout(GMListOpt);
    CBSVData = named(new QCheckBox(QStringLiteral("Hex values"), GMListOpt), "CBSVData");
    lv->addWidget(CBSVData);
    v->addWidget(GMListOpt);

    auto *dirs = named(new QGroupBox(tx("Directory", "Directory"), OPOptions), "GBDirectory");
    auto *g = new QGridLayout(dirs);
    lblDefDir = named(new QLabel(QStringLiteral("recipes:"), dirs), "lblDefDir");
    lblDefDirImg = named(new QLabel(QStringLiteral("Img:"), dirs), "lblDefDirImg");
    RecDirectory = named(new QLineEdit(dirs), "RecDirectory");
    ImgDirectory = named(new QLineEdit(dirs), "ImgDirectory");
    BtnRecDirectory = named(new QPushButton(QStringLiteral("..."), dirs), "BtnRecDirectory");
    BtnImgDirectory = named(new QPushButton(QStringLiteral("..."), dirs), "BtnImgDirectory");
    g->addWidget(lblDefDir, 0, 0);
    g->addWidget(RecDirectory, 0, 1);
    g->addWidget(BtnRecDirectory, 0, 2);
    g->addWidget(lblDefDirImg, 1, 0);
    g->addWidget(ImgDirectory, 1, 1);
    g->addWidget(BtnImgDirectory, 1, 2);
    v->addWidget(dirs);

    CBTALIXUnChkModel = named(new QCheckBox(tx("DisableCheckType", "Disable Check type"), OPOptions), "CBTALIXUnChkModel");
    v->addWidget(CBTALIXUnChkModel);
    v->addStretch(1);

    connect(CBSVData, &QCheckBox::clicked, this, [this](bool on) { Model.SetSVData(on); });
    connect(CBTALIXUnChkModel, &QCheckBox::clicked, this, [this](bool on) { Model.SetUnChkModel(on); });
    connect(BtnRecDirectory, &QPushButton::clicked, this, [this] { ChooseDirectory(RecDirectory); });
    connect(BtnImgDirectory, &QPushButton::clicked, this, [this] { ChooseDirectory(ImgDirectory); });
}

void TFormOption::BuildViewPage()
{
    OPView = named(new QWidget(Pager), "OPView");
    Pager->addTab(OPView, tx("View", "View"));
    auto *v = new QVBoxLayout(OPView);
    CBHideToolBar = named(new QCheckBox(tx("HideToolBar", "Hide Tool Bar"), OPView), "CBHideToolBar");
    CBHideStatusBar = named(new QCheckBox(tx("HideStatusBar", "Hide Status Bar"), OPView), "CBHideStatusBar");
    v->addWidget(CBHideToolBar);
    v->addWidget(CBHideStatusBar);
    v->addStretch(1);
    connect(CBHideStatusBar, &QCheckBox::clicked, this, [this](bool on) { Model.SetHideStatusBar(on); });
}

void TFormOption::BuildShowInstrPage()
{
    OPShowInstr = named(new QWidget(Pager), "OPShowInstr");
    Pager->addTab(OPShowInstr, tx("ShowInstr", "Show Instruments"));
    auto *v = new QVBoxLayout(OPShowInstr);
    // The table has no rows yet; FillGrid adds them. The columns are ID, model name and a check
    // box.
    SGActiveModel = named(new QTableWidget(0, 3, OPShowInstr), "SGActiveModel");
    SGActiveModel->setHorizontalHeaderLabels({QStringLiteral("ID"), tx("ColModel", "Model"), tx("ColEnabled", "Enabled/Disabled")});
    SGActiveModel->verticalHeader()->hide();
    // Design widths, widened where this system's font needs more for a header.
    const int widths[3] = {31, 180, 103};
    for (int c = 0; c < 3; ++c) {
        const QString header = SGActiveModel->horizontalHeaderItem(c)->text();
        // The header text width plus 16 pixels of padding. For example, a header measuring 120
        // pixels needs 136, so column 2 gets 136 instead of its design 103.
        const int need = SGActiveModel->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 16;
        SGActiveModel->setColumnWidth(c, std::max(widths[c], need));
    }
    // The text cells cannot be edited, but the check box still toggles, because its item is
    // user-checkable.
    SGActiveModel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(SGActiveModel);
    // itemChanged also fires when items are set by code, which is why FillGrid blocks it. Only the
    // check column reaches Model, with the table row used as the Grid row.
    connect(SGActiveModel, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 2)
            Model.SetModelShown(item->row(), item->checkState() == Qt::Checked);
    });
}

void TFormOption::FillGrid()
{
    // Without this blocker, every item set below would call SetModelShown.
    const QSignalBlocker block(SGActiveModel);
    const auto &grid = Model.Grid();
    SGActiveModel->setRowCount(int(grid.size()));
    for (int r = 0; r < grid.size(); ++r) {
        // The ID is shown 1-based: Index 0 appears as "1".
        auto *id = new QTableWidgetItem(QString::number(grid[r].Model.Index + 1));
        auto *name = new QTableWidgetItem(grid[r].Model.Display);
        auto *box = new QTableWidgetItem();
        // Enabled and checkable but not selectable; the other two cells are only enabled.
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        box->setCheckState(grid[r].Checked ? Qt::Checked : Qt::Unchecked);
        id->setFlags(Qt::ItemIsEnabled);
        name->setFlags(Qt::ItemIsEnabled);
        SGActiveModel->setItem(r, 0, id);
        SGActiveModel->setItem(r, 1, name);
        SGActiveModel->setItem(r, 2, box);
    }
}

void TFormOption::FillPortList(const QStringList &ports, const QString &current)
{
    // Clearing and refilling the list must not reach the port handlers as if the user had chosen
    // something.
    const QSignalBlocker block(CBCom);
    CBCom->clear();
    CBCom->addItems(ports);
    // A current port missing from the system list, such as an unplugged adapter or a typed path,
    // is appended so it stays selectable. An empty current adds nothing.
    if (!current.isEmpty() && CBCom->findText(current) < 0)
        CBCom->addItem(current);
    CBCom->setCurrentIndex(CBCom->findText(current));
    CBCom->setEditText(current);
}

void TFormOption::SetPageVisible(QWidget *page, bool visible)
{
    Pager->setTabVisible(Pager->indexOf(page), visible);
}

void TFormOption::LoadControls()
{
    // Every control below is set from this state s.
    const VKOptionsModel::State &s = Model.Load();
    // Every control is set with its signals blocked; the effects of the loaded values are applied
    // here, and nothing is written.
    const QList<QWidget *> all = findChildren<QWidget *>();
    // The blockers live until the function returns, so every child widget stays silent through the
    // whole load, including VKLanguage; reserve sizes the vector once.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(all.size());
    for (QWidget *w : all)
        blockers.emplace_back(w);

    // Each of the six slots takes its caption, visibility and vertical position from s.Languages;
    // adjustSize fits the width to the caption.
    for (int n = 0; n < 6; ++n) {
        RBLang[n]->setText(s.Languages[n].Caption);
        RBLang[n]->adjustSize();
        RBLang[n]->setVisible(s.Languages[n].Visible);
        RBLang[n]->move(RBLang[n]->x(), s.Languages[n].Top);
    }

    FillPortList(s.Ports, s.Port);
    // A negative index leaves the rate list at its previous choice.
    if (s.BaudIndex >= 0)
        CBBaud->setCurrentIndex(s.BaudIndex);
    // A rate of 0 shows an empty label.
    lblBaudRate->setText(s.Baud ? QString::number(s.Baud) : QString());
    lblAddTest->setText(s.AddText);
    CBAutoBaud->setChecked(s.AutoBaud);
    CBBaud->setEnabled(!s.AutoBaud);
    RBRS232->setChecked(s.RS232);
    // The port combo is only ever enabled here, never disabled.
    if (s.RS232)
        CBCom->setEnabled(true);

    CBVK47EddEnab->setChecked(s.VK47Enab);
    CBVK64EddEnab->setChecked(s.VK64Enab);
    txtVK47Address->setValueQuiet(s.VK47Add);
    txtVK64Address->setValueQuiet(s.VK64Add);
    txtVK47Address->setEnabled(s.VK47Enab);
    txtVK64Address->setEnabled(s.VK64Enab);

    CBSVData->setChecked(s.SVData);
    RecDirectory->setText(s.RecDir);
    ImgDirectory->setText(s.ImgDir);
    CBTALIXUnChkModel->setChecked(s.UnChkModel);
    CBHideToolBar->setChecked(s.HideToolBar);
    CBHideStatusBar->setChecked(s.HideStatusBar);
    txtIPAddr->setText(s.IPAddr);
    txtIPPort->setText(s.IPPort);

    // Translated captions are applied after the values, so they replace the built-in ones. A
    // language number outside 1..6 leaves whichever radio was checked before.
    VKLanguage();
    if (s.ActiveLanguage >= 1 && s.ActiveLanguage <= 6)
        RBLang[s.ActiveLanguage - 1]->setChecked(true);
    SetPageVisible(OPShowInstr, s.ShowInstrPage);
    SetPageVisible(OPDefAddress, s.DefAddressPage);
    // VK-ORLA is hidden on every load, whatever the state says.
    SetPageVisible(OPVK_ORLA, false);
}

void TFormOption::VKLanguage()
{
    // A text the tables do not have keeps the built-in caption.
    auto text = [](const char *section, const char *key, const QString &fallback) {
        const QString t = LNG_GetString(QLatin1String(section), QLatin1String(key));
        return t.isEmpty() || t == QLatin1String("-") ? fallback : t;
    };
    auto tab = [&](QWidget *page, const char *key, const char *fallback) {
        Pager->setTabText(Pager->indexOf(page), text("menu", key, QLatin1String(fallback)));
    };
    // Only these three tabs are retitled here; the other tabs keep the captions given at
    // construction.
    tab(OPLanguage, "SettingLang", "Language");
    tab(OPSerialPort, "SettingPort", "Serial Port");
    tab(OPOptions, "SettingOpt", "Options");
    GBLanguages->setTitle(text("options", "LanguagesList", QStringLiteral("Languages")));
    GBTestConn->setTitle(text("options", "ConnTest", QStringLiteral("Connection test")));
    GMListOpt->setTitle(text("options", "ListOpt", QStringLiteral("List")));
    CBSVData->setText(text("options", "ListHexVal", QStringLiteral("Hex values")));
    lblDefDir->setText(text("options", "DirRec", QStringLiteral("recipes:")));
    lblDefDirImg->setText(text("options", "DirImg", QStringLiteral("Img:")));
}

void TFormOption::VKShowPage(QWidget *page)
{
    // show only runs when the dialog is hidden, so LoadControls (through showEvent) runs on
    // opening, not on each call to an already open window.
    if (!isVisible())
        show();
    const int i = Pager->indexOf(page);
    // A hidden tab, or a page that is not in Pager, leaves the current page unchanged.
    if (i >= 0 && Pager->isTabVisible(i))
        Pager->setCurrentIndex(i);
    raise();
    activateWindow();
}

void TFormOption::showEvent(QShowEvent *e)
{
    StatusBar->setFixedHeight(50);
    // Runs before the base showEvent, so the controls already hold the model's values when the
    // window appears.
    LoadControls();
    QDialog::showEvent(e);
}

void TFormOption::changeEvent(QEvent *e)
{
    // Only on gaining activation, not losing it, the demo page's visibility is read again from
    // Model.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        SetPageVisible(OPDefAddress, Model.DefAddressPageVisible());
        SetPageVisible(OPVK_ORLA, false);
    }
    QDialog::changeEvent(e);
}

void TFormOption::CBComSelect(const QString &text)
{
    Model.ChoosePort(text);
}

void TFormOption::CommitTypedPort()
{
    // The text is trimmed first. Empty text or the port already in force is ignored: " COM3 "
    // while the current port is COM3 does nothing.
    const QString typed = CBCom->currentText().trimmed();
    if (!typed.isEmpty() && typed != Model.Current().Port)
        CBComSelect(typed);
}

void TFormOption::CBBaudSelect(int index)
{
    Model.ChooseBaud(index);
    // The label is read back from Model after the choice, not taken from the list item; 0 empties
    // it.
    lblBaudRate->setText(Model.Current().Baud ? QString::number(Model.Current().Baud) : QString());
}

void TFormOption::Button6Click()
{
    const VKOptionsModel::TestResult r = Model.ConnectionTest();
    // When the test did not run, both labels keep the previous result.
    if (!r.Ran)
        return;
    lblAddTest->setText(r.AddText);
    lblStsCom->setText(r.Found ? QStringLiteral("<font color=\"#00FF00\"><b>OK</b></font>")
                               : QStringLiteral("<font color=\"#FF0000\"><b>%1</b></font>").arg(tx("NotFound", "NOT FOUND")));
}

void TFormOption::GBScopeClick()
{
    // Takes a port that was typed but not yet confirmed before Ok writes the settings.
    CommitTypedPort();
    Model.Ok(RecDirectory->text(), ImgDirectory->text(), txtIPAddr->text(), txtIPPort->text());
    // Without WA_DeleteOnClose the dialog is only hidden, so its state and the global pointer
    // remain.
    close();
}

void TFormOption::ChooseDirectory(QLineEdit *field)
{
    VKFileRequest req;
    req.mode = VKFileRequest::Directory;
    req.parent = this;
    req.caption = tx("SelectDirectory", "Select Directory");
    req.dir = field->text();
    const VKFileAnswer a = VKAskFile(req);
    // An empty answer, as on cancel, leaves the field as it was.
    if (!a.fileName.isEmpty())
        field->setText(a.fileName);
}

#include "moc_FormOption.cpp"
