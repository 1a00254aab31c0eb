#include "VKToolkitTranslation.h"

#include "WholeFileReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<QTranslator>> installed;
int installedLanguage = 2;

QLocale localeOf(int language)
{
    switch (language) {
    case 1: return QLocale(QLocale::Italian, QLocale::Italy);
    case 3: return QLocale(QLocale::German, QLocale::Germany);
    default: return QLocale::system();
    }
}
} // namespace

QString VKToolkitLanguageCode(int language)
{
    switch (language) {
    case 1: return QStringLiteral("it");
    case 3: return QStringLiteral("de");
    default: return QString();
    }
}

void VKRemoveToolkitTranslation()
{
    for (auto &t : installed)
        QCoreApplication::removeTranslator(t.get());
    installed.clear();
    installedLanguage = 2;
}

int VKToolkitLanguage() { return installedLanguage; }

bool VKInstallToolkitTranslation(int language)
{
    VKRemoveToolkitTranslation();
    installedLanguage = language;
    const QString code = VKToolkitLanguageCode(language);
    if (code.isEmpty())
        return true;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds the dialogs and buttons; the serial-port module has a catalogue of its own
    // (its error texts), present or not.
    bool base = false;
    for (const char *catalogue : {"qtbase", "qtserialport"}) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QString::fromLatin1(catalogue) + QLatin1Char('_') + code, dir))
            continue;
        if (!QCoreApplication::installTranslator(t.get()))
            continue;
        base = base || qstrcmp(catalogue, "qtbase") == 0;
        installed.push_back(std::move(t));
    }
    return base;
}

VKFileColumnTexts::VKFileColumnTexts(int language, QObject *parent) : QIdentityProxyModel(parent), m_language(language)
{
}

QString VKFileColumnTexts::TypeDescription(const QString &mimeType, const QString &code)
{
    // Read once per type and language: the dialog asks for every row it paints.
    static QHash<QString, QString> known;
    const QString id = code + QLatin1Char('/') + mimeType;
    if (const auto it = known.constFind(id); it != known.constEnd())
        return *it;
    QString text;
    // The system's description of each type, one file per type, with a comment per language.
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + mimeType + QStringLiteral(".xml"));
    // A type's description is a few kilobytes: a larger file is no such description.
    constexpr qint64 Largest = 1 << 20;
    QByteArray bytes;
    if (!code.isEmpty() && !path.isEmpty() && WholeFileReader::read(path, Largest, &bytes).ok()) {
        QXmlStreamReader xml(bytes);
        while (text.isEmpty() && xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("mime-type"))
                continue;   // its children are read next
            if (xml.name() == QLatin1String("comment")
                && xml.attributes().value(QLatin1String("xml:lang")) == code)
                text = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
    }
    known.insert(id, text);
    return text;
}

QVariant VKFileColumnTexts::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    // English is the system's own: what the toolkit writes stands.
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3
        || VKToolkitLanguageCode(m_language).isEmpty())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    // Folders and drives keep what the toolkit writes: their words come from its catalogue.
    if (!info.isFile() && index.column() != 3)
        return QIdentityProxyModel::data(index, role);
    const QLocale locale = localeOf(m_language);
    switch (index.column()) {
    case 1: return locale.formattedDataSize(info.size());
    case 2: {
        // The type as the toolkit finds it (name, then content); looked at once per file.
        auto it = m_types.find(info.absoluteFilePath());
        if (it == m_types.end()) {
            const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
            it = m_types.insert(info.absoluteFilePath(), TypeDescription(type.name(), VKToolkitLanguageCode(m_language)));
        }
        return it->isEmpty() ? QIdentityProxyModel::data(index, role) : *it;
    }
    default: return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    }
}
