/*
 * Builds the Modbus test window and forwards each button to the VKMBTestComm member Logic, which
 * does the port and register work; the window only shows what Logic returns. Reads fill the value
 * field and the text boxes, and the result of a register or coil write appears in the result
 * label. While the window is shown, a 100 ms timer polls Logic for the port state, which drives
 * the lamp and the port label. Open and Close also refresh at once, so the lamp does not lag by a
 * tick.
 */
#include "frmMBTestCom.h"
#include "VKFuncLang.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The destructor resets this pointer to null, but only while it still points at the dialog being
// destroyed.
TfrmMBTestComm *frmMBTestComm = nullptr;

VKLed::VKLed(QWidget *parent) : QWidget(parent)
{
    // The fixed size matches sizeHint, so layouts never stretch or shrink the lamp.
    setFixedSize(18, 18);
}

void VKLed::SetLit(bool lit)
{
    // Repaints only on a real change: the timer calls this every 100 ms with mostly the same
    // state.
    if (lit != m_lit) {
        m_lit = lit;
        update();
    }
}

void VKLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    // The lamp is bright green when lit and dark green when dark, so the lamp stays visible in
    // both states.
    p.setBrush(m_lit ? QColor(0, 220, 0) : QColor(0, 70, 0));
    // Inset by one pixel on each side so the 1-pixel outline is not cut off at the widget edge.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

namespace {

// Names the widget and hands back the same pointer, so creating, naming and storing a widget fit
// in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Every spin box starts at 1; a caller that wants another start sets it afterwards, as the coil
// address does with 0.
QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setValue(1);
    return s;
}

} // namespace

