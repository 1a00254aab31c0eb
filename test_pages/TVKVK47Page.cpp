/*
 * Turns the VK47 poller's latest registers into a TVKVK47View and writes the user's firing
 * settings back through the session. BuildView fills only the block named by the thread's step
 * counter: measures on step 2, firing settings on step 3. On any other step it returns a view with
 * only linkError set. Each command does nothing, or returns false, unless the thread exists.
 * FiringClick also reads both input-function registers before writing the type and cycle words as
 * one table.
 */
#include "TVKVK47Page.h"

#include "TPollingVK47.h"
#include "TVKConfigurator.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKValue.h"
#include "VKTestPollers.h"

#include <cmath>

using namespace VKByteRegs;

TVKVK47Page::TVKVK47Page(TVKTestSession &session)
    : TVKBytePage(session, {StrumSlot, QStringLiteral("TEST_VK47"), true, false})
{
}

std::optional<TVKVK47View> TVKVK47Page::BuildView()
{
    TPollingVK47Poller &poller = VKVK47PollerInstance();
    if (!poller.Exists())
        return std::nullopt;
    TVKVK47View v;
    v.linkError = LinkError();
    // The thread's step counter says which block it has just read.
    switch (poller.Step()) {
    case 2: {
        v.measures = true;
        // Register 1 is scaled from 0–255 to CT_Span: with Reg(1) 128, CT_Span 25 and CT_Adjust 1,
        // 128·25/255 ≈ 12.55 rounds to 13.
        v.current = std::lround(Reg(1) * CT_Span / 255.0 * CT_Adjust);
        v.currentSpan = std::lround(CT_Span);
        v.status = Status();
        v.inpSelText = Text(v.status.referenceFromSerial ? QStringLiteral("InternalPower") : QStringLiteral("InputAnalogue"));
        const uint16_t r5 = Reg(5);
        v.reference = r5;
        v.referencePercent = ByteToPercent(r5);
        break;
    }
    case 3: {
        v.firing = true;
        const uint16_t f = Reg(125);
        const FiringView fv = DecodeFiring(f);
        // Firing type n maps to tab n−1, so type 1 shows tab 0.
        if (!FirInEdit && fv.type) {
            v.firingText = QLatin1String(FiringText(*fv.type));
            m_firingTab = int(*fv.type) - 1;
            v.firingTab = m_firingTab;
        }
        v.delayTrigger = fv.delayTrigger;
        v.softStart = fv.softStart;
        v.softStartBox = fv.softStartBox;
        v.bursts = Low(Reg(126));
        // The low byte of register 124 is in tenths of a millisecond, so 25 reads as 2.5.
        v.delayTriggerMs = Low(Reg(124)) / 10.0;
        auto *rec = dynamic_cast<TVKRecipesVK47 *>(VKConfigurator ? VKConfigurator->RecipeByKey(QStringLiteral("VK47")) : nullptr);
        const TVKValue *ct = rec ? rec->CycleTime.get() : nullptr;
        const double ctMax = ct ? double(ct->UMMax) : 0.0;
        // High byte 51 with a UMMax of 100 gives 51·100/255 = 20, followed by the recipe's unit;
        // without a recipe the text is "0".
        v.cycleText = QString::number(std::lround(High(Reg(127)) * ctMax / 255.0)) + QLatin1Char(' ')
                      + (ct ? ct->UM.trimmed() : QString());
        // The time is stored in 10 ms steps, so 15 shows as "150 ms".
        v.softStartText = QStringLiteral("%1 ms").arg(fv.softStartTime * 10);
        v.softStartTime = fv.softStartTime;
        break;
    }
    default:
        break;
    }
    return v;
}

void TVKVK47Page::UnitSizeChanged(int index)
{
    // The same sizes as on the VK64 page, so the same grouping: a 15 A unit reads on a 25 A scale.
    CT_Span = CTSpanForSize(index);
}

bool TVKVK47Page::SearchUnit()
{
    TVKSerPortMBus *port = Session().Port();
    // The page searches on the session's port with the VK47 search instead of the global port's
    // general one.
    return port && port->VKSetSerialPort47();
}

bool TVKVK47Page::FiringClick(int tab)
{
    // m_firingTab starts at −1, so before the first step-3 refresh any tab from 0 to 3 is
    // accepted.
    if (tab < 0 || tab > 3 || tab == m_firingTab || !Session().ThreadExists())
        return false;
    // A firing type chosen by a digital input must not be overridden; the thread does not poll
    // the input functions, so they are read now.
    for (int reg : {VK47RegInputFunction1, VK47RegInputFunction2})
        if (!InputLeavesFiringFree(Session().ForcedRead(reg)))
            return false;
    // This reverses BuildView's mapping: tab 0 becomes firing type 1.
    const Firing f = Firing(tab + 1);
    Session().PollWriteTab(GuardedWrites({{125, FiringTypeWord(Reg(125), f)}, {127, FiringCycleWord(Reg(127), f)}}),
                           10);
    return true;
}

bool TVKVK47Page::SoftStartClick(bool ticked)
{
    if (!Session().ThreadExists())
        return false;
    WriteGuarded(125, SoftStartOptionWord(Reg(125), ticked));
    return true;
}

void TVKVK47Page::SoftStartTimeCommit(int value)
{
    if (Session().ThreadExists())
        WriteHighByte(125, value);
}

void TVKVK47Page::DelayTriggerCommit(double ms)
{
    if (Session().ThreadExists())
        WriteLowByte(124, DelayTriggerSteps(ms));
}

void TVKVK47Page::BurstsCommit(int value)
{
    if (Session().ThreadExists())
        WriteLowByte(126, value);
}
