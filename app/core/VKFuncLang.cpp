/*
 * Answers every text lookup with a fixed value: "-" for the string and name lookups, and an empty
 * string, zero or an empty list for the item lookups.
 */
#include "VKFuncLang.h"
#include "VKIni.h"

// Until the language tables are loaded every lookup answers "-".
QString LNG_GetString(const QString &, const QString &) { return QStringLiteral("-"); }
QString LNG_GetStringName(const QString &, uint16_t) { return QStringLiteral("-"); }
QString LNG_GetStringName(const QString &, const QString &) { return QStringLiteral("-"); }
QString LNG_GetStringNameDisplay(const QString &, const QString &) { return QStringLiteral("-"); }
QString LNG_GetStringItem(const QString &, const QString &, int) { return QString(); }
int LNG_GetIndexItem(const QString &, const QString &, int) { return 0; }
QStringList LNG_GetStringItems(const QString &, const QString &) { return {}; }
int LNG_GetStringItemValue(const QString &, const QString &, int) { return 0; }
// The language number is stored as text under LNG/Lang; none of the lookups above read it back, so
// their answers stay the same after a change.
void LNG_Change(int language) { VKPutIniValue("LNG", "Lang", QString::number(language)); }
