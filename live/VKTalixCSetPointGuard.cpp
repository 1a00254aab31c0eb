/*
 * Decides whether a set-point write on the family's pages is refused. The ownership test reads the
 * two register bits, the register test limits the guard to the family's set-point registers, and
 * the refusal shows the message before returning true.
 */
#include "VKTalixCSetPointGuard.h"

#include "VKFuncLang.h"
#include "VKMsgBox.h"
#include "VKTalixCRegs.h"

using namespace VKTalixC;

bool VKTalixCFieldbusOwnsSetPoint(uint16_t r5, uint16_t r2) { return (r5 >> 1 & 1) != 0 && (r2 & 1) == 0; }

bool VKTalixCIsSetPointRegister(const QString &model, int reg)
{
    const bool family = IsTalixCKey(model) || IsTaleXKey(model) || model == u"TALEX1x3" || model == u"TALIXS";
    if (!family)
        return false;
    if (reg == RegSetPoint)
        return true;
    return model == u"TALEX1x3" && (reg == 68 || reg == 69);
}

bool VKTalixCRefuseSetPointWrite(uint16_t r5, uint16_t r2, const QString &tabName)
{
    if (!VKTalixCFieldbusOwnsSetPoint(r5, r2))
        return false;
    VKShowMsg(LNG_GetString(tabName, QStringLiteral("WriteFromBus")), VKclInfo, VKbtOk);
    return true;
}
