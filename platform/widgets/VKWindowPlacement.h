#pragma once
// Where a window of the program opens: always where the user can reach it, and a dialog in the
// same place at every opening.
// - Inside the available area of its screen (the area panels and docks leave), frame included:
//   a window larger than that area is made smaller, one that would stand out of it is moved in.
// - A dialog opens above every window that stays on top (the trend scope, the data logger):
//   left under one, it would take every click of the program while nobody can see it.
// - A dialog opens, at the size it opens with, centred on its owner: its parent's window, or for
//   a dialog made without a parent the window it is opened from (the active one; a frameless box
//   is never that window), or the screen. A dialog may ask for another place (SetPlace); the
//   rule then applies that place at every opening. Its frame counts from the first opening on,
//   when the desktop has not told its size yet (the frame of the program's other windows stands
//   in), so the first opening is not a title bar higher or lower than the next ones.
//   A dialog that moves itself and asks for no place (a pop-up under its button) is left there.
// - A tool window (not a dialog) opened from another window opens centred on it too, unless its
//   own code placed it; the program's first window is left to the desktop.
//
// One filter on the application sees every top-level window as it is shown, so no window and no
// dialog has to remember these rules. Menus, tool tips and list pop-ups place themselves.
#include <QMargins>
#include <QObject>
#include <QRect>

class QSize;
class QWidget;

class VKWindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Puts the rules in force for the whole application (a QApplication must exist); a second
    // call changes nothing.
    static void Install();

    // The places a dialog can ask for.
    enum class Place {
        OnOwner,            // centred on its owner (what a dialog gets without asking)
        OnScreen,           // centred on the screen's available area
    };
    static void SetPlace(QWidget *dialog, Place place);
    // Places the window now as its next opening will (for a window placing another one beside it
    // before it opens).
    static void PlaceNow(QWidget *window);
    // For a window that grows while it is open: the room its screen's available area leaves its
    // inside (the frame taken off), and, once grown, moved back inside that area by as little as
    // it takes.
    static QSize RoomOnScreen(const QWidget *window);
    static void KeepInScreen(QWidget *window);
    // The frame's top-left for a frame of size `frame` at `place`, over the owner's frame
    // `owner` (the available area when there is no owner).
    static QPoint PlaceFrame(const QSize &frame, Place place, const QRect &owner);

    // The frame rectangle (outer edge) a window of frame `frame` gets in the available area
    // `avail`: as large as it was up to the area's size, moved in by as little as it takes.
    // A window that had no place of its own yet (`placed` false) is centred on `centre` instead.
    static QRect FitFrame(const QRect &frame, const QRect &avail, bool placed, const QPoint &centre);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VKWindowPlacement(QObject *parent);
    static bool placesItself(const QWidget *w);
    static QMargins frameOf(const QWidget *w);
    static void fitIntoScreen(QWidget *w);
    static void keepAboveStayOnTop(QWidget *w);
    static void dropBorrowedStayOnTop(QWidget *w);
    static const QWidget *ownerOf(const QWidget *w);
    static void placeDialog(QWidget *w);

    QWidget *m_showing = nullptr;   // the window being handed its own show event
};
