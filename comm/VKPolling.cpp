#include "VKPolling.h"

// The polling threads as data, one row per family. Every pass serves the mailbox (table, direct
// table, single write, coil write, single read), then one step of the family's block table; a
// table request always ends with the port's poll delay + 2 ms. The sleeps after a single write
// (and a coil write), a single read and a block count from the thread's read delay (fromRead) or
// from the port's poll delay (fromPort). What a family does beyond its row stays in its class.

namespace {
constexpr TPollDelay fromRead(int ms) { return {TPollDelayFrom::ReadDelay, ms}; }
constexpr TPollDelay fromPort(int ms) { return {TPollDelayFrom::PortPollDelay, ms}; }
} // namespace

// Steps 1 and 2; any other counter wraps to 1.
namespace {
constexpr TPollBlock vk47Steps[] = {{1, 6}, {124, 5}};
} // namespace

// Blocks reach the image only: the pages read them there.
constinit const TPollFamily TPollingVK47::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayVK64", .Steps = vk47Steps, .CopyToRecipe = false,
    .AfterWrite = fromPort(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

namespace {
constexpr TPollBlock vk64Steps[] = {{1, 7}, {124, 5}};
} // namespace

constinit const TPollFamily TPollingVK64::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayVK64", .Steps = vk64Steps, .CopyToRecipe = false,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// Step 0 runs on the first pass only; the cycle is steps 1-9, then a wrap pass.
namespace {
constexpr TPollBlock svSteps[] = {{121, 6}, {1, 15},  {16, 15}, {31, 15}, {46, 15},
                                  {61, 15}, {76, 15}, {91, 15}, {106, 15}, {121, 6}};
} // namespace

constinit const TPollFamily TPollingSV::Family{
    .ThreadName = "PollingSV", .DelayKey = "PollDelaySOLVARA", .Steps = svSteps, .FirstStep = 0,
    .AfterWrite = fromPort(10), .AfterRead = fromPort(10), .AfterBlock = fromRead(1)};

// Steps 1-5.
namespace {
constexpr TPollBlock talixxSteps[] = {{10, 10}, {20, 10}, {30, 13}, {43, 13}, {56, 11}};
} // namespace

// The refresh callbacks of the TALIX M and TALIX HP threads have nothing to do, so none is queued.
constinit const TPollFamily TPollingTalixx::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayTalixx", .Steps = talixxSteps,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// Steps 1-4. Coils 1-60 are read before the block of step 4.
namespace {
constexpr TPollBlock talixHPSteps[] = {{1, 50}, {51, 50}, {101, 47}, {101, 47}};
} // namespace

constinit const TPollFamily TPollingTalixHPx::Family{
    .ThreadName = "PollingTalixHP", .DelayKey = "PollDelayHP", .Steps = talixHPSteps,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// Steps 1-4: step 3 goes on to 4 (the name read) only while a name is asked for, else to 5,
// which wraps to 1.
namespace {
constexpr TPollBlock talixZelSteps[] = {{1, 100}, {101, 60}, {1, 100}, {1, 100}};
} // namespace

// A read completes once the sleep after it is over. Steps 1-3 read the capture while the viewer
// asks for it, step 4 the station name.
constinit const TPollFamily TPollingTalixZelx::Family{
    .ThreadName = "PollingTalixZel", .DelayKey = "PollDelayTalixx", .Steps = talixZelSteps,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0), .ReadDoneAfterDelay = true};

// The zone pages' threads: a pass serves a single write or a step, then sleeps; no reads are
// posted to them. A written word keeps the Changed of the image word.
namespace {
constexpr TPollFamily zoneFamily(const char *delayKey, std::span<const TPollBlock> steps)
{
    return {.ThreadName = "PollingTalixPC", .DelayKey = delayKey, .Steps = steps, .FirstStep = 0, .WrapTo = 0,
            .AfterWrite = fromRead(10), .AfterRead = fromRead(10), .AfterBlock = fromRead(10),
            .WriteChangedFromWord = true, .WriteInsteadOfStep = true, .WrapRepeatsLast = true};
}
} // namespace

// The TALIX PC 1PH and 2/3PH share one table; the TALIX PN2 has its own.
namespace {
constexpr TPollBlock talixPCSteps[] = {{100, 64}, {166, 64}, {230, 64}, {300, 64}, {300, 64},
                                       {362, 4},  {450, 8},  {500, 64}, {564, 14}, {900, 37},
                                       {1000, 2}, {2010, 3}, {652, 3}};
constexpr TPollBlock talixPN2Steps[] = {{1, 100},   {101, 100}, {201, 100}, {1, 100},
                                        {101, 100}, {202, 100}, {1001, 20}, {2001, 55}};
} // namespace

constinit const TPollFamily TPollingTalixPC::Family = zoneFamily("PollDelayTALIXPC", talixPCSteps);
constinit const TPollFamily TPollingTalixPC3PH::Family = zoneFamily("PollDelayTALIXPCRST", talixPCSteps);
constinit const TPollFamily TPollingTalixPN2::Family = zoneFamily("PollDelayTALIXPC", talixPN2Steps);
