#pragma once
// The first paint of a large window writes every page of its freshly made pixel buffer, and each
// first write to a page traps into the system on its own: for a window of the design size that is
// over a thousand traps on the way to the first picture, several milliseconds on a virtual
// machine, where even a page the system has provided traps once more at its first use.
//
// VKPrepareWindowBuffer, called while the window is still being built, has the buffer made at the
// window's size and a helper thread provide its pages and read each once, while the building goes
// on. The helper only reads the buffer, never writes it; nothing can draw into the buffer or
// replace it before the window shows, and the helper is waited for then, or when the window's
// surface goes.
//
// VKPrefaultWindowBuffer, at the window's first show, waits for the helper; when the window's size
// changed since, or nothing was prepared, it has the buffer made at the size the first paint would
// give it and its pages provided in one call. The memory is the same (the paint would touch it
// all); nothing is drawn. Where the system or the window system does not allow it, nothing happens.
class QWidget;
void VKPrepareWindowBuffer(QWidget *window);
void VKPrefaultWindowBuffer(QWidget *window);
