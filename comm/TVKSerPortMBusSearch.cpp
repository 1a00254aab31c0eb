// Unit search: find the active unit on the port at whatever baud rate it speaks.
#include "TVKSerPortMBus.h"

#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMessageHold.h"
#include "VKMsgBox.h"
#include "VKWait.h"

namespace {

void showNotFound()
{
    VKShowMsg(LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_ID_Not_Found")), VKclInfo, VKbtOk);
}

bool autoBaud()
{
    return VKGetIniBool(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"));
}

} // namespace

bool TVKSerPortMBus::VKSetSerialPortSV()
{
    // The search pumps window messages; a second search started from one of them would walk the
    // rates on the same port underneath the first.
    if (VKSetSerialPortSV_InExecution)
        return false;
    // Destroyed last, once the search is over: OK boxes raised meanwhile (its own "not found" too)
    // are shown then instead of stopping the baud walk until the user closes them.
    VKMessageHoldWhileBusy holdMessages;
    VKSetSerialPortSV_InExecution = true;
    // A cancel left over from a page change made while no search ran must not stop this one.
    VKSetSerialPortSV_Cancel = false;
    VKWaitCancel = false;
    emit searchBusy(true);

    bool result = false;
    TVKStrumMBus *strum = VKStrum(ActiveStrumIndex);
    if (strum) {
        if (!Connected)
            Connect();
    }
    // A port another program holds is not ours to try rates on: its open has said so, and no
    // unit could be found behind it.
    if (strum && !PortInUse()) {
        if (!autoBaud()) {
            strum->VKCheckID();
            strum->Par[121].ReadVal();
        }
        if (Connected)
            Disconnect();

        const uint32_t remembered = VKComSetting.Ser_Baudrate;
        const uint32_t rates[] = {remembered, 115200, 38400, 19200, 9600, 4800};
        bool cancelled = false;
        bool taken = false;
        for (int i = 0; i < 6; ++i) {
            VKComSetting.Ser_Baudrate = rates[i];
            Connect();
            if (PortInUse()) {
                taken = true;
                break;
            }
            emit statusText(StringStatuBar_ComSearch());
            if (i < 3)
                VKCommProcessMessages();
            VKCommDelayMs(10);
            if (i < 3)
                VKCommProcessMessages();
            const bool found = strum->VKCheckID();
            if (i < 3)
                VKCommProcessMessages();
            if (found) {
                emit statusText(StringStatuBar_Com());
                VKPutIniValue(QStringLiteral("Dev1"), QStringLiteral("NUX_BaudRate"), QString::number(rates[i]));
                result = true;
                break;
            }
            Disconnect();
            if (VKWaitCancel || VKSetSerialPortSV_Cancel) {
                VKWaitHide();
                cancelled = true;
                break;
            }
        }
        if (!result) {
            // Restored on a cancel too: the rate of a failed try is no setting of the user's.
            VKComSetting.Ser_Baudrate = remembered;
            // Called off too: the panel no longer says that a rate is being tried, and shows the
            // port's rate, not the last one tried.
            emit statusText(StringStatuBar_Com());
            if (!cancelled && !taken)
                showNotFound();
        }
    } else if (strum) {
        emit statusText(StringStatuBar_Com());
    }

    VKSetSerialPortSV_InExecution = false;
    VKSetSerialPortSV_Cancel = false;
    emit searchBusy(false);
    return result;
}

bool TVKSerPortMBus::VKSetSerialPortSVCancel()
{
    VKSetSerialPortSV_Cancel = true;
    emit searchBusy(false);
    return false;
}

bool TVKSerPortMBus::VKSetSerialPort47()
{
    return SearchAt9600(0, true, false);
}

bool TVKSerPortMBus::VKSetSerialPort64()
{
    return SearchAt9600(1, false, true);
}

bool TVKSerPortMBus::SearchAt9600(int slot, bool setsInExecution, bool storesBaud)
{
    VKMessageHoldWhileBusy holdMessages;
    struct Flag {
        std::atomic<bool> *flag;
        ~Flag() { if (flag) *flag = false; }
    } inExecution{setsInExecution ? &VKSetSerialPortSV_InExecution : nullptr};
    if (setsInExecution)
        VKSetSerialPortSV_InExecution = true;

    TVKStrumMBus *strum = VKStrum(slot);
    if (!strum)
        return false;
    if (!Connected)
        Connect();
    if (PortInUse() || !autoBaud())
        return false;
    if (Connected)
        Disconnect();
    VKComSetting.Ser_Baudrate = 9600;
    if (storesBaud)
        VKPutIniValue(QStringLiteral("Dev1"), QStringLiteral("NUX_BaudRate"), QStringLiteral("9600"));
    Connect();
    if (PortInUse())
        return false;
    strum->VKCheckID();
    emit statusText(StringStatuBar_Com());
    if (strum->InError) {
        showNotFound();
        return false;
    }
    return true;
}
