#pragma once
// An MbusMaster that talks to a UnitModel in process: requests are encoded as RTU frames, handed
// to the unit and its replies decoded and checked as on a line, so the unit's knobs (address,
// baud, silence, exceptions, bad CRC) act as they do over the pseudo-terminal. No waiting: a
// time-out fails at once unless realTime is set.
#include "MbusMaster.h"
#include "UnitModel.h"

#include <atomic>
#include <mutex>
#include <vector>

class LoopbackMaster : public MbusMaster
{
public:
    explicit LoopbackMaster(UnitModel &model);

    // Knobs of the port itself.
    std::atomic<bool> openFails{false};   // the device cannot be opened
    std::atomic<bool> realTime{false};    // sleep reply delays and time-outs as a line would

    void openProtocol(const QString &port, int baudRate, int dataBits, int stopBits, int parity) override;
    void closeProtocol() override;
    bool isOpen() const override { return m_open; }
    void setTimeout(int ms) override { m_timeoutMs = ms > 0 ? ms : DefaultTimeoutMs; }
    int getTimeout() const override { return m_timeoutMs; }
    void setPollDelay(int ms) override { m_pollDelayMs = ms < 0 ? 0 : ms; }
    int getPollDelay() const override { return m_pollDelayMs; }
    int getRetryCnt() const override { return 0; }
    void setGuardTime(int ms) override { m_guardMs = ms > 0 ? ms : 0; }
    int getGuardTime() const override { return m_guardMs > 0 ? m_guardMs.load() : m_timeoutMs.load(); }
    LineSettings lineSettings() const override;
    uint32_t getTotalCounter() const override { return m_total; }
    uint32_t getSuccessCounter() const override { return m_success; }

    void readMultipleRegisters(int slave, int startRef, uint16_t *values, int count) override;
    void writeSingleRegister(int slave, int ref, uint16_t value) override;
    void writeMultipleRegisters(int slave, int startRef, const uint16_t *values, int count) override;
    void readCoils(int slave, int startRef, bool *bits, int count) override;
    void writeCoil(int slave, int ref, bool value) override;
    int customFunction(int slave, int function, const uint8_t *request, int requestLen,
                       uint8_t *response, int responseCapacity, int replyDataBytes = -1) override;

    QString portName() const override;
    QString deviceName() const override;
    int baudRate() const { return m_baud; }

private:
    // Sends a request (without CRC) and returns the checked reply (without CRC).
    std::vector<uint8_t> transact(std::vector<uint8_t> request);

    UnitModel &m_model;
    mutable std::mutex m_lock;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_timeoutMs{DefaultTimeoutMs};
    std::atomic<int> m_pollDelayMs{0};
    std::atomic<int> m_guardMs{0};
    LineSettings m_settings;
    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_success{0};
    std::atomic<int> m_baud{19200};
    QString m_port;
};
