/*
 * Backs the scale editor's Help page: OpenHelp reads the recipe's help file into text for the
 * memo, MemoChanged enables Save, and Save writes the memo back to the file. OpenHelp remembers
 * how the file was stored (UTF-8 or Latin-1, CRLF or LF, present or missing), and Save writes with
 * the same encoding and line endings. Save works only after OpenHelp has set TipoFileTesto to 2.
 * Before writing, Save passes the text through HelpSectionText, which puts text without sections
 * under the selected parameter's section. HelpTest and LoadHelp both fill a VKParamHelpInput
 * through build and render it with VKParamHelpHtml.
 */
#include "VKEditHelp.h"

#include "VKHelp.h"

#include "TLNGLang2System.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKParamHelp.h"
#include "IniFile.h"
#include "SafeSaveFile.h"
#include "VKUtils.h"
#include "WholeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

TVKEditHelp::TVKEditHelp(TVKRecipes *rec, QObject *parent) : QObject(parent), m_rec(rec)
{
    // The object stays listed for the unsaved-edits checks for as long as it lives; the destructor
    // removes it.
    VKRegisterUnsavedEdits(this);
}

TVKEditHelp::~TVKEditHelp() { VKUnregisterUnsavedEdits(this); }

QString TVKEditHelp::UnsavedEditsName() const
{
    return LNG_GetString(QStringLiteral("MSG"), QStringLiteral("EDIT_Name_Help")) + QStringLiteral(": ") +
           QFileInfo(HelpPath()).fileName();
}

QString TVKEditHelp::HelpPath() const
{
    return m_rec ? m_rec->VKGetIniPath() + m_rec->HelpFileName : QString();
}

void TVKEditHelp::setSaveEnabled(bool on)
{
    // stateChanged fires only on a real change, so repeated calls with the same value do not wake
    // the listeners.
    if (m_saveEnabled == on)
        return;
    m_saveEnabled = on;
    emit stateChanged();
}

QString TVKEditHelp::OpenHelp()
{
    if (!m_rec)
        return QString();
    // With no help file name there is nothing to open. The model name is escaped so it is shown as
    // text, and TipoFileTesto is left unchanged, so Save is still refused.
    if (m_rec->HelpFileName.trimmed().isEmpty()) {
        VKShowMsg(LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("NoHelpFile"), QStringLiteral("%1: no help file"))
                      .arg(m_rec->Model.toHtmlEscaped()),
                  VKclAlarm, VKbtOk);
        return QString();
    }
    if (!m_rec->HelpFile)
        m_rec->VKOpenHelpFile();
    // Read as the help panels read it (an INI file, bounded alike). A file that cannot be read
    // leaves the memo and Save as they were: a save would replace what was never shown.
    QByteArray bytes;
    // The read is bounded by VKHelpMaxFileSize, the same limit Save checks before writing.
    const WholeFileReader::Result read = WholeFileReader::read(HelpPath(), VKHelpMaxFileSize, &bytes);
    // A missing file counts as opened: the memo starts empty and Save will create the file. Any
    // other fault keeps the previous state.
    m_opened = read.ok() || read.fault == WholeFileReader::Fault::Missing;
    if (!m_opened) {
        VKReportFileError(HelpPath(), read.reason);
        return QString();
    }
    QString text;
    m_latin1 = false;
    // These defaults are what a missing file will be written with: UTF-8 and CRLF.
    m_crlf = true;   // new files as the program's other INI files
    m_missing = !read.ok();
    if (read.ok()) {
        // The UTF-8 byte order mark is stripped so it never reaches the memo; Save does not write
        // one back.
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        if (bom)
            bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        // The same rule as the INI reader: not UTF-8 means Latin-1.
        if (utf8.hasError()) {
            m_latin1 = true;
            text = QString::fromLatin1(bytes);
        }
        // Any CRLF keeps CRLF, and a file with no newline at all also counts as CRLF. For example,
        // "a\nb" gives LF, "a\r\nb" gives CRLF, and the single line "a" gives CRLF.
        m_crlf = bytes.contains("\r\n") || !bytes.contains('\n');
        // The memo only ever holds "\n"; Save restores the remembered line endings.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    // These flags mark the memo as holding the help file, which Save requires. Save stays disabled
    // until the first MemoChanged.
    TipoFileTesto = 2;
    m_testBar = true;
    m_saveEnabled = false;
    emit stateChanged();
    return text;
}

void TVKEditHelp::MemoChanged() { setSaveEnabled(true); }

