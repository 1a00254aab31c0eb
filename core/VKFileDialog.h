#pragma once
// File and folder choosers of the program. Tests (and tools) install a responder that answers in
// place of the user, so no dialog is ever opened while they run.
#include <QString>
#include <functional>

class QWidget;

struct VKFileRequest {
    enum Mode { Open, Save, Directory } mode = Open;
    QWidget *parent = nullptr;
    QString caption;
    QString dir;             // initial folder (or file)
    QString filter;          // Qt filter list, e.g. "Bitmap (*.bmp);;Jpeg (*.jpg)"
    QString selectedFilter;  // preselected entry of filter
    QString defaultSuffix;   // added to a typed name without one ("jpg")
};

struct VKFileAnswer {
    QString fileName;        // empty: cancelled
    QString selectedFilter;  // the filter entry in use when the user confirmed
};

using VKFileResponder = std::function<VKFileAnswer(const VKFileRequest &)>;
void VKSetFileResponder(VKFileResponder r);
// Asks the responder when one is installed, otherwise the user. A save dialog never asks about
// overwriting: callers ask with their own message.
VKFileAnswer VKAskFile(const VKFileRequest &request);
