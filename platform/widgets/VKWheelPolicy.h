#pragma once
// The one policy for controls that change a value (spin boxes, sliders and dials, combo boxes,
// tab bars): what of the user's handling of them counts as a change, and when.
//
// The wheel. Such a control never takes the wheel, focused or not: over any of them the wheel
// scrolls whatever holds them, as it does over a label, or does nothing. On a live page every
// change of such a control is a write to the unit, and neither the pointer nor the keyboard focus
// says the user meant one: a page scrolled with the wheel slides its controls under the pointer,
// and the focus comes unasked (a tab switch hands it to the tab's first control, a click that
// selects a table row opens the cell's editor). So:
// - a wheel turn over one of them is passed on to its parents unseen by it, with or without the
//   focus; the arrows, the keys and a choice in an open list remain the deliberate steps;
// - these controls no longer take the focus from the wheel (a click or the Tab key gives it),
//   which also keeps the keys away from a control the user has not chosen;
// - a slider dragged with the mouse reports its new value once, when the mouse is released,
//   not at every position it passes on the way (keys and clicks on its track step at once).
// Scroll bars are sliders too, but scrolling is what they are for: they keep the wheel.
//
// Live areas (a page whose controls write to a unit, MarkLive) add two rules:
// - A held gesture is one change. A key press, a click on a spin arrow or on a slider's track
//   steps at once, as a deliberate step does; the steps that follow while the key, the arrow or
//   the track is held (the key's auto-repeat, the control's own repeat) move the control but
//   report nothing; when the key or the mouse is released the control reports the value it then
//   holds, once, as one step from the last value it reported. A gesture cut short (the control
//   hidden, greyed or left) reports nothing and the control goes back to that value.
// - Typed text in a spin box, a text field or a grid's cell editor is committed by Enter or by
//   moving to another control (another cell) of the same live area (Tab, a click on it, a
//   shortcut); leaving it any other way (the area or a panel hidden, the window closed, a control
//   marked with MarkEndsEdits clicked, the area's edits ended by EndEdits) drops it, and the
//   field shows the unit's value (a cell editor closes, its cell as it was). Text left behind
//   when its window is deactivated waits: a move to another control of the same area (in any of
//   its windows) commits it, a move anywhere else drops it, coming back to it goes on with it.
//   A live spin box never reports a keystroke: it has no keyboard tracking.
// - A step key on a tab bar is a click on the tab it moves to (tabBarClicked, then the move),
//   held or not: the unit's modes shown as tabs follow the keys as they follow the mouse.
// - Focus that the user did not give (a window activated, a tab switched, code) is no edit: the
//   refresh shows the unit's value in such a control until the user acts on it.
// - A control takes its user's input one event at a time, in the order it came. A handler may run
//   the event loop (a write that waits for the unit): a window system that queued a click's press
//   and release together hands the release over inside the press's handler, before the control
//   has finished with the press (a slider would start its repeat after the release had stopped
//   it, and step on by itself). Input for the control that arrives while it is still handling an
//   earlier event waits, and is handed to it once that handling is over.
//
// One filter on the application governs every window, page, dialog and cell editor.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QEvent;
class QWidget;

class VKWheelPolicy : public QObject
{
    Q_OBJECT
public:
    // Puts the policy in force for the whole application (a QApplication must exist); a second
    // call changes nothing.
    static void Install();
    // Whether w is one of the controls the policy holds back.
    static bool Governs(const QWidget *w);

    // ---- live areas ----
    // area (and every window it owns) holds controls that write to a unit.
    static void MarkLive(QWidget *area);
    // The innermost live area that holds w (w itself included), or null.
    static QWidget *LiveArea(const QWidget *w);
    // A click on control ends the edits of its area without a write (the on-line button going
    // off line, a panel's Close): typed text is dropped rather than committed by the click.
    static void MarkEndsEdits(QWidget *control, bool ends = true);
    // Typed text in box is its own business: the box of the unit's address, which chooses the
    // unit the page talks to and writes nothing to it, keeps the toolkit's ways with text (held
    // gestures still report once).
    static void MarkTextFree(QWidget *box);
    // Whether typed text in w follows the live rule above.
    static bool TypedTextRuled(const QWidget *w);
    // Whether typed text of w is committed when w loses the focus for this reason: a move (Tab,
    // Backtab, a click, a shortcut) to another control of the same live area, w still shown and
    // usable.
    static bool LeavingCommits(const QWidget *w, int reason);

