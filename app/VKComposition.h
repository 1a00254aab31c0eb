#pragma once
// The hooks through which the lower layers reach what only the program as a whole knows: the page
// classes of every model, the scale-table loaders, the list forms and the polling threads' recipe
// the registry hands out, the parameter values of the language tables' conditional texts, the
// Simple pages' part in a transfer and a report, and the openers of the tool windows. All of them are filled in here, once, when the program starts.

// Fills in every hook; safe to call again (each start in one process, as the tests do).
void VKInstallCompositionHooks();
// Clears the hooks that reach windows, before those windows go at the end of the program.
void VKRemoveCompositionHooks();
