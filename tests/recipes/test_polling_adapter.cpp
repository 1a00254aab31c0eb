// The recipe as the polling threads see it: a thread fills the active recipe's live values,
// changed flags and averages through the adapter.
#include "../comm/test_polling_fixture.h"

#include "PollRecipeAdapter.h"
#include "TPollingSV.h"
#include "TPollingTalixx.h"
#include "TVKRecipes.h"
#include "TVKValue.h"

#include <QTest>
#include <gtest/gtest.h>
#include "WaitUntil.h"

// The test binds the active recipe through the installed provider, runs a Talixx polling thread on
// the simulated rig, and checks what the thread left in the recipe after the thread is gone.
TEST(PollRecipeAdapter, ThreadFillsTheActiveRecipe)
{
    PollSettings settings(0);
    PollRig rig("TALIXM");
    TVKRecipesSV3PH recipe;
    recipe.Model = QStringLiteral("TALIXM");
    // SizeParams(201) gives parameters 0 to 200, so HasPar(200) holds and HasPar(201) does not, as
    // the two checks below expect.
    recipe.SizeParams(201);
    VKSetActiveRecipe(&recipe);
    VKInstallPollRecipeProvider();
    const auto bound = VKPollActiveRecipe();
    ASSERT_TRUE(bound);
    EXPECT_TRUE(bound->HasPar(200));
    EXPECT_FALSE(bound->HasPar(201));

    TPollBinding b;
    b.Strum = rig.strum();
    b.Recipe = bound;
    {
        // The thread lives only in this block, so every check after it reads the recipe once the
        // thread's destructor has run and no poll can still write it.
        TPollingTalixx t(b);
        ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 1; }, 5000));
        // The flag is cleared first so that the IsChanged check below can only pass if the poll
        // write set it.
        recipe.Par(80)->SetChanged(false);
        ASSERT_EQ(VKPollWait(t.PollWrite(80, 0x0102), 2000), TPollWaitResult::Done);
        EXPECT_EQ(recipe.Par(80)->BinVal(), 0x0102);
        EXPECT_TRUE(recipe.Par(80)->IsChanged());
    }
    // Each of parameters 10 to 66 must hold the simulator model's register of the same number,
    // while P9 is expected to stay 0.
    for (int p = 10; p <= 66; ++p)
        EXPECT_EQ(recipe.Par(p)->BinVal(), rig.sim.model.reg(p)) << "P" << p;
    EXPECT_EQ(recipe.Par(9)->BinVal(), 0);

    // Without an active recipe nothing is bound.
    VKSetActiveRecipe(nullptr);
    EXPECT_FALSE(VKPollActiveRecipe());
    // Leaves no provider installed for the tests that run after this one.
    VKSetPollRecipeProvider(nullptr);
}

TEST(PollRecipeAdapter, SolvaraAveragesReachTheParameters)
{
    PollSettings settings(0);
    PollRig rig("SOLVARA3PH");
    TVKRecipesSV3PH recipe;
    recipe.SizeParams(200);
    // Only P31 to P35 get averaging, so P36 is expected to have no average object at all.
    for (int p = 31; p <= 35; ++p)
        recipe.Par(p)->fAvgEnab(true);
    TPollBinding b;
    b.Strum = rig.strum();
    b.Recipe = VKMakePollRecipe(&recipe);
    {
        TPollingSV t(b);
        // The thread must complete at least 12 cycles before it is stopped, so each enabled
        // average has samples.
        ASSERT_TRUE(ampora_test::waitUntil([&] { return t.Cycles() >= 12; }, 5000));
    }
    for (int p = 31; p <= 35; ++p)
        EXPECT_EQ(recipe.Par(p)->GetAvgVal()->Average(), SimPollingWord(p)) << "P" << p;
    EXPECT_EQ(recipe.Par(36)->GetAvgVal(), nullptr);
}
