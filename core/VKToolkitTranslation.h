#pragma once
// The toolkit draws texts of its own: the file dialogs ("Look in", "File name", "Save",
// "Cancel"), standard buttons, the context menus of edit boxes. Those come from the system's
// translation catalogues of the toolkit (qtbase_<lang>.qm), loaded for the program's language.
#include <QString>

// The catalogue suffix of a language of the tables (1 Italian, 2 English, 3 German); empty for
// English and for the languages without a catalogue of their own (4..6 hold English texts).
QString VKToolkitLanguageCode(int language);

// Installs the toolkit's catalogues for the language in place of any installed before. English
// needs none and gives true. False when a catalogue for the language cannot be loaded (the
// package is missing): the toolkit then speaks English, nothing else changes.
bool VKInstallToolkitTranslation(int language);
// Removes what VKInstallToolkitTranslation installed.
void VKRemoveToolkitTranslation();
