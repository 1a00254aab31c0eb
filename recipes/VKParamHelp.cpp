/*
 * Builds the help HTML of one parameter as a single string: a header from the input texts, then,
 * when the recipe yields a help file, the numbered topics and rows of section "Help_<Number>" and
 * the scale block, and last one pass of VKHLPPictures over the whole text. The help file is opened
 * through the recipe and closed again before returning, so nothing is kept between calls and
 * callers hand in only the parameter and ready texts.
 */
#include "VKParamHelp.h"
#include "IniFile.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFuncLang.h"
#include "VKHelp.h"
#include "VKUtils.h"

QString VKParamHelpHtml(const VKParamHelpInput &in)
{
    const TVKValue *p = in.Param;
    // With no parameter the result is an empty string and no help file is opened.
    if (!p)
        return QString();
    QString h;
    h += QStringLiteral("<IND x=\"5\"><P bgcolor=\"clWhite\"><B>") + QStringLiteral("<font color=\"#008080\" face=\"") +
         in.FontFace + QStringLiteral("\" size=\"4\">") + in.Name + QStringLiteral("</font>");
    h += QStringLiteral("<font color=\"#008080\" face=\"Verdana\" size=\"4\">  ") + in.Description + QStringLiteral(" (") +
         in.Unit + QStringLiteral(")") + QStringLiteral("</B></font><BR>");
    // The number line shows HexNumber as two hex digits, so 10 gives "(H0A)", then the read-only
    // state in the texts of section EDITSCALE, with the English words as fallback.
    h += QStringLiteral("<font color=\"clblack\" face=\"Verdana\" size=\"2\">") + QStringLiteral("<IND x=\"10\">P") +
         in.Number + QStringLiteral("  (H") + QString::asprintf("%02X", unsigned(in.HexNumber)) + QStringLiteral(") - ") +
         (p->ReadOnly ? LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("HelpReadOnly"), QStringLiteral("Read Only"))
                      : LNG_Text(QStringLiteral("EDITSCALE"), QStringLiteral("HelpReadWrite"), QStringLiteral("Read/Write"))) +
         QStringLiteral("</font>") +
         QStringLiteral("<BR>") + QStringLiteral("<HR>");

    // With no recipe there is no help file and the result is the header alone.
    IniFile *help = in.Recipe ? in.Recipe->VKOpenHelpFile() : nullptr;
    if (help) {
        // A help file that was not read is said where its help would be: the panel follows the
        // parameter chosen, a box would stop each choice.
        if (const QString why = help->readFault(); !why.isEmpty())
            h += QStringLiteral("<BR><font color=\"clRed\">") + VKFileReasonText(why).toHtmlEscaped() + QStringLiteral("</font>");
        const QString section = QStringLiteral("Help_") + in.Number;
        const QString &folder = in.PictureFolder;
        // The dash is the default that a missing key reads as, so it marks the end of the topics
        // and of each topic's rows; a key whose value is literally "-" ends the walk too.
        const QString dash = QStringLiteral("-");
        // Topics are read as T1, T2, … up to the first missing one, so when T2 is missing T3 is
        // never read; each pass adds a <BR>, the one that finds no title included.
        for (int n = 1;; ++n) {
            h += QStringLiteral("<BR>");
            const QString title = help->readString(section, QStringLiteral("T%1").arg(n), dash);
            if (title == dash)
                break;
            h += QStringLiteral("<IND x=\"5\"><B>") + TVKHLPUtil::VKHLPPictures(title, folder) + QStringLiteral("</B>") +
                 QStringLiteral("<UL>");
            // Rows of topic n are keys T<n>R1, T<n>R2, … read the same way up to the first missing
            // key.
            for (int r = 1;; ++r) {
                const QString line = help->readString(section, QStringLiteral("T%1R%2").arg(n).arg(r), dash);
                if (line == dash)
                    break;
                // Pictures come from the help folder only.
                h += QStringLiteral("<IND x=\"5\">") + TVKHLPUtil::VKHLPRow(line, folder) + QStringLiteral("<BR>");
            }
            h += QStringLiteral("</UL>");
        }
        // The scale block appears only when the section has a non-empty "scale" text.
        const QString scaleText = help->readString(section, QStringLiteral("scale"));
        if (!scaleText.isEmpty()) {
            const QString note = help->readString(section, QStringLiteral("scaleNote"));
            const int d = p->UMDecRead();
            // Engineering limits are the raw limits divided by 10^d: UMMin 0, UMMax 1000 and 1
            // decimal give "0.0 ÷ 100.0" followed by the unit.
            const long double scale = TVKValue::Pow10(uint16_t(d));
            auto fmt = [d](long double x) { return QString::asprintf("%0.*f", d, double(x)); };
            h += QStringLiteral("<IND x=\"5\"><B>") + scaleText + QStringLiteral("</B><BR>");
            h += QStringLiteral("<IND x=\"10\">") + fmt(p->UMMin / scale) + QStringLiteral(" ÷ ") + fmt(p->UMMax / scale) +
                 p->UM.trimmed() + QStringLiteral("<BR>");
            h += QStringLiteral("<IND x=\"10\">") + QString::number(p->Min) + QStringLiteral(" ÷ ") +
                 QString::number(p->Max) + QStringLiteral(" Dec ") + note + QStringLiteral("<BR>");
            // The raw limits are also shown as four hex digits, so 1000 reads "03E8".
            h += QStringLiteral("<IND x=\"10\">") + QString::asprintf("%04X", unsigned(p->Min)) + QStringLiteral(" ÷ ") +
                 QString::asprintf("%04X", unsigned(p->Max)) + QStringLiteral(" Hex ") + note + QStringLiteral("<BR>");
            // Only writable parameters show their default.
            if (!p->ReadOnly)
                h += QStringLiteral("<IND x=\"10\">") + QStringLiteral("Def: ") + QString::number(p->Def) +
                     QStringLiteral(" Hex");
        }
        // The file is closed only in the branch that found it open.
        in.Recipe->VKCloseHelpFile();
    }
    // Pictures named anywhere in the help (scale lines, titles, rows) come from its folder only.
    return TVKHLPUtil::VKHLPPictures(h, in.PictureFolder);
}
