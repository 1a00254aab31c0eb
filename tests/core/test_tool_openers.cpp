#include "VKToolOpeners.h"

#include <QStringList>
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

// The model that takes over reaches every window watching it, once; a window that goes away while
// it is told (and unwatches itself, or closes another that unwatches) is not told after that.
TEST(ToolOpeners, AModelTakingOverReachesTheWatchersStillThere)
{
    QStringList a, b, c;
    int idB = 0;
    const int idA = VKWatchModelTakeover([&](const QString &m) {
        a << m;
        VKUnwatchModelTakeover(idB);   // closes the window of the next watcher
    });
    idB = VKWatchModelTakeover([&](const QString &m) { b << m; });
    int idC = 0;
    idC = VKWatchModelTakeover([&](const QString &m) {
        c << m;
        VKUnwatchModelTakeover(idC);   // goes away itself
    });
    VKToolsModelTakesOver(QStringLiteral("VK64"));
    VKToolsModelTakesOver(QStringLiteral("TALIXC"));
    VKUnwatchModelTakeover(idA);
    VKToolsModelTakesOver(QStringLiteral("TALIXM"));
    EXPECT_EQ(a, (QStringList{QStringLiteral("VK64"), QStringLiteral("TALIXC")}));
    EXPECT_EQ(b, QStringList());
    EXPECT_EQ(c, QStringList{QStringLiteral("VK64")});
}
