#pragma once
// Editors that the name binder fills and listens to. Each tells apart the user's actions that
// commit a value (Enter, an arrow step, leaving the editor after typing, picking a list entry)
// from changes made in code, which never reach a writer.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QString>

// Spin edit for SE<n>: one class for integer and one-decimal editors (decimals 0 for an integer
// editor). Its range is wide open: the binder's range test decides, not the widget's clamping.
class VKBoundSpinEdit : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit VKBoundSpinEdit(QWidget *parent = nullptr, bool isFloat = false);

    bool isFloat() const { return m_float; }
    // Precision of a float editor (an integer editor stays at 0 decimals).
    void setPrecision(int decimals);
    int precision() const { return m_precision; }
    // Sets the value from code: no signal, and the pending-edit mark is dropped.
    void setValueQuiet(double v);
    // The user typed since the last commit or refresh.
    bool editPending() const { return m_pending; }
    void clearEditPending() { m_pending = false; }
    // Drops what the user typed: the box shows its value again and leaving it writes nothing
    // (the live controls' policy calls it when an edit ends without a commit).
    Q_INVOKABLE void discardEdit();
    bool textEmpty() const { return cleanText().trimmed().isEmpty(); }
    // The text field (what the user types into).
    QLineEdit *editor() const { return lineEdit(); }

    void stepBy(int steps) override;

signals:
    void editEnter();      // the editor took the focus
    void keyPressed(int key);   // any key, before it is handled
    void enterPressed();   // Return / Enter
    void arrowStep();      // an arrow (button or key) changed the value; the wheel never does (the
                           // application's wheel policy keeps it for scrolling)
    void editExit();       // the editor lost the focus; what was typed counts only while editPending()
                           // (leaving a live page's box other than by a move within the page drops it)

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool m_float;
    int m_precision = 0;
    bool m_pending = false;
};

// Combo for CBPar<n>: the refresh gives it the unit's text every tick, even a text that is not in
// its list ("No Opt"). Its current item is the item of that text (none for a text the list does
// not hold), moved as the live controls' policy moves a list the user is not working; it shows its
// current item, or that text while it has none. Writers listen to activated() only.
class VKBoundCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit VKBoundCombo(QWidget *parent = nullptr);
    // The unit's text, and index the item that stands for it (-1: none; by default the first
    // item of that text).
    void setShownText(const QString &t, int index = -2);
    // Another list of items: the unit's text given last stands for its item in it.
    void setItems(const QStringList &items);
    // What it shows.
    QString shownText() const { return currentIndex() >= 0 ? currentText() : m_shown; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_shown;
};
