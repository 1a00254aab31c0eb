#include "VKToolOpeners.h"

#include <array>
#include <map>

namespace {
constexpr int ToolCount = static_cast<int>(TVKTool::WaveViewer) + 1;

std::function<void()> &opener(TVKTool t)
{
    static std::array<std::function<void()>, ToolCount> openers;
    return openers[static_cast<size_t>(t)];
}
} // namespace

void VKSetToolOpener(TVKTool tool, std::function<void()> open) { opener(tool) = std::move(open); }

bool VKHasToolOpener(TVKTool tool) { return static_cast<bool>(opener(tool)); }

bool VKOpenTool(TVKTool tool)
{
    // A copy: the opener may replace itself while its window opens.
    const std::function<void()> open = opener(tool);
    if (!open)
        return false;
    open();
    return true;
}

namespace {
std::map<int, std::function<void(const QString &)>> &watchers()
{
    static std::map<int, std::function<void(const QString &)>> w;
    return w;
}
} // namespace

void VKToolsModelTakesOver(const QString &model)
{
    // A copy: a watcher may close a window that removes itself, or another, meanwhile.
    const auto all = watchers();
    for (const auto &[id, watch] : all)
        if (watchers().count(id))
            watch(model);
}

int VKWatchModelTakeover(std::function<void(const QString &model)> watch)
{
    static int next = 0;
    watchers()[++next] = std::move(watch);
    return next;
}

void VKUnwatchModelTakeover(int id) { watchers().erase(id); }
