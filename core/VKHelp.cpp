#include "VKHelp.h"
#include "IniFile.h"
#include "VKHelpPanel.h"
#include "VKIni.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TVKHLPUtil *VKHLP_Simple = nullptr;
QString HLP_SimlpeName = QStringLiteral("HLP_Simple.ini");

namespace {
const QString kDash = QStringLiteral("-");

// The language number names a folder: anything but letters and digits would lead elsewhere.
QString langFolderName()
{
    const QString lang = OPT_ReadString(QStringLiteral("LNG"), QStringLiteral("Lang"), QStringLiteral("2")).trimmed();
    if (lang.isEmpty())
        return QStringLiteral("2");
    for (QChar c : lang)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return QStringLiteral("2");
    return lang;
}

QString programFolder()
{
    QString p = VKApplicationPath;
    if (p.isEmpty())
        return QString();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Absolute, clean path of name inside folder; empty when it would leave the folder.
QString insideFolder(const QString &folder, QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.trimmed().isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!full.startsWith(base + QLatin1Char('/')))
        return QString();
    // A link inside the folder must not point out of it either.
    const QFileInfo fi(full);
    if (fi.exists()) {
        const QString canonBase = QFileInfo(base).canonicalFilePath();
        const QString canon = fi.canonicalFilePath();
        if (canonBase.isEmpty() || !canon.startsWith(canonBase + QLatin1Char('/')))
            return QString();
    }
    return full;
}

QString notFound(const QString &path)
{
    return QStringLiteral("<FONT color=\"clRed\">-**-NOT Found:") + path.toHtmlEscaped()
        + QStringLiteral("-**-</FONT><BR>");
}

// Where a picture named in a tag lies: a file of the help folder, named relative to it or by its
// full path (as a picture row is turned into); empty for anything else (another folder, a web or
// resource address, an escaped name).
QString pictureInFolder(const QString &folder, QString name)
{
    name = name.trimmed();
    if (name.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        name = name.mid(7);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (name.isEmpty() || name.contains(QLatin1Char('%')) || scheme.match(name).hasMatch())
        return QString();
    if (QDir::isAbsolutePath(name)) {
        const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
        const QString clean = QDir::cleanPath(name);
        if (!clean.startsWith(base))
            return QString();
        name = clean.mid(base.size());
    }
    return insideFolder(folder, name);
}
} // namespace

QString TVKHLPUtil::VKHLPPictures(const QString &html, const QString &helpFolder)
{
    // Any tag may name a picture: <IMG src=...>, a table or cell background, a style with url().
    static const QRegularExpression tagRe(QStringLiteral(R"(<([A-Za-z][A-Za-z0-9_-]*)(\s[^<>]*)?>)"));
    static const QRegularExpression attrRe(
        QStringLiteral(R"((\s)(src|background)(\s*=\s*)("[^"]*"|'[^']*'|[^\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression urlRe(QStringLiteral(R"(url\s*\()"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype pos = 0;
    auto tags = tagRe.globalMatch(html);
    while (tags.hasNext()) {
        const auto tag = tags.next();
        out += html.mid(pos, tag.capturedStart() - pos);
        pos = tag.capturedEnd();
        const QString body = tag.captured(2);
        if (urlRe.match(body).hasMatch()) {
            out += notFound(body.trimmed());
            continue;
        }
        QString newBody;
        qsizetype at = 0;
        bool refused = false;
        auto attrs = attrRe.globalMatch(body);
        while (attrs.hasNext()) {
            const auto a = attrs.next();
            QString value = a.captured(4);
            if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
            const QString full = pictureInFolder(helpFolder, value);
            if (full.isEmpty() || !QFileInfo(full).isFile()) {
                out += notFound(full.isEmpty() ? value : full);
                refused = true;
                break;
            }
            newBody += body.mid(at, a.capturedStart() - at) + a.captured(1) + a.captured(2) + a.captured(3)
                + QStringLiteral("\"file://") + full + QLatin1Char('"');
            at = a.capturedEnd();
        }
        if (refused)
            continue;
        newBody += body.mid(at);
        out += QLatin1Char('<') + tag.captured(1) + newBody + QLatin1Char('>');
    }
    out += html.mid(pos);
    return out;
}

TVKHLPUtil::TVKHLPUtil(const QString &fileName, const TVKHelpPanelStyler *styler)
    : FileName(fileName), VKStyler(styler)
{
}

TVKHLPUtil::~TVKHLPUtil()
{
    if (VKHLP_Simple == this)
        VKHLP_Simple = nullptr;
}

QString TVKHLPUtil::HelpFolder()
{
    return programFolder() + QStringLiteral("doc/hlp") + langFolderName() + QLatin1Char('/');
}

void TVKHLPUtil::Init(const QString &fileName)
{
    InitAt(HelpFolder(), fileName);
    m_fixedFolder = false;
}

void TVKHLPUtil::InitAt(const QString &folder, const QString &fileName)
{
    FileName = fileName;
    m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_fixedFolder = true;
    HelpTab = std::make_unique<IniFile>(m_folder + fileName, VKHelpMaxFileSize);
}

QString TVKHLPUtil::VKHLPReadTitle(const QString &section) const
{
    if (!HelpTab)
        return kDash;
    return HelpTab->readString(section, QStringLiteral("Title"), kDash);
}

QString TVKHLPUtil::VKHLPRow(const QString &row, const QString &helpFolder)
{
    if (!row.startsWith(QLatin1String("<vk_img")))
        return VKHLPPictures(row, helpFolder);
    // <vk_img "name.png"> : the name runs to the next quote; what follows it stays in the tag.
    const int open = row.indexOf(QLatin1Char('"'));
    const QString rest = open >= 0 ? row.mid(open + 1) : QString();
    const int close = rest.indexOf(QLatin1Char('"'));
    if (open < 0 || close < 0)
        return notFound(QString());
    const QString name = rest.left(close);
    const QString full = insideFolder(helpFolder, name);
    if (full.isEmpty())
        return notFound(name);
    if (!QFileInfo(full).isFile())
        return notFound(full);
    // Whatever follows the name stays in the tag, but may not name another picture.
    return VKHLPPictures(QStringLiteral("<img src=\"file://") + full + rest.mid(close), helpFolder);
}

QString TVKHLPUtil::VKHLPReadSection(const QString &section) const
{
    QString html;
    if (!HelpTab)
        return QStringLiteral("<BR>");
    // Pictures look in the language folder of now, texts in the one chosen at start-up (after a
    // change of language the pictures already come from the new folder).
    const QString pictures = m_fixedFolder ? m_folder : HelpFolder();
    for (int n = 1;; ++n) {
        html += QStringLiteral("<BR>");
        const QString tKey = QStringLiteral("T%1").arg(n);
        if (!HelpTab->valueExists(section, tKey))
            break;
        const QString title = HelpTab->readString(section, tKey);
        if (title == kDash)
            break;
        if (!title.isEmpty())
            html += QStringLiteral("<B>") + VKHLPPictures(title, pictures) + QStringLiteral("</B><HR><UL>");
        else
            html += QStringLiteral("<B></B><UL>");
        for (int m = 1;; ++m) {
            const QString rKey = QStringLiteral("T%1R%2").arg(n).arg(m);
            if (!HelpTab->valueExists(section, rKey))
                break;
            const QString row = HelpTab->readString(section, rKey);
            if (row == kDash)
                break;
            html += VKHLPRow(row, pictures) + QStringLiteral("<BR><BR>");
        }
        html += QStringLiteral("</UL>");
    }
    return html;
}

void TVKHLPUtil::LoadHelpPanel(TVKHelpPanelGroup *group, const QString &section, bool clear)
{
    if (!group)
        return;
    const QString title = VKHLPReadTitle(section);
    if (group->PanelCount() > 0) {
        if (EnabRefresh)
            EnabRefresh = false;
        else if (group->LastPanel()->Caption() == title)
            return;
        if (clear)
            group->ClearPanels();
    }
    TVKHelpPanel *panel = group->AddPanel();
    panel->SetStyler(VKStyler);
    panel->SetCaption(title);
    panel->SetText(panel->Text() + VKHLPReadSection(section));
}
