#pragma once
// Texts the program writes into a unit's registers (the WiFi host name, two characters a
// register): the unit holds one byte a character and takes it as plain ASCII, so only the
// printable ASCII characters (blank to '~') can be stored. Anything else would reach the unit as
// something other than what was typed ("€" as "?", "ü" as a byte of another meaning).
#include <QString>

// The characters of text the unit cannot hold, each once, in the order they come first.
QString VKUnitTextUnstorable(const QString &text);
// Refuses a text the unit cannot hold: one message naming those characters, nothing written.
// True when the text was refused.
bool VKRefuseUnitText(const QString &text);