TfrmMBTestComm::TfrmMBTestComm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMBTestComm"));
    setWindowTitle(QStringLiteral("Modbus Test Comm"));
    auto *v = new QVBoxLayout(this);

    auto *port = new QHBoxLayout;
    LedOpen = named(new VKLed(this), "LedOpen");
    lblComNumber = named(new QLabel(QStringLiteral("Serial Port: "), this), "lblComNumber");
    SENumPorta = named(new QLineEdit(QStringLiteral("1"), this), "SENumPorta");
    SENumPorta->setToolTip(LNG_Text(QStringLiteral("MBTEST"), QStringLiteral("PortHint"), QStringLiteral("COM number, or a device name or path")));
    // Wide enough for a device path such as "/dev/ttyUSB00", plus 12 pixels for the frame.
    SENumPorta->setMinimumWidth(SENumPorta->fontMetrics().horizontalAdvance(QStringLiteral("/dev/ttyUSB00")) + 12);
    BtnOpen = named(new QPushButton(QStringLiteral("Open"), this), "BtnOpen");
    BtnClose = named(new QPushButton(QStringLiteral("Close"), this), "BtnClose");
    port->addWidget(LedOpen);
    // Stretch 1 lets the port label take the spare width of the row.
    port->addWidget(lblComNumber, 1);
    port->addWidget(new QLabel(QStringLiteral("Por Num"), this));
    port->addWidget(SENumPorta);
    port->addWidget(BtnOpen);
    port->addWidget(BtnClose);
    v->addLayout(port);

    auto *read = new QGroupBox(QStringLiteral("Read"), this);
    auto *rg = new QGridLayout(read);
    SEReadPar = spin("SEReadPar", 0, 65535, read);
    // 125 is the largest register count a single Modbus holding-register read may carry.
    SEReadNumPar = spin("SEReadNumPar", 1, 125, read);
    SEReadValue = spin("SEReadValue", 0, 65535, read);
    BtnReadSingle = named(new QPushButton(QStringLiteral("Read"), read), "BtnReadSingle");
    BtnReadBlock = named(new QPushButton(QStringLiteral("Read"), read), "BtnReadBlock");
    memRead = named(new QPlainTextEdit(read), "memRead");
    memRead->setReadOnly(true);
    rg->addWidget(new QLabel(QStringLiteral("Par:"), read), 0, 0);
    rg->addWidget(SEReadPar, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("Val:"), read), 0, 2);
    rg->addWidget(SEReadValue, 0, 3);
    rg->addWidget(BtnReadSingle, 0, 4);
    rg->addWidget(new QLabel(QStringLiteral("Num Par"), read), 1, 0);
    rg->addWidget(SEReadNumPar, 1, 1);
    rg->addWidget(BtnReadBlock, 1, 4);
    rg->addWidget(memRead, 2, 0, 1, 5);
    // Stretch 1 gives the read group, with its text box, the extra height when the window grows.
    v->addWidget(read, 1);

    auto *write = new QGroupBox(QStringLiteral("Write"), this);
    auto *wg = new QHBoxLayout(write);
    SEWritePar = spin("SEWritePar", 0, 65535, write);
    SEWriteVal = spin("SEWriteVal", 0, 65535, write);
    BtnWrite = named(new QPushButton(QStringLiteral("Write"), write), "BtnWrite");
    wg->addWidget(new QLabel(QStringLiteral("Par:"), write));
    wg->addWidget(SEWritePar);
    wg->addWidget(new QLabel(QStringLiteral("Val"), write));
    wg->addWidget(SEWriteVal);
    wg->addWidget(BtnWrite);
    v->addWidget(write);

    auto *coils = new QGroupBox(QStringLiteral("Coils"), this);
    auto *cg = new QGridLayout(coils);
    // Coil addresses run from 0 to 1999; the count runs from 1 to 2000, the Modbus limit for one
    // coil read.
    SECoil = spin("SECoil", 0, 1999, coils);
    SECoil->setValue(0);
    SECoilNum = spin("SECoilNum", 1, 2000, coils);
    CBCoilVal = named(new QCheckBox(QStringLiteral("On"), coils), "CBCoilVal");
    BtnReadCoils = named(new QPushButton(QStringLiteral("Read"), coils), "BtnReadCoils");
    BtnWriteCoil = named(new QPushButton(QStringLiteral("Write"), coils), "BtnWriteCoil");
    memCoil = named(new QPlainTextEdit(coils), "memCoil");
    memCoil->setReadOnly(true);
    memCoil->setMaximumHeight(70);
    cg->addWidget(new QLabel(QStringLiteral("Coil:"), coils), 0, 0);
    cg->addWidget(SECoil, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Num"), coils), 0, 2);
    cg->addWidget(SECoilNum, 0, 3);
    cg->addWidget(BtnReadCoils, 0, 4);
    cg->addWidget(CBCoilVal, 1, 3);
    cg->addWidget(BtnWriteCoil, 1, 4);
    cg->addWidget(memCoil, 2, 0, 1, 5);
    v->addWidget(coils);
    lblWriteResult = named(new QLabel(this), "lblWriteResult");
    // The result of a write breaks into lines within the window and has two lines' room from the
    // start: a long one (a refusal, in any language) widens nothing and moves nothing below it.
    lblWriteResult->setWordWrap(true);
    lblWriteResult->setMinimumHeight(2 * lblWriteResult->fontMetrics().lineSpacing());
    // Top alignment keeps a one-line result at the top of its two-line space.
    lblWriteResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(lblWriteResult);

    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    v->addWidget(BtnOK, 0, Qt::AlignRight);

    // The timer is started in showEvent and stopped in hideEvent, so it runs only while the window
    // is visible.
    tmrRefresh.setInterval(100);
    connect(&tmrRefresh, &QTimer::timeout, this, &TfrmMBTestComm::tmrRefreshTimer);
    connect(BtnOpen, &QPushButton::clicked, this, &TfrmMBTestComm::BtnOpenClick);
    connect(BtnClose, &QPushButton::clicked, this, &TfrmMBTestComm::BtnCloseClick);
    connect(BtnReadSingle, &QPushButton::clicked, this, &TfrmMBTestComm::BtnReadSingleClick);
    connect(BtnReadBlock, &QPushButton::clicked, this, &TfrmMBTestComm::BtnReadBlockClick);
    connect(BtnWrite, &QPushButton::clicked, this, &TfrmMBTestComm::BtnWriteClick);
    connect(BtnReadCoils, &QPushButton::clicked, this, &TfrmMBTestComm::BtnReadCoilsClick);
    connect(BtnWriteCoil, &QPushButton::clicked, this, &TfrmMBTestComm::BtnWriteCoilClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::close);
    // Enter confirms the field it is typed in, never a button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // The English title set at the start serves as the fallback when the MENU section has no
    // ToolMBTest text.
    setWindowTitle(LNG_Text(QStringLiteral("MENU"), QStringLiteral("ToolMBTest"), windowTitle()));
    // Runs last, after every child widget exists, so all of them get their captions from the
    // MBTEST section.
    LNG_TranslateCaptions(this, QStringLiteral("MBTEST"));
    resize(460, 520);
}

