/*
 * TVKOptionsPortLink adapts TVKSerPortMBus to IVKOptionsPort. Each inline override reads or writes
 * the port's fields directly, so a value the dialog sets becomes the port's own setting at once,
 * with no copy to apply later.
 */
#pragma once
// The port object as the options dialog drives it.
#include "TVKSerPortMBus.h"
#include "VKOptionsModel.h"

class TVKOptionsPortLink : public IVKOptionsPort
{
public:
    // Only a reference is kept, so the port must outlive this link.
    explicit TVKOptionsPortLink(TVKSerPortMBus &port) : m_port(port) {}

    QStringList AvailablePorts() override { return m_port.VKGetAvailablePort(); }
    QString PortName() const override { return m_port.VKComSetting.Ser_PortNumber; }
    void SetPortName(const QString &name) override { m_port.VKComSetting.Ser_PortNumber = name; }
    uint32_t BaudRate() const override { return m_port.VKComSetting.Ser_Baudrate; }
    void SetBaudRate(uint32_t baud) override { m_port.VKComSetting.Ser_Baudrate = baud; }
    bool MasterOpen() const override;
    void Connect() override { m_port.Connect(); }
    void Disconnect() override { m_port.Disconnect(); }
    int ActiveStrumIndex() const override { return m_port.ActiveStrumIndex; }
    // The dialog's int is cast to uint16_t, so out-of-range values wrap, e.g. -1 becomes 65535.
    void SetActiveStrumIndex(int index) override { m_port.ActiveStrumIndex = uint16_t(index); }
    int CommType() const override { return m_port.CommType; }
    // Same narrowing cast as SetActiveStrumIndex.
    void SetCommType(int type) override { m_port.CommType = uint16_t(type); }
    bool Search(SearchKind kind) override;
    int StrumID(int slot) const override;
    bool StrumInError(int slot) const override;
    // The port's text goes to whoever shows status panel 1 (the port object's statusText signal).
    void RefreshStatus() override;

private:
    TVKSerPortMBus &m_port;
};
