#pragma once
// The first paint of a large window writes every page of its freshly made pixel buffer, and each
// first write to a page traps into the system on its own: for a window of the design size that is
// over a thousand traps on the way to the first picture. VKPrefaultWindowBuffer has the buffer
// made at the window's size now and asks the system to provide all its pages in one call. The
// memory is the same (the paint would touch it all); nothing is drawn. Where the system or the
// window system does not allow it, nothing happens.
class QWidget;
void VKPrefaultWindowBuffer(QWidget *window);
