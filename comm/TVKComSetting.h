#pragma once
// Serial settings of the port object. Ser_PortNumber holds "COMn" (mapped to /dev/ttyS(n-1)), a
// device name ("ttyUSB0") or a path ("/dev/pts/3"). Time-out and poll delay are read by polling
// threads too, hence atomic.
#include <QString>
#include <atomic>
#include <cstdint>

class TVKComSetting
{
public:
    QString Ser_PortNumber = QStringLiteral("COM1");
    uint32_t Ser_Baudrate = 19200;
    int32_t Ser_DtaBit = 8;
    uint32_t Ser_StopBit = 1;
    int32_t Ser_Parity = 0;
    std::atomic<int32_t> Ser_TimeOut{0};
    std::atomic<int32_t> Ser_PollDelay{0};
    // Line silence after a time-out before the next request (late replies are discarded
    // meanwhile); 0 or less: as long as the time-out.
    std::atomic<int32_t> Ser_GuardTime{0};
    QString ETH_Client_Host;
    int32_t ETH_Client_Port = 0;
};
