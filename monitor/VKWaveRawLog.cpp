/*
 * Writes the waveform viewer's raw log. Append builds one capture's text in memory, adding the two
 * header lines only when the file does not yet exist, then makes sure the folder exists and
 * appends the text through SafeSaveFile. On failure it logs a warning and hands back the reason,
 * which FailureText turns into the message the caller shows.
 */
#include "VKWaveRawLog.h"

#include "SafeSaveFile.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

QString TVKWaveRawLog::DefaultPath()
{
    return VKApplicationPath + QStringLiteral("logs/LogsDataScopeTC.txt");
}

bool TVKWaveRawLog::Append(const std::vector<double> &magnitudes, QString *whyOut) const
{
    const QString path = Path();
    QByteArray out;
    QString why;
    // Checked before anything is written, so the header goes only into a file this call creates.
    const bool isNew = !QFileInfo::exists(path);
    if (isNew)
        out += "Log Dati scope\r\n" + QByteArray(24, '-') + "\r\n";
    // About seven bytes per value, as in "-1234" plus CR LF, so most captures append without
    // regrowing the buffer.
    out.reserve(out.size() + int(magnitudes.size()) * 7);
    for (double m : magnitudes)
        out += QByteArray::number(static_cast<qlonglong>(std::nearbyint(m))) + "\r\n";
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        why = QStringLiteral("cannot create the folder");
    else if (!SafeSaveFile::append(path, out, &why))
        why = why.mid(path.size() + 2);   // the file is named below
    else
        return true;
    qWarning().noquote() << "raw log not written:" << path << why;
    if (whyOut)
        *whyOut = why;
    return false;
}

QString TVKWaveRawLog::FailureText(const QString &why) const
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("WAVE_RawLogNotWritten"))
        + QStringLiteral("<BR><B>%1</B><BR>%2").arg(Path().toHtmlEscaped(), VKFileReasonText(why).toHtmlEscaped());
}
