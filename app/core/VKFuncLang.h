#pragma once
// The one door through which code asks for a text: the active model's language table first,
// then the main table; "-" when neither has it.
#include <QString>
#include <QStringList>
#include <cstdint>

QString LNG_GetString(const QString &section, const QString &key);
QString LNG_GetStringName(const QString &section, uint16_t parNumber);
QString LNG_GetStringName(const QString &section, const QString &key);
QString LNG_GetStringNameDisplay(const QString &section, const QString &key);
QString LNG_GetStringItem(const QString &section, const QString &key, int value);
int LNG_GetIndexItem(const QString &section, const QString &key, int value);
QStringList LNG_GetStringItems(const QString &section, const QString &key);
int LNG_GetStringItemValue(const QString &section, const QString &key, int index);
void LNG_Change(int language);
