/*
 * Builds a throwaway program folder for each test: links to the built doc and scl folders, a
 * copied NUXAPP.ini and an empty rec folder, with the application path and recipe folder pointed
 * there. SetUp also routes every message box and file dialog to canned answers, then installs the
 * scale tables and initialises the configurator. TearDown unhooks these and restores the saved
 * application path. Tests call fresh() for a model's recipe and compare values() snapshots taken
 * before and after a save and reopen.
 */
#pragma once
// The program's recipes as the program builds them (shipped scale and language tables, the
// registry) for the new-recipe wizard tests.
#include "ScaleRecipe.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKValue.h"
#include "VKFileDialog.h"
#include "VKIni.h"
#include "VKMsgBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShippedRecipes : public ::testing::Test
{
protected:
    QTemporaryDir prog;
    TVKConfigurator cfg;
    QStringList shown;
    QString savedPath;
    QString recipeFile;

    void SetUp() override
    {
        savedPath = VKApplicationPath;
        ASSERT_TRUE(prog.isValid());
        // Links, not copies, so the tables come from the current build.
        for (const char *sub : {"doc", "scl"})
            ASSERT_TRUE(QFile::link(QStringLiteral(AMPORA_BUILD_DIR "/") + sub, prog.filePath(sub)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(AMPORA_FIXTURES "/../../data/NUXAPP.ini"), prog.filePath("NUXAPP.ini")));
        QDir(prog.path()).mkdir("rec");
        VKApplicationPath = prog.path() + "/";
        OPT_InitFile(prog.filePath("NUXAPP.ini"));
        OptRecDir = prog.filePath("rec") + "/";
        recipeFile = prog.filePath("rec/wizard.rec");
        // Every text shown is kept in shown so tests can inspect what was said.
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m.text;
            // Yes to the questions of the flows; a recipe about to be replaced is not saved.
            return m.kind == VKbtOk ? VKResOk : m.kind == VKbtYesNoCancel ? VKResNo : VKResYes;
        });
        // Every Save and Open dialog answers with the same file, so a test's save is what its open
        // reads back.
        VKSetFileResponder([this](const VKFileRequest &) { return VKFileAnswer{recipeFile, QString()}; });
        VKInstallScaleTables();
        VKConfigurator = &cfg;
        cfg.Init();
    }
    void TearDown() override
    {
        VKSetActiveRecipe(nullptr);
        VKConfigurator = nullptr;
        VKSetFileResponder({});
        TVKMsg::setResponder({});
        VKSetScaleLoader(nullptr);
        VKSetBuiltInLoader(nullptr);
        OPT_Free();
        VKApplicationPath = savedPath;
    }
    // The model's recipe, active and at its defaults.
    TVKRecipesSV3PH *fresh(const QString &model)
    {
        TVKRecipesSV3PH *r = nullptr;
        // Unset recipes are skipped; an unknown model leaves r null and returns nullptr.
        for (TVKRecipesSV3PH *c : {VKRecipeSV1PH, VKRecipeSV2PH, VKRecipeSV3PH, VKRecipeVK58E2PH, VKRecipeVK58E,
                                   VKRecipeTalixM, VKRecipeTalixM3PH, VKRecipeTalixCL, VKRecipeTalixHP})
            if (c && c->Model == model)
                r = c;
        if (!r)
            return nullptr;
        VKSetActiveRecipe(r);
        r->VKLoadDefault();
        r->Syncronized = false;
        return r;
    }
    static std::vector<uint16_t> values(const TVKRecipes &r)
    {
        std::vector<uint16_t> v;
        // One raw value per parameter in index order, so two snapshots compare every parameter at
        // once.
        for (int i = 0; i < r.ParamsSize(); ++i)
            v.push_back(r.Par(i)->RecBinVal);
        return v;
    }
};
