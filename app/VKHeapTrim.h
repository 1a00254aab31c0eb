#pragma once
// Building a page or the main window frees many short-lived blocks (decoded texts, layouts in the
// making). The C library keeps freed blocks for reuse and gives back only the top of its heap, so
// without a nudge the program would hold the peak of every build for good. VKTrimHeapSoon asks it,
// once the event loop is idle again, to return every whole free page to the system; calls in the
// same turn of the loop are merged. Nothing live is touched.
void VKTrimHeapSoon();
