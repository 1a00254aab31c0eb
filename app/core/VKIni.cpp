/*
 * Holds the settings globals at their defaults and answers every settings call without touching a
 * file: each OPT_Read returns its def argument, the VK getters give an empty string or false, and
 * every write, init and free does nothing.
 */
#include "VKIni.h"
// Placeholder until the settings file lands: every read gives its default.
IniFile *OPT_File = nullptr;
QString VKApplicationPath;
QString OptRecDir;
QString OptImgDir;
bool OptSVVisulData = false;
bool OptCalConfirm = false;
bool OptUnitNotFound = false;
bool OptShowCode = false;
bool OptTALIXUnChkModel = false;
bool VKEnableSpecialPar = false;
void OPT_Init() {}
void OPT_InitFile(const QString &) {}
void OPT_Free() {}
QString VKGetIniValue(const QString &, const QString &) { return {}; }
bool VKGetIniBool(const QString &, const QString &) { return false; }
void VKPutIniValue(const QString &, const QString &, const QString &) {}
void VKPutIniBool(const QString &, const QString &, bool) {}
QString OPT_ReadString(const QString &, const QString &, const QString &def) { return def; }
int OPT_ReadInteger(const QString &, const QString &, int def) { return def; }
bool OPT_ReadBool(const QString &, const QString &, bool def) { return def; }
void OPT_WriteString(const QString &, const QString &, const QString &) {}
void OPT_WriteInteger(const QString &, const QString &, int) {}
