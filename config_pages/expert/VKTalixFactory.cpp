/*
 * Asks the user to confirm a factory load or save, then runs the write sequence inside the test
 * page's RunDirect on the active unit's Strum. The sequence writes two guard words and a 0 to the
 * guard register, then pulses one bit of the command register. Each failed write shows an alarm
 * naming the register and ends the sequence.
 */
#include "VKTalixFactory.h"
#include "VKTestSession.h"

#include "ITalixTestPage.h"
#include "TVKSerPortMBus.h"
#include "TVKStrumMBus.h"
#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKUnitWordsTalixM.h"

#include <QEventLoop>
#include <QTimer>

namespace {

void writeFailed(int reg)
{
    VKShowMsg(LNG_GetString(QStringLiteral("msg"), QStringLiteral("FactoryWriteError")).arg(reg), VKclAlarm, VKbtOk);
}

} // namespace

bool VKTalixFactoryCommand(TVKFactoryKind kind, ITalixTestPage *page)
{
    const bool load = kind == TVKFactoryKind::Load;
    const QString key = load ? QStringLiteral("FactoryLoad") : QStringLiteral("FactorySave");
    if (VKShowMsg(LNG_GetString(QStringLiteral("msg"), key), VKclInfo, VKbtYesNo) != VKResYes)
        return false;
    // ran is set only when RunDirect actually calls op. A null page, or a page that does not call
    // op, ends in the BeOnLine message.
    bool ran = false;
    bool ok = false;
    const int bit = load ? VKTalixM_CmdFactoryLoadBit : VKTalixM_CmdFactorySaveBit;
    auto op = [&] {
        ran = true;
        TVKStrumMBus *s = VKActiveTestUnit().Strum();
        if (!s)
            return false;
        for (uint16_t w : {VKTalixM_FactoryGuardWord1, VKTalixM_FactoryGuardWord2, uint16_t(0)}) {
            s->VKWriteID(VKTalixM_RegFactoryGuard, w);
            if (s->InError) {
                writeFailed(VKTalixM_RegFactoryGuard);
                return false;
            }
        }
        // Sets the bit on the word held in Par for the command register, so the other bits keep
        // their value: a word 0x0001 with bit 3 becomes 0x0009.
        const uint16_t set = static_cast<uint16_t>(s->Par[VKTalixM_RegCommand].AsWord() | (1u << bit));
        s->VKWriteID(VKTalixM_RegCommand, set);
        if (s->InError) {
            writeFailed(VKTalixM_RegCommand);
            return false;
        }
        // The unit samples the bit; the wait keeps the window alive.
        QEventLoop wait;
        QTimer::singleShot(VKTalixM_FactoryPulseMs, &wait, &QEventLoop::quit);
        wait.exec();
        // Clears only that bit, working from the word just written rather than reading the
        // register again.
        s->VKWriteID(VKTalixM_RegCommand, static_cast<uint16_t>(set & ~(1u << bit)));
        if (s->InError) {
            writeFailed(VKTalixM_RegCommand);
            return false;
        }
        return true;
    };
    if (page)
        ok = page->RunDirect(op);
    if (!ran) {
        VKShowMsg(LNG_GetString(QStringLiteral("TAB"), QStringLiteral("BeOnLine")), VKclInfo, VKbtOk);
        return false;
    }
    return ok;
}
