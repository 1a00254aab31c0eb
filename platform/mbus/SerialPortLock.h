#pragma once
// A serial port is one program's at a time. Linux does not lock a terminal: two programs (or two
// copies of this one) may open the same device and take each other's bytes. Every opener of a
// port in this program takes it through this lock first, before anything touches the line (an
// open that sets the line's speed would already upset the program that holds it). A port is
// refused while any other process holds the device open, found as fuser finds it (whether or not
// that program asks for locks: a script, a relay, another Modbus tool), or holds the exclusive
// lock on the device that this lock takes with a descriptor of its own (any program asking for such
// a lock sees it, root included). The terminal's exclusive mode, which refuses later opens by
// programs that do not ask (unless they run as root), is set by the opener on its own descriptor
// once it has opened the port (see setExclusive) and given back before it closes; one left behind
// by a holder that is gone is cleared once the lock is ours and no other process holds the device.
#include <QList>
#include <QString>

class SerialPortLock
{
public:
    SerialPortLock() = default;
    ~SerialPortLock() { release(); }
    SerialPortLock(const SerialPortLock &) = delete;
    SerialPortLock &operator=(const SerialPortLock &) = delete;

    enum class Result { Taken, InUse, Failed };
    // Takes the device. InUse: another process holds the device open or holds its lock, or the
    // terminal's exclusive mode refused the open; Failed: the device could not be opened (*error:
    // the system's errno).
    Result take(const QString &device, int *error = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

    // The terminal's exclusive mode on an opener's own descriptor, and given back.
    static void setExclusive(int fd, bool on);

private:
    int m_fd = -1;
};

// A process that holds a device: its process number and program name (pid 0 when none is known;
// an empty name when the process cannot be looked at).
struct SerialPortHolderInfo {
    qint64 pid = 0;
    QString program;
};
// Other processes that hold the device open, found through /proc as fuser finds them: a
// descriptor of theirs is the device (the same device number, under whatever name it was opened:
// a pseudo-terminal has several; for a file that is no device, the same file). This process is
// not among them, nor is the process on the master side of a pseudo-terminal, which is the far end
// of the line (a unit simulator keeps a handle on the slave side for itself, so that the port can
// be closed and opened again).
QList<SerialPortHolderInfo> SerialPortOpeners(const QString &device);
// Who holds a device, where the system tells: the holder of its lock (this process too), else
// another process that holds it open.
SerialPortHolderInfo SerialPortHolder(const QString &device);
// The same, leaving out this process: another program that holds the device.
SerialPortHolderInfo SerialPortOtherHolder(const QString &device);
