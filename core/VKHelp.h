#pragma once
// Help texts of the guided pages: an INI file per topic set in the user's language folder
// (<program>/doc/hlp<Lang>/<file>), one section per help topic group:
//   Title      caption of the panel
//   T<n>       title of topic n (1, 2, ... without gaps; a missing key or "-" ends the list)
//   T<n>R<m>   row m of topic n, HTML; a row <vk_img "file"> shows a picture of the help folder
// VKHLP_Simple reads HLP_Simple.ini for the guided pages, wizards and transfer dialogs.
#include <QString>
#include <memory>

class IniFile;
class TVKHelpPanelGroup;

// A help file holds the texts of its topics: some ten kilobytes. A larger file is no help file
// and is not read; the help editor saves none larger.
constexpr long long VKHelpMaxFileSize = 1 << 20;
struct TVKHelpPanelStyler;

class TVKHLPUtil
{
public:
    // Create: keeps the styler; reads nothing yet.
    TVKHLPUtil(const QString &fileName, const TVKHelpPanelStyler *styler);
    ~TVKHLPUtil();

    QString FileName;
    // Set by a page to have the next LoadHelpPanel add its panel even when that help is shown.
    bool EnabRefresh = false;
    const TVKHelpPanelStyler *VKStyler = nullptr;
    std::unique_ptr<IniFile> HelpTab;

    // Opens the file in the language folder chosen now ([LNG] Lang); the folder then stays.
    void Init(const QString &fileName);
    // Opens the file of a given help folder (editors, tools); its pictures come from that folder.
    void InitAt(const QString &folder, const QString &fileName);
    // Shows the section as the last panel of the group; nothing when the last panel already has
    // this title (unless EnabRefresh); clear removes the group's panels first.
    void LoadHelpPanel(TVKHelpPanelGroup *group, const QString &section, bool clear);
    QString VKHLPReadTitle(const QString &section) const;
    QString VKHLPReadSection(const QString &section) const;

    // <program>/doc/hlp<Lang>/ with Lang read now from [LNG] (default "2").
    static QString HelpFolder();
    // Folder chosen by Init.
    QString InitFolder() const { return m_folder; }
    // One row as shown: HTML unchanged, or a picture row turned into an image or a red notice.
    // Pictures come only from the help folder: a name that leads elsewhere is refused.
    static QString VKHLPRow(const QString &row, const QString &helpFolder);
    // Every picture a tag names (src= or background= of any tag, plain <IMG src=...> included)
    // becomes a file URL of the help folder; a tag whose picture lies elsewhere, is missing or is
    // named through a style url() is replaced by the red notice.
    static QString VKHLPPictures(const QString &html, const QString &helpFolder);

private:
    QString m_folder;
    bool m_fixedFolder = false;
};

extern TVKHLPUtil *VKHLP_Simple;
extern QString HLP_SimlpeName;   // "HLP_Simple.ini"
