#pragma once
// Windows that a lower layer opens but may not include: a page asks for a tool by name and the
// shell, which knows the windows, installs how each one opens at start-up. A tool without an
// opener (a test without the shell, or after the shell removed them on closing) does not open.
#include <QString>

#include <functional>

enum class TVKTool {
    Scope,       // trend scope
    Tune,        // service page of the family
    STune,       // service page of the TALIX S
    FastSet,     // fast-settings wizard
    Gatrel,      // fieldbus page
    DataLog,     // data-logger client
    WaveViewer,  // waveform viewer
};

// Installs (or, with an empty function, removes) the opener of a tool.
void VKSetToolOpener(TVKTool tool, std::function<void()> open);
bool VKHasToolOpener(TVKTool tool);
// Opens the tool; false when no opener is installed.
bool VKOpenTool(TVKTool tool);

// The model whose unit the program shows now: its page was chosen in the navigator, or a page of
// it went on line. A tool window that shows one unit (the trend scope) watches it and goes away
// when another model takes over, so it never shows two units' readings as one.
void VKToolsModelTakesOver(const QString &model);
// Adds a watcher; the id removes it (a window that goes away removes its own).
int VKWatchModelTakeover(std::function<void(const QString &model)> watch);
void VKUnwatchModelTakeover(int id);
