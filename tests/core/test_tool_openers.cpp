#include "VKToolOpeners.h"

#include <gtest/gtest.h>

TEST(ToolOpeners, OpensOnlyWhatIsInstalledOncePerCall)
{
    const TVKTool all[] = {TVKTool::Scope,   TVKTool::Tune,    TVKTool::STune,     TVKTool::FastSet,
                           TVKTool::Gatrel,  TVKTool::DataLog, TVKTool::WaveViewer};
    for (TVKTool t : all) {
        SCOPED_TRACE(static_cast<int>(t));
        EXPECT_FALSE(VKHasToolOpener(t));
        EXPECT_FALSE(VKOpenTool(t));
    }
    int scope = 0, tune = 0;
    VKSetToolOpener(TVKTool::Scope, [&] { ++scope; });
    VKSetToolOpener(TVKTool::Tune, [&] { ++tune; });
    EXPECT_TRUE(VKOpenTool(TVKTool::Scope));
    EXPECT_TRUE(VKOpenTool(TVKTool::Scope));
    EXPECT_FALSE(VKOpenTool(TVKTool::STune));
    EXPECT_EQ(scope, 2);
    EXPECT_EQ(tune, 0);

    // An opener that removes itself while it opens still runs to its end.
    VKSetToolOpener(TVKTool::Tune, [&] {
        VKSetToolOpener(TVKTool::Tune, nullptr);
        ++tune;
    });
    EXPECT_TRUE(VKOpenTool(TVKTool::Tune));
    EXPECT_EQ(tune, 1);
    EXPECT_FALSE(VKOpenTool(TVKTool::Tune));
    VKSetToolOpener(TVKTool::Scope, nullptr);
    EXPECT_FALSE(VKOpenTool(TVKTool::Scope));
}
