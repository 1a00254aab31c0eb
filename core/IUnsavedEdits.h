#pragma once
// A window that holds edits the user has not saved yet (a table editor, a settings page) says so
// through this interface, so that the program's exit can name it and offer to save it without
// knowing the window's folder. The window registers itself while it exists.
#include <QList>
#include <QString>

class IUnsavedEdits
{
public:
    virtual ~IUnsavedEdits() = default;
    // True while the window holds edits that are not on disk.
    virtual bool HasUnsavedEdits() const = 0;
    // What the exit question names: the kind of window and its file or model.
    virtual QString UnsavedEditsName() const = 0;
    // Saves the edits as the window's own Save does. False when nothing was saved; a failure
    // has already been reported to the user.
    virtual bool SaveUnsavedEdits() = 0;
};

// Registration while the window exists (order of registration is the order of the questions).
void VKRegisterUnsavedEdits(IUnsavedEdits *w);
void VKUnregisterUnsavedEdits(IUnsavedEdits *w);
// The registered windows that hold unsaved edits now.
QList<IUnsavedEdits *> VKUnsavedEditors();

// Set once the exit has asked about every window's edits and the program is ending: a window
// that closes on the way out asks nothing more, the answers given stand.
void VKSetUnsavedEditsSettled(bool settled);
bool VKUnsavedEditsSettled();

// Asks, for each window in turn, whether to save its edits (question, the window's name in bold,
// Yes/No/Cancel). Yes saves: a save that failed stops there and gives false; No leaves the edits
// unsaved; Cancel gives false at once. True when every window was answered and saved or left.
bool VKAskSaveUnsavedEdits(const QList<IUnsavedEdits *> &windows, const QString &question);
