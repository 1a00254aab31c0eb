#pragma once
// A program folder of its own for a whole start-up of the main window: the generated tables of
// the build folder linked in, so start-up finds its language and scale files, and a responder
// that answers every box. The program path and the application are put back after each test.
#include "VKIni.h"
#include "VKMsgBox.h"
#include "VKStartup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StartupFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedPath;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        OPT_Free();
        for (const char *sub : {"doc", "scl"})
            QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, dir.filePath(sub));
        TVKMsg::setResponder([](const VKMsgShown &m) { return m.kind == VKbtOk ? VKResOk : VKResNo; });
    }
    void TearDown() override
    {
        VKEndApplication();
        TVKMsg::setResponder({});
        VKApplicationPath = savedPath;
    }
    // The shipped settings, writable, in the folder.
    void copyShippedSettings()
    {
        QFile::copy(QStringLiteral(AMPORA_BUILD_DIR "/NUXAPP.ini"), dir.filePath("NUXAPP.ini"));
        QFile(dir.filePath("NUXAPP.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};
