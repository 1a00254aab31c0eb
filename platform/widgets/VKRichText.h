#pragma once
// The program's text markup, as found in language tables, help files and log lines, turned into the
// rich text Qt labels and browsers show. The markup is a small HTML dialect:
//   <B> <I> <U> <BR> <P> <HR> <UL><LI>     as in HTML
//   <FONT color="clRed" bgcolor=.. face=.. size="10">   colours by name (VCL names such as clRed,
//                                          clNavy), "#RRGGBB", or "$00BBGGRR"; size in points
//   <P bgcolor=...>                        paragraph background
//   <IND x="20">                           indent to x pixels from here
//   <IMG src="idx:8">                      picture number 8 of the registered image list
//   <SHAD> </SHAD>                         shadowed text (shown plain)
// Texts that come from a unit or a file and are shown inside such markup must be escaped first
// (toHtmlEscaped) so that a '<' in them stays a character.
#include <QColor>
#include <QString>

namespace VKRichText {

// Colour of a VCL colour name ("clRed", case-insensitive), "#RRGGBB", "$00BBGGRR" or a plain BGR
// integer as the program's settings hold them; an invalid QColor when the text is none of those.
QColor colorFromName(const QString &name);
// A BGR integer as stored by the program (red is 0x0000FF).
QColor colorFromBgr(quint32 bgr);

// Markup -> Qt rich text. Known tags are rewritten, other tags pass through unchanged; a '<' that
// opens no tag is a character of the text ("<= 255" is shown as written).
QString toQtHtml(const QString &markup);

// Escapes &, <, > and quotes.
QString escape(const QString &plain);

// "idx:N" pictures: registers the resource or file path shown for picture number N.
void registerImage(int index, const QString &path);
QString imagePath(int index);

} // namespace VKRichText