    // The user is in the middle of changing w: typed text not committed yet, a key, arrow or
    // track held, a handle dragged, or (but on a tab bar) the focus on it since the user last
    // acted on it (unless its edit was ended since). Refresh code shows no value in such a control.
    static bool Editing(const QWidget *w);
    // Typed text of a spin box or a text field not committed yet.
    static bool TypedPending(const QWidget *w);
    // A key, arrow or track is held on w: its gesture has not ended (a release ends it a moment
    // later, once no repeat's press came with it).
    static bool Held(const QWidget *w);
    // A key that steps a value control (arrows, page keys, Home and End).
    static bool IsStepKey(int key);
    // A change signal of w now comes from the user: w has the focus, or it is being left with
    // its typed text committed (the focus has moved on already). Code that sets values blocks
    // the control's signals, so a writer asks this only to tell the user's box from another.
    static bool UserChange(const QWidget *w);
    // w is being left with its typed text committed (a box with a pending mark of its own keeps
    // it for its writer).
    static bool Leaving(const QWidget *w);
    // Refresh code shows the unit's value in control with this: it is kept as the value the
    // control goes back to when an edit ends, and shown at once unless the user is editing it.
    // A spin box, slider, combo box (index), tab bar (index; its tab widget's pages follow), text
    // field (text) or check box (checked).
    static void ShowUnitValue(QWidget *control, const QVariant &value);
    // The same without showing it (refresh code that leaves the control alone for reasons of its own).
    static void KeepUnitValue(QWidget *control, const QVariant &value);
    // Ends every edit under area (its windows included) without a write: typed text is dropped,
    // a held gesture is let go, and each control shows the unit's value again (the last one
    // refresh code gave it), focused or not. Going off line; a write refused or failed.
    static void EndEdits(QWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VKWheelPolicy(QObject *parent);
    static VKWheelPolicy *instance();
    static void fit(QWidget *w);

    struct Hold {
        int key = 0;          // the step key held (0: none)
        bool mouse = false;   // a mouse button held on the control
        bool quiet = false;   // repeated steps came since the last report
        QVariant reported;    // the value the control last reported
        bool releasePending = false;   // its key was let go, a repeat's press may still come
        quint64 releasedAt = 0;
        QMetaObject::Connection gone;
    };
    Hold *holdOf(QWidget *w);
    Hold &holdFor(QWidget *w);
    // Hands the user's input event to w in its turn: later input for w waits until it is handled.
    bool inTurn(QWidget *w, QEvent *event);
    bool input(QWidget *w, QEvent *event);
    bool keyEvent(QWidget *w, QEvent *event);
    bool mouseEvent(QWidget *w, QEvent *event);
    bool focusOut(QWidget *w, QEvent *event);
    void focusIn(QWidget *w, QEvent *event);
    // Delivers event to w now, with w's signals blocked when quiet; true (the filter's answer).
    bool deliver(QWidget *w, QEvent *event, bool quiet);
    // The gesture on w has ended: reported (released) or let go.
    void endHold(QWidget *w, bool report);
    // The gesture on w ends without its release (the control hidden, greyed, left).
    void letGo(QWidget *w);
    void discard(QWidget *w);
    void commitParked(QWidget *to, int reason);
    // A live grid's cell editor losing the focus or hidden: committed by a move within the area
    // (the grid's own commit), waiting while its window is left, else closed without a commit.
    bool cellLeft(QWidget *editor, class QAbstractItemView *view, QEvent *event);
    void commitTyped(QWidget *box);
    static bool takesClickFocus(const QWidget *w);

    QHash<QWidget *, Hold> m_holds;
    QPointer<QWidget> m_parked;   // a spin box whose typed text waits while its window is inactive
    QEvent *m_passing = nullptr;  // an event this filter is delivering itself
    // Controls handling an input event, with the input that came for them meanwhile (owned).
    QHash<QWidget *, QList<QEvent *>> m_waiting;
    QEvent *m_turn = nullptr;     // a waiting event handed over in its turn
    // A step key let go on a control that never saw it go down: it was held on another control
    // when the focus came here. Its repeat's press (same stamp) is not a step of this one.
    QPointer<QWidget> m_strayAt;
    int m_strayKey = 0;
    quint64 m_strayStamp = 0;
};
