#include "VKNameBinderWidgets.h"
#include "VKWheelPolicy.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cfloat>

VKBoundSpinEdit::VKBoundSpinEdit(QWidget *parent, bool isFloat) : QDoubleSpinBox(parent), m_float(isFloat)
{
    setRange(-1e9, 1e9);
    setDecimals(0);
    setSingleStep(isFloat ? 0.1 : 1.0);
    setKeyboardTracking(false);
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_pending = true; });
}

void VKBoundSpinEdit::setPrecision(int decimals)
{
    m_precision = decimals < 0 ? 0 : decimals;
    if (m_float && decimals != this->decimals()) {
        QSignalBlocker b(this);
        setDecimals(m_precision);
    }
}

void VKBoundSpinEdit::setValueQuiet(double v)
{
    QSignalBlocker b(this);
    m_pending = false;
    setValue(v);
}

void VKBoundSpinEdit::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    if (steps > 0 && property("vkArrowUpEdits").toBool()) {
        m_pending = true;   // an edit like typing: written when the editor is left
        return;
    }
    m_pending = false;
    emit arrowStep();
}

void VKBoundSpinEdit::keyPressEvent(QKeyEvent *e)
{
    emit keyPressed(e->key());
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        interpretText();
        m_pending = false;
        emit enterPressed();
        e->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

void VKBoundSpinEdit::focusInEvent(QFocusEvent *e)
{
    QDoubleSpinBox::focusInEvent(e);
    emit editEnter();
}

void VKBoundSpinEdit::discardEdit()
{
    m_pending = false;
    setValueQuiet(value());
}

void VKBoundSpinEdit::focusOutEvent(QFocusEvent *e)
{
    // On a live page typed text is committed only by a move to another control of the page.
    if (m_pending && VKWheelPolicy::TypedTextRuled(this) && !VKWheelPolicy::Leaving(this)
        && !VKWheelPolicy::LeavingCommits(this, e->reason()))
        discardEdit();
    QDoubleSpinBox::focusOutEvent(e);
    emit editExit();
}

VKBoundCombo::VKBoundCombo(QWidget *parent) : QComboBox(parent) {}

void VKBoundCombo::setShownText(const QString &t, int index)
{
    if (index < -1 || index >= count() || (index >= 0 && itemText(index) != t))
        index = findText(t, Qt::MatchExactly);
    // Kept as the unit's item and shown unless the user is working the list: opened, it starts
    // from the item it shows, and a choice of that item writes nothing.
    VKWheelPolicy::ShowUnitValue(this, index);
    if (t == m_shown)
        return;
    m_shown = t;
    update();
}

void VKBoundCombo::setItems(const QStringList &items)
{
    {
        const QSignalBlocker b(this);
        clear();
        addItems(items);
        setCurrentIndex(-1);
    }
    setShownText(m_shown);
}

void VKBoundCombo::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = shownText();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
