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

// Blocks reach the image only: the pages read them there.
constinit const TPollFamily TPollingVK47::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayVK64", .Steps = TPollingVK47::Steps, .CopyToRecipe = false,
    .AfterWrite = fromPort(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

constinit const TPollFamily TPollingVK64::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayVK64", .Steps = TPollingVK64::Steps, .CopyToRecipe = false,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// Step 0 runs on the first pass only.
constinit const TPollFamily TPollingSV::Family{
    .ThreadName = "PollingSV", .DelayKey = "PollDelaySOLVARA", .Steps = TPollingSV::Steps, .FirstStep = 0,
    .AfterWrite = fromPort(10), .AfterRead = fromPort(10), .AfterBlock = fromRead(1)};

// The refresh callbacks of the TALIX M and TALIX HP threads have nothing to do, so none is queued.
constinit const TPollFamily TPollingTalixx::Family{
    .ThreadName = "PollingVK47", .DelayKey = "PollDelayTalixx", .Steps = TPollingTalixx::Steps,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// Coils 1-60 are read before the block of step 4.
constinit const TPollFamily TPollingTalixHPx::Family{
    .ThreadName = "PollingTalixHP", .DelayKey = "PollDelayHP", .Steps = TPollingTalixHPx::Steps,
    .AfterWrite = fromRead(2), .AfterRead = fromRead(10), .AfterBlock = fromRead(0)};

// A read completes once the sleep after it is over. Steps 1-3 read the capture while the viewer
// asks for it, step 4 the station name.
constinit const TPollFamily TPollingTalixZelx::Family{
    .ThreadName = "PollingTalixZel", .DelayKey = "PollDelayTalixx", .Steps = TPollingTalixZelx::Steps,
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

constinit const TPollFamily TPollingTalixPC::Family = zoneFamily("PollDelayTALIXPC", TPollingTalixPC::Steps);
constinit const TPollFamily TPollingTalixPC3PH::Family = zoneFamily("PollDelayTALIXPCRST", TPollingTalixPC::Steps);
constinit const TPollFamily TPollingTalixPN2::Family = zoneFamily("PollDelayTALIXPC", TPollingTalixPN2::Steps);
