#include "TVKAddressSpin.h"

#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKWheelPolicy.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

std::optional<int> VKSlaveAddress::Parse(const QString &text)
{
    const QString t = text.trimmed();
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok || v < Min || v > Max)
        return std::nullopt;
    return v;
}

void VKSlaveAddress::Refuse(const QString &text)
{
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressText")) + QStringLiteral("<B>")
                  + text.toHtmlEscaped() + QStringLiteral("</B><br>")
                  + LNG_GetString(QStringLiteral("MSG"), QStringLiteral("TST_AddressRange")),
              VKclAlarm, VKbtOk);
}

namespace {
bool movesFocus(int reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
        || reason == Qt::ShortcutFocusReason;
}
} // namespace

TVKAddressSpin::TVKAddressSpin(QWidget *parent) : QSpinBox(parent)
{
    setRange(VKSlaveAddress::Min, VKSlaveAddress::Max);
    setValue(1);
    // The unit's address chooses the unit and writes nothing to it: its text is its own business,
    // read by the rule below, never dropped by the live pages' rule for values.
    VKWheelPolicy::MarkTextFree(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_pending = true; });
}

void TVKAddressSpin::SetAddressInUse(std::function<int()> inUse) { m_inUse = std::move(inUse); }

void TVKAddressSpin::CommitOnLeave(std::initializer_list<QWidget *> readers)
{
    m_commitOnLeave = true;
    m_readers.assign(readers.begin(), readers.end());
}

void TVKAddressSpin::setValueQuiet(int v)
{
    const QSignalBlocker block(this);
    m_pending = false;
    setValue(v);
    // A text that was no address is replaced even when the value stays.
    lineEdit()->setText(textFromValue(value()));
}

std::optional<int> TVKAddressSpin::Take()
{
    const QString text = cleanText();
    const std::optional<int> v = VKSlaveAddress::Parse(text);
    m_pending = false;
    if (!v) {
        VKSlaveAddress::Refuse(text);
        if (m_inUse)
            setValueQuiet(m_inUse());
        return std::nullopt;
    }
    {
        const QSignalBlocker block(this);
        setValue(*v);
    }
    emit addressCommitted(*v);
    return v;
}

QValidator::State TVKAddressSpin::validate(QString &input, int &pos) const
{
    const QValidator::State s = QSpinBox::validate(input, pos);
    return s == QValidator::Invalid ? QValidator::Intermediate : s;
}

void TVKAddressSpin::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    m_pending = false;
    emit addressCommitted(value());
}

void TVKAddressSpin::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Take();
        e->accept();   // Enter sets the address; it must not press a button of the dialog
        return;
    }
    QSpinBox::keyPressEvent(e);
}

void TVKAddressSpin::focusOutEvent(QFocusEvent *e)
{
    const QString shown = lineEdit()->text();
    const bool address = VKSlaveAddress::Parse(cleanText()).has_value();
    QWidget *to = QApplication::focusWidget();
    const bool toReader = std::find(m_readers.begin(), m_readers.end(), to) != m_readers.end();
    // A move on to another control of the window, the box still there to be left: not a window
    // deactivated, a page hidden or a panel closed.
    const bool movedOn = movesFocus(e->reason()) && isVisible() && isEnabled() && to && to != this
        && !isAncestorOf(to) && to->window() == window();
    const bool commit = m_commitOnLeave && m_pending && !toReader && movedOn;
    QSpinBox::focusOutEvent(e);
    if (!address && lineEdit()->text() != shown) {
        const QSignalBlocker block(this);
        lineEdit()->setText(shown);
    }
    if (commit)
        Take();
}
