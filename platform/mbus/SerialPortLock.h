#pragma once
// A serial port is one program's at a time. Linux does not lock a terminal: two programs (or two
// copies of this one) may open the same device and take each other's bytes. Every opener of a
// port in this program takes it through this lock first, before anything touches the line (an
// open that sets the line's speed would already upset the program that holds it): an exclusive
// lock on the device, held by a descriptor of its own, which any program asking for such a lock
// sees, root included. The terminal's exclusive mode, which refuses later opens by programs that
// do not ask (unless they run as root), is set by the opener on its own descriptor once it has
// opened the port (see setExclusive) and given back before it closes.
#include <QString>

class SerialPortLock
{
public:
    SerialPortLock() = default;
    ~SerialPortLock() { release(); }
    SerialPortLock(const SerialPortLock &) = delete;
    SerialPortLock &operator=(const SerialPortLock &) = delete;

    enum class Result { Taken, InUse, Failed };
    // Takes the device. InUse: another holds the lock, or the terminal's exclusive mode refused
    // the open; Failed: the device could not be opened (*error: the system's errno).
    Result take(const QString &device, int *error = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

    // The terminal's exclusive mode on an opener's own descriptor, and given back.
    static void setExclusive(int fd, bool on);

private:
    int m_fd = -1;
};

// Who holds the lock on a device, where the system tells: its process number and program name
// (pid 0 when no lock is known; an empty name when the process cannot be looked at).
struct SerialPortHolderInfo {
    qint64 pid = 0;
    QString program;
};
SerialPortHolderInfo SerialPortHolder(const QString &device);
