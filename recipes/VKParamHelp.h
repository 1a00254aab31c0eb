#pragma once
// The help text of one parameter, as the parameter list's help panel and the help editor's test
// panel show it: a header with the name, the description and the unit, the number line, the
// topics of section "Help_<number>" of the recipe's help file (pictures only from the given help
// folder) and the scale. One builder for both, so the editor previews exactly what the list shows.
#include <QString>

class TVKRecipes;
class TVKValue;

struct VKParamHelpInput
{
    TVKRecipes *Recipe = nullptr;    // its help file is opened for the build and closed after
    const TVKValue *Param = nullptr;
    QString FontFace;                // face of the name ("7 Segment" in the list)
    QString Number;                  // number shown after "P" and used in "Help_" + Number
    int HexNumber = 0;               // the same number, shown in hexadecimal
    QString Name;                    // markup as given: callers escape texts that need it
    QString Description;
    QString Unit;
    QString PictureFolder;           // help folder the pictures must come from, ending in '/'
};

QString VKParamHelpHtml(const VKParamHelpInput &in);