TfrmMBTestComm::~TfrmMBTestComm()
{
    if (frmMBTestComm == this)
        frmMBTestComm = nullptr;
}

void TfrmMBTestComm::BtnOpenClick()
{
    // The field text goes to Logic as typed: a COM number, a device name or a path.
    Logic.Open(SENumPorta->text());
    tmrRefreshTimer();
}

void TfrmMBTestComm::BtnCloseClick()
{
    Logic.Close();
    tmrRefreshTimer();
}

void TfrmMBTestComm::BtnReadSingleClick()
{
    // Whatever ReadSingle returns goes into the value field.
    SEReadValue->setValue(Logic.ReadSingle(SEReadPar->value()));
}

void TfrmMBTestComm::BtnReadBlockClick()
{
    const VKMBTestComm::Block b = Logic.ReadBlock(SEReadPar->value(), SEReadNumPar->value());
    // The first value of the block goes into the value field, and every line of the block goes
    // into the text box.
    SEReadValue->setValue(b.First);
    memRead->setPlainText(b.Lines.join(QLatin1Char('\n')));
}

void TfrmMBTestComm::BtnWriteClick()
{
    // The value field's range is 0 to 65535, so the cast to uint16_t keeps the typed number
    // unchanged.
    ShowWriteResult(Logic.Write(SEWritePar->value(), uint16_t(SEWriteVal->value())));
}

void TfrmMBTestComm::BtnReadCoilsClick()
{
    const VKMBTestComm::Coils c = Logic.ReadCoils(SECoil->value(), SECoilNum->value());
    memCoil->setPlainText(c.Lines.join(QLatin1Char('\n')));
}

void TfrmMBTestComm::BtnWriteCoilClick()
{
    // Writes the single coil at the coil address; the count field plays no part in a write.
    ShowWriteResult(Logic.WriteCoil(SECoil->value(), CBCoilVal->isChecked()));
}

void TfrmMBTestComm::ShowWriteResult(VKMBTestComm::WriteResult r)
{
    lblWriteResult->setText(VKMBTestComm::ResultText(r));
    // An Ok result clears the style sheet to the default look; every other result is shown in bold
    // dark red.
    lblWriteResult->setStyleSheet(r == VKMBTestComm::WriteResult::Ok ? QString()
                                                                     : QStringLiteral("QLabel { color: #C00000; font-weight: bold; }"));
}

void TfrmMBTestComm::tmrRefreshTimer()
{
    LedOpen->SetLit(Logic.PortOpen());
    lblComNumber->setText(Logic.PortLabel());
}

void TfrmMBTestComm::showEvent(QShowEvent *e)
{
    // The port field is refilled from Logic on each show, replacing whatever was typed before the
    // window was hidden.
    SENumPorta->setText(Logic.PortFieldText());
    // A device path is longer than the field: its start names it, not its last letters.
    SENumPorta->setCursorPosition(0);
    // Refreshes once before the timer starts, so the lamp and label are right from the first
    // frame.
    tmrRefreshTimer();
    tmrRefresh.start();
    QDialog::showEvent(e);
}

void TfrmMBTestComm::hideEvent(QHideEvent *e)
{
    tmrRefresh.stop();
    QDialog::hideEvent(e);
}

#include "moc_frmMBTestCom.cpp"
