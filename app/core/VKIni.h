#pragma once
// Settings facade on NUXAPP.ini in the program folder. Every read has a default and never fails;
// every write reaches the file at once. All functions are safe before OPT_Init (reads give the
// default, writes are dropped).
#include <QString>

class IniFile;

extern IniFile *OPT_File;           // the open NUXAPP.ini, or null
extern QString VKApplicationPath;   // program folder, with a trailing '/'
extern QString OptRecDir;
extern QString OptImgDir;
extern bool OptSVVisulData;
extern bool OptCalConfirm;
extern bool OptUnitNotFound;
extern bool OptShowCode;
extern bool OptTALIXUnChkModel;
extern bool VKEnableSpecialPar;

// Opens NUXAPP.ini in VKApplicationPath (set from the executable's folder when empty).
void OPT_Init();
// Opens a given file instead (tests, or a program folder other than the executable's).
void OPT_InitFile(const QString &path);
// Releases the settings object (main window's final close).
void OPT_Free();

QString VKGetIniValue(const QString &section, const QString &key);
bool VKGetIniBool(const QString &section, const QString &key);
void VKPutIniValue(const QString &section, const QString &key, const QString &value);
void VKPutIniBool(const QString &section, const QString &key, bool value);

// Direct reads with a default (a missing key, or a non-number for integers and booleans, gives it).
QString OPT_ReadString(const QString &section, const QString &key, const QString &def);
int OPT_ReadInteger(const QString &section, const QString &key, int def);
bool OPT_ReadBool(const QString &section, const QString &key, bool def);
void OPT_WriteString(const QString &section, const QString &key, const QString &value);
void OPT_WriteInteger(const QString &section, const QString &key, int value);
