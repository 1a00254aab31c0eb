#pragma once
// A label or button whose text changes with a state (a search's word, a switch's two captions)
// keeps the width of its widest text, so that whatever stands beside it stays where it is.
#include <QStringList>

class QWidget;

// Gives w (a QLabel or a QAbstractButton) at least the width its widest text of `texts` needs;
// the text it shows is left as it is.
void VKReserveWidthFor(QWidget *w, const QStringList &texts);

// A control that comes and goes (with a unit's state, a choice in its window) keeps its room
// while hidden, so that the controls around it stay where the user saw them.
void VKKeepRoomWhenHidden(QWidget *w);
