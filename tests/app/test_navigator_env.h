#pragma once
// The program folder, settings, message responder, model registry and port that the navigator
// and page tests share: made once per suite, released at its end.
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

struct NavigatorTestEnv
{
    static inline QTemporaryDir *dir = nullptr;
    static inline QString savedPath;
    static inline QList<VKMsgShown> messages;

    static void Up()
    {
        savedPath = VKApplicationPath;
        dir = new QTemporaryDir;
        // The generated tables of the build folder, so the registry finds its language and scale files.
        for (const char *sub : {"doc", "scl"})
            QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir->filePath(sub));
        VKApplicationPath = dir->path() + QLatin1Char('/');
        // The shipped settings: the revisions of the shipped tables, every model enabled.
        QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"), dir->filePath("NUXAPP.ini"));
        QFile(dir->filePath("NUXAPP.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        OPT_InitFile(dir->filePath("NUXAPP.ini"));
        messages.clear();
        TVKMsg::setResponder([](const VKMsgShown &m) {
            messages << m;
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        VKConfigurator = new TVKConfigurator();
        VKConfigurator->Init();
        PortaSeriale = new TVKSerPortMBus();
        PortaSeriale->VKAddInstruments();
    }
    static void Down()
    {
        delete PortaSeriale;
        PortaSeriale = nullptr;
        delete VKConfigurator;
        VKConfigurator = nullptr;
        PActiveRec = nullptr;
        VKActiveRecipe.clear();
        OPT_Free();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
        delete dir;
        dir = nullptr;
    }
};
