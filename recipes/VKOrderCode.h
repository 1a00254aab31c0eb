#pragma once
// The ordering code of a SOLVARA 3PH or VK58E 3PH unit, composed from the recipe's live values and
// the order-code words of the language tables. The report prints it; its cells stay in the
// recipe (OrderCode, and OrderCodeHTML as links the pages can react to).
#include <QString>

class TVKRecipesSV3PH;

// Builds cells 0..13 into rec.OrderCode and rec.OrderCodeHTML and returns them joined by sep
// (" / " when sep is empty). Models other than SOLVARA3PH and VK58E3PH give "" and keep their
// cells. A cell whose parameter the recipe does not have stays empty.
QString VKComponiCodice(TVKRecipesSV3PH &rec, const QString &sep);
// The same build, returning the link cells joined by sep.
QString VKComponiCodiceHTML(TVKRecipesSV3PH &rec, const QString &sep);

// Prefix of the language keys by the low byte of the unit type code ("M3PH" for 61), "" if unknown.
QString VKOrderCodePrefix(uint16_t typeCode);
// The text up to its first blank, trimmed ("BF 3" gives "BF").
QString VKFirstWord(const QString &text);
