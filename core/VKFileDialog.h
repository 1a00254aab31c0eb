#pragma once
// File and folder choosers of the program. Tests (and tools) install a responder that answers in
// place of the user, so no dialog is ever opened while they run.
#include <QString>
#include <QStringList>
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
    // Save: the kinds of file the caller writes, by extension (no dot, any case). A name whose
    // extension is none of them gets the chosen filter's, so that the name says what the file
    // holds ("shot" with "Bitmap (*.bmp)" chosen is "shot.bmp"); the replace question is asked
    // about that name. Empty: the name as chosen.
    QStringList kindSuffixes;

    // Save: the question (key of section "MSG") asked before an existing file is replaced, and
    // whether it is shown in red rather than navy.
    QString overwriteKey = QStringLiteral("FILE_Ask_OverWrite");
    bool overwriteAlarm = false;
    // Save: what the existing file holds, when the one who replaces it should hear of it (a
    // recipe of another model), as escaped markup added to the question. Empty: nothing to add.
    std::function<QString(const QString &existingFile)> describeExisting;
};

struct VKFileAnswer {
    QString fileName;        // empty: cancelled
    QString selectedFilter;  // the filter entry in use when the user confirmed
};

using VKFileResponder = std::function<VKFileAnswer(const VKFileRequest &)>;
void VKSetFileResponder(VKFileResponder r);
// Asks the responder when one is installed, otherwise the user. A save that names an existing
// file asks, through the program's message box, whether to replace it; No gives an empty answer,
// as a cancelled dialog does, so that no caller can write over a file nobody agreed to lose. A
// file its user made read-only is not asked about: the box says so, and the answer is empty.
VKFileAnswer VKAskFile(const VKFileRequest &request);
