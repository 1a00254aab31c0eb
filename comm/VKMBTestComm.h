#pragma once
// Behaviour of the Modbus test window: open and close the port by hand, read a register or a block,
// write a register, read and write coils, always through the instrument in slot 8 of the port
// object (slave address 1 unless changed).
#include <QString>
#include <QStringList>
#include <cstdint>

class TVKSerPortMBus;
class TVKStrumMBus;

class VKMBTestComm
{
public:
    static constexpr int Slot = 8;

    explicit VKMBTestComm(TVKSerPortMBus *port = nullptr) : m_port(port) {}
    void SetPort(TVKSerPortMBus *port) { m_port = port; }
    TVKSerPortMBus *Port() const;   // the given port, else PortaSeriale
    TVKStrumMBus *Strum() const;    // slot 8, null when not registered

    // Port name of the "Open" field: a number n is "COMn", anything else a device name or path.
    static QString PortNameFor(const QString &text);
    // The port field's text for the port the program uses now ("COM5" -> "5", a device name or
    // path as it is; "1" while none is set), so that Open keeps the program on its own port.
    QString PortFieldText() const;
    // Sets the port name, 19200 baud and no parity, then connects. False when the port did not open.
    bool Open(const QString &portText);
    void Close();
    bool PortOpen() const;          // false while the port has no master
    QString PortLabel() const;      // "Serial Port: " + the configured port name

    // Register reads and writes; the value 0 and InError tell a failure (and a red log line when
    // logging is on).
    uint16_t ReadSingle(int par);
    struct Block {
        bool Ok = false;
        uint16_t First = 0;
        QStringList Lines;          // "ID: <slave> Par: <value>" per register read
    };
    Block ReadBlock(int par, int count);
    // How a write ended: written, refused by the unit (exception reply), not answered, or not
    // sent at all (port not open, address outside the instrument's table).
    enum class WriteResult { Ok, Refused, NoAnswer, NotSent };
    WriteResult Write(int par, uint16_t value);
    // The window's line for a write's result ("Write OK", "Write failed: ...").
    static QString ResultText(WriteResult r);

    // Coils by their number c (wire address c, image index c).
    struct Coils {
        bool Ok = false;
        QStringList Lines;          // "ID: <slave> Coil: <c> Val: <0|1>"
    };
    Coils ReadCoils(int coil, int count);
    WriteResult WriteCoil(int coil, bool value);

    bool LastFailed() const;

private:
    // Runs a write on the slot's instrument and tells how it ended from the link evidence the
    // transaction left (an exception reply counts as an answer).
    template <class Op> WriteResult writeWith(Op &&op);

    TVKSerPortMBus *m_port;
};
