/*
 * Builds the Call Function dialog and keeps its controls in step with the VKCallFunction object
 * Logic, which holds the rules. Each user action makes the same round trip. FromControls copies
 * every control value into Logic, a Logic method (Rebuild, CheckByte, Macro or Send) works on it,
 * and ToControls writes the result back with the number boxes' signals blocked. A data edit is
 * confirmed either by Enter or by losing focus through the event filter, and m_checking keeps the
 * two paths from checking the same text twice. The SEND button starts disabled, and only Connectd
 * sets its state.
 */
#include "FormCallFunction.h"

#include "TVKAddressSpin.h"
#include "VKFuncLang.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// Global pointer to the open dialog. The destructor resets it only when it still points at this
// instance.
TFormCallFunction *FormCallFunction = nullptr;

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Creates a named spin box with the given range and an initial value of 1. For all three callers,
// 1 is also the minimum.
QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *s = named(new QSpinBox(parent), QLatin1String(name));
    s->setRange(min, max);
    s->setValue(1);
    return s;
}

} // namespace

TFormCallFunction::TFormCallFunction(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCallFunction"));
    setWindowTitle(QStringLiteral("Call Function"));
    auto *v = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    // The unit's slave address: read by the one address rule, here too.
    SEId2 = named(new TVKAddressSpin(this), QStringLiteral("SEId2"));
    SEFunc2 = spin("SEFunc2", 1, 247, this);
    BtnConnectd = named(new QPushButton(QStringLiteral("Connectd"), this), QStringLiteral("BtnConnectd"));
    head->addWidget(new QLabel(QStringLiteral("ID"), this));
    head->addWidget(SEId2);
    head->addWidget(new QLabel(QStringLiteral("Function"), this));
    head->addWidget(SEFunc2);
    head->addStretch(1);
    head->addWidget(BtnConnectd);
    v->addLayout(head);

    auto *tx = new QGroupBox(QStringLiteral("Buffer TX"), this);
    auto *tg = new QGridLayout(tx);
    SENumTXDataByte = spin("SENumTXDataByte", 1, VKCallFunction::MaxTxBytes, tx);
    tg->addWidget(new QLabel(QStringLiteral("DATA Byte"), tx), 0, 0);
    tg->addWidget(SENumTXDataByte, 0, 1);
    // Only the characters of a decimal or "$"-hexadecimal byte can be typed.
    auto *chars = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[$0-9A-Fa-f]*")), this);
    // One edit per transmittable byte, ten per grid row starting at row 1 (row 0 holds the count).
    // For example, index 13 goes to row 2, column 3, and is named D14. Even indices get the
    // placeholder L and odd ones H. The note on row 3 stays below the edits while MaxTxBytes is at
    // most 20.
    for (int i = 0; i < VKCallFunction::MaxTxBytes; ++i) {
        auto *e = named(new QLineEdit(QStringLiteral("0"), tx), QStringLiteral("D%1").arg(i + 1));
        e->setPlaceholderText(i % 2 == 0 ? QStringLiteral("L") : QStringLiteral("H"));
        e->setValidator(chars);
        e->setMaximumWidth(48);
        // The dialog watches each edit's events, so that leaving a field confirms it just as Enter
        // does.
        e->installEventFilter(this);
        // The index is captured by value, so each edit confirms its own byte.
        connect(e, &QLineEdit::returnPressed, this, [this, i] { DataEditDone(i); });
        D[i] = e;
        tg->addWidget(e, 1 + i / 10, i % 10);
    }
    tg->addWidget(new QLabel(QStringLiteral("NOTE: dec value type 10 , hex value type $A"), tx), 3, 0, 1, 10);
    v->addWidget(tx);

    auto *cmd = new QHBoxLayout;
    SETxtToSend = named(new QLineEdit(this), QStringLiteral("SETxtToSend"));
    SETxtToSend->setReadOnly(true);
    cmd->addWidget(new QLabel(QStringLiteral("Command:"), this));
    cmd->addWidget(SETxtToSend, 1);
    v->addLayout(cmd);

    auto *macros = new QGroupBox(QStringLiteral("MACRO Functions"), this);
    auto *mh = new QHBoxLayout(macros);
    BtnFunc3 = named(new QPushButton(QStringLiteral("FUNC 3"), macros), QStringLiteral("BtnFunc3"));
    BtnFunc6 = named(new QPushButton(QStringLiteral("FUNC 6"), macros), QStringLiteral("BtnFunc6"));
    BtnFunc8 = named(new QPushButton(QStringLiteral("FUNC 8"), macros), QStringLiteral("BtnFunc8"));
    mh->addWidget(BtnFunc3);
    mh->addWidget(BtnFunc6);
    mh->addWidget(BtnFunc8);
    v->addWidget(macros);

    auto *rx = new QGroupBox(QStringLiteral("Buffer RX"), this);
    auto *rg = new QGridLayout(rx);
    SENumRxDataByte = spin("SENumRxDataByte", 1, VKCallFunction::MaxRxBytes, rx);
    Memo = named(new QPlainTextEdit(rx), QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    btnSend = named(new QPushButton(QStringLiteral("SEND"), rx), QStringLiteral("btnSend"));
    btnSend->setEnabled(false);
    BtnClear = named(new QPushButton(QStringLiteral("Clear"), rx), QStringLiteral("BtnClear"));
    rg->addWidget(new QLabel(QStringLiteral("DATA Byte"), rx), 0, 0);
    rg->addWidget(SENumRxDataByte, 0, 1);
    rg->addWidget(btnSend, 0, 2);
    rg->addWidget(BtnClear, 0, 3);
    rg->addWidget(new QLabel(QStringLiteral("Data:"), rx), 1, 0);
    rg->addWidget(Memo, 2, 0, 1, 4);
    v->addWidget(rx, 1);

    // Any change of the function or of either byte count rebuilds the command text from all
    // controls.
    for (QSpinBox *s : {SEFunc2, SENumTXDataByte, SENumRxDataByte})
        connect(s, &QSpinBox::valueChanged, this, &TFormCallFunction::RebuildRequest);
    // The address box gets a callback that returns the address Logic currently holds. A committed
    // address triggers the same rebuild as the spin boxes.
    SEId2->SetAddressInUse([this] { return Logic.Id; });
    SEId2->CommitOnLeave({btnSend});
    connect(SEId2, &TVKAddressSpin::addressCommitted, this, &TFormCallFunction::RebuildRequest);
    connect(BtnFunc3, &QPushButton::clicked, this, [this] { MacroClick(3); });
    connect(BtnFunc6, &QPushButton::clicked, this, [this] { MacroClick(6); });
    connect(BtnFunc8, &QPushButton::clicked, this, [this] { MacroClick(8); });
    connect(BtnConnectd, &QPushButton::clicked, this, &TFormCallFunction::ConnectdClick);
    connect(btnSend, &QPushButton::clicked, this, &TFormCallFunction::btnSendClick);
    connect(BtnClear, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);

    // Enter confirms the field it is typed in, never a button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    LNG_TranslateCaptions(this, QStringLiteral("CALLFUNC"));
    // Fills the command line and the enabled state of the data edits before the dialog is first
    // shown.
    RebuildRequest();
    resize(560, 460);
}

TFormCallFunction::~TFormCallFunction()
{
    // The global is cleared only when it refers to this dialog, so destroying another instance
    // leaves it intact.
    if (FormCallFunction == this)
        FormCallFunction = nullptr;
}

// Copies all MaxTxBytes texts, including those of disabled edits, so Logic always holds the full
// set.
void TFormCallFunction::FromControls()
{
    Logic.Id = SEId2->value();
    Logic.Func = SEFunc2->value();
    Logic.NumTx = SENumTXDataByte->value();
    Logic.NumRx = SENumRxDataByte->value();
    for (int i = 0; i < VKCallFunction::MaxTxBytes; ++i)
        Logic.D[i] = D[i]->text();
}

void TFormCallFunction::ToControls()
{
    // Without blocking, each setValue would emit valueChanged and call RebuildRequest again while
    // Logic is being shown.
    const QSignalBlocker b1(SEId2), b2(SEFunc2), b3(SENumTXDataByte), b4(SENumRxDataByte);
    SEId2->setValue(Logic.Id);
    SEFunc2->setValue(Logic.Func);
    SENumTXDataByte->setValue(Logic.NumTx);
    SENumRxDataByte->setValue(Logic.NumRx);
    for (int i = 0; i < VKCallFunction::MaxTxBytes; ++i) {
        // Text is set only when it differs, so an unchanged edit keeps its cursor position and
        // undo history.
        if (D[i]->text() != Logic.D[i])
            D[i]->setText(Logic.D[i]);
        // Only the first NumTx edits are enabled. For example, NumTx 3 enables D1..D3 (indices
        // 0..2). The focus-out check skips the disabled ones.
        D[i]->setEnabled(i < Logic.NumTx);
    }
    SETxtToSend->setText(Logic.TxtToSend());
}

void TFormCallFunction::RebuildRequest()
{
    FromControls();
    Logic.Rebuild();
    ToControls();
}

void TFormCallFunction::DataEditDone(int i)
{
    // The message box of a refused value takes the focus from the edit: that focus-out must not
    // check the same text a second time.
    if (m_checking)
        return;
    m_checking = true;
    FromControls();
    // CheckByte judges byte i. ToControls then shows whatever text Logic kept for it.
    Logic.CheckByte(i);
    ToControls();
    m_checking = false;
}

void TFormCallFunction::showEvent(QShowEvent *event)
{
    // Uses the menu entry's text from the current language table. An empty text or "-" leaves the
    // current title.
    const QString title = LNG_GetString(QStringLiteral("MENU"), QStringLiteral("ToolCallFunction"));
    if (!title.isEmpty() && title != QLatin1String("-"))
        setWindowTitle(title);
    QDialog::showEvent(event);
}

bool TFormCallFunction::eventFilter(QObject *watched, QEvent *event)
{
    // Only an enabled data edit losing focus is confirmed. The base class still gets the event, so
    // the edit handles its own focus-out normally.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < VKCallFunction::MaxTxBytes; ++i)
            if (watched == D[i] && D[i]->isEnabled()) {
                DataEditDone(i);
                break;
            }
    return QDialog::eventFilter(watched, event);
}

void TFormCallFunction::MacroClick(int function)
{
    FromControls();
    // Applies Logic's macro for function code 3, 6 or 8 to the current values, then shows the
    // result.
    Logic.Macro(function);
    ToControls();
}

void TFormCallFunction::ConnectdClick()
{
    // SEND is enabled or disabled by the result of the latest Connectd call.
    btnSend->setEnabled(Logic.Connectd());
}

void TFormCallFunction::btnSendClick()
{
    // The unit at the address the box shows, or none: a text that is no address sends nothing.
    if (!SEId2->Take())
        return;
    FromControls();
    // Send gives no line when there is nothing to show. Otherwise its line is appended to the RX
    // memo before the controls are refreshed.
    if (const std::optional<QString> line = Logic.Send())
        Memo->appendPlainText(*line);
    ToControls();
}

#include "moc_FormCallFunction.cpp"

