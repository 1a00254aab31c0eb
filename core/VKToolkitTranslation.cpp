#include "VKToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<QTranslator>> installed;
}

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
}

bool VKInstallToolkitTranslation(int language)
{
    VKRemoveToolkitTranslation();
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
