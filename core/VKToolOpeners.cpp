#include "VKToolOpeners.h"

#include <array>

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