QString TVKEditHelp::HelpSectionText(const QString &text, int p) const
{
    if (text.trimmed().isEmpty())
        return text;
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // A trimmed line starting with '[' means the user wrote sections themselves, so the text is
    // saved exactly as typed.
    for (const QString &l : lines)
        if (l.trimmed().startsWith(QLatin1Char('[')))
            return text;
    const TVKValue *par = m_rec ? m_rec->Par(p) : nullptr;
    // An unknown parameter is numbered from p with three digits, and a negative p is clamped to
    // zero. For example, p=7 gives "007" and p=-3 gives "000".
    const QString number = par ? par->NumPar.trimmed() : QString::asprintf("%03d", std::max(p, 0));
    QStringList out{QStringLiteral("[Help_") + number + QLatin1Char(']')};
    int row = 0;
    bool titled = false;
    for (const QString &raw : lines) {
        const QString l = raw.trimmed();
        if (l.isEmpty())
            continue;
        // A key=value line (a letter, then letters, digits or underscores, then '=') is kept as
        // written. If that key is T1, the later plain lines become rows. For example, "Speed",
        // "first", "second" under NumPar "012" give [Help_012], T1=Speed, T1R1=first, T1R2=second.
        if (QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*=")).match(l).hasMatch()) {
            out << l;
            titled = titled || l.startsWith(QLatin1String("T1="));
        } else if (!titled) {
            out << QStringLiteral("T1=") + l;
            titled = true;
        } else {
            out << QStringLiteral("T1R%1=").arg(++row) + l;
        }
    }
    // The result ends with a newline, which Save converts to the file's line ending.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool TVKEditHelp::Save(const QString &text, int selectedPar)
{
    // Save refuses, without a message, until OpenHelp has loaded a help file.
    if (!m_rec || TipoFileTesto != 2)
        return false;
    const QString path = HelpPath();
    QString out = HelpSectionText(text, selectedPar);
    // An unchanged text can still carry CRLF, so it is reduced to "\n" first. Otherwise converting
    // to CRLF would double the "\r".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (m_crlf)
        out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes;
    if (m_latin1) {
        QStringEncoder latin1(QStringEncoder::Latin1);
        bytes = latin1.encode(out);
        // A character Latin-1 cannot hold: the file becomes UTF-8 rather than lose it.
        if (latin1.hasError()) {
            bytes = out.toUtf8();
            // From now on the file is UTF-8, and later saves keep it UTF-8.
            m_latin1 = false;
        }
    } else {
        bytes = out.toUtf8();
    }
    const auto fail = [&](const QString &why) { return VKReportFileError(path, why); };
    // A help file the panels would not read is not saved: the old one stays.
    if (bytes.size() > VKHelpMaxFileSize)
        return fail(QStringLiteral("not written, it would be %1 bytes, larger than the %2 bytes a file of this kind may have")
                        .arg(bytes.size())
                        .arg(VKHelpMaxFileSize));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder"));
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // A short write or a failed commit returns before Save is disabled, so the user can retry with
    // the memo intact.
    if (f.write(bytes) != bytes.size() || !f.commit())
        return fail(f.errorString());
    // The help panels read the new text from now on.
    if (m_rec->HelpFile)
        m_rec->VKOpenHelpFile();
    m_missing = false;
    setSaveEnabled(false);
    return true;
}

QString TVKEditHelp::PictureFolder()
{
    // Only letters and digits may name the folder: anything else could lead out of doc/.
    QString lang = OPT_ReadString(QStringLiteral("LNG"), QStringLiteral("lang"), QString()).trimmed();
    // Non-ASCII letters are also rejected, and a rejected or empty language gives doc/hlp/. For
    // example, "en" gives doc/hlpen/ and "../x" gives doc/hlp/.
    for (QChar c : lang)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) {
            lang.clear();
            break;
        }
    return TVKConfigurator::ProgramPath() + QStringLiteral("doc/hlp") + lang + QLatin1Char('/');
}

QString TVKEditHelp::LoadHelp(const QString &numPar, const QString &title, const QString &unit,
                              const QString &description) const
{
    bool ok = false;
    // numPar is read as a decimal number. Text that is not a number gives no parameter, and build
    // then returns an empty string.
    const int n = numPar.trimmed().toInt(&ok);
    return build(ok && m_rec ? m_rec->Par(n) : nullptr, numPar.trimmed(), n, title, unit, description);
}

QString TVKEditHelp::build(const TVKValue *par, const QString &numPar, int hex, const QString &title,
                           const QString &unit, const QString &description) const
{
    if (!m_rec || !par)
        return QString();
    VKParamHelpInput in;
    in.Param = par;
    in.Recipe = m_rec;
    in.FontFace = QStringLiteral("Tico_LED");
    in.Number = numPar;
    in.HexNumber = hex;
    // Texts of a table a maker edits are shown as they are, never read as markup.
    in.Name = title.toHtmlEscaped();
    in.Description = description.toHtmlEscaped();
    in.Unit = unit.toHtmlEscaped();
    in.PictureFolder = PictureFolder();
    return VKParamHelpHtml(in);
}

QString TVKEditHelp::HelpTest(int p) const
{
    const TVKValue *par = m_rec ? m_rec->Par(p) : nullptr;
    if (!par)
        return QString();
    const QString key = par->NumPar.trimmed();
    QString text;
    // The instrument's language table is tried first. An empty or "-" text falls back to the main
    // table, and a text still empty becomes "-".
    if (m_rec->Lang2)
        text = m_rec->Lang2->GetString(m_rec->TabName, key);
    if ((text.isEmpty() || text == QLatin1String("-")) && LNG_MainTable())
        text = LNG_MainTable()->GetString(m_rec->TabName, key);
    if (text.isEmpty())
        text = QStringLiteral("-");
    // The first four characters are the title and the rest is the description. For example, "Temp
    // value" gives "Temp" and " value". p is passed as the hex number.
    return build(par, key, p, text.left(4), par->UM.trimmed(), text.mid(4));
}
