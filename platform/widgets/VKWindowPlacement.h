#pragma once
// Where a window of the program opens: always where the user can reach it.
// - Inside the available area of its screen (the area panels and docks leave), frame included:
//   a window larger than that area is made smaller, one that would stand out of it is moved in.
// - A dialog opens above every window that stays on top (the trend scope, the data logger):
//   left under one, it would take every click of the program while nobody can see it.
//
// One filter on the application sees every top-level window as it is shown, so no window and no
// dialog has to remember either rule. Menus, tool tips and list pop-ups place themselves.
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

class VKWindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Puts the rules in force for the whole application (a QApplication must exist); a second
    // call changes nothing.
    static void Install();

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

    QWidget *m_showing = nullptr;   // the window being handed its own show event
};
