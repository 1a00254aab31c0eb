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
// That clearing needs an open, which the exclusive mode refuses to a program without the
// administrator's capability: so this program never leaves the mode behind, even when it is
// killed. A small guard process of ours (one for the program, made at the first port it takes)
// keeps a handle on each device whose lock is held; when the program ends without giving a port
// back, the guard clears the mode of each and ends too.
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

    // The guard of this program's ports (0 when there is none yet).
    static qint64 Guard();

private:
    int m_fd = -1;
    quint32 m_guarded = 0;   // the device's number with the guard (0: not guarded)
    int m_owner = -1;        // the process that took the lock (a child made by fork owns nothing of it)
};

// A process that holds a device: its process number and program name (pid 0 when none is known;
// an empty name when the process cannot be looked at).
struct SerialPortHolderInfo {
    qint64 pid = 0;
    QString program;
};
// Other processes that hold the device open, found through /proc as fuser finds them: a
// descriptor of theirs is the device (the same device number, under whatever name it was opened:
// a pseudo-terminal has several; for a file that is no device, the same file). This process and
// its guards are not among them, nor is the process on the master side of a pseudo-terminal, which
// is the far end of the line (a unit simulator keeps a handle on the slave side for itself, so
// that the port can be closed and opened again).
QList<SerialPortHolderInfo> SerialPortOpeners(const QString &device);

// What can be known of who keeps a device from this program, as it looks now.
struct SerialPortFacts {
    QList<SerialPortHolderInfo> openers;   // as SerialPortOpeners
    SerialPortHolderInfo lockHolder;       // the holder of the device's lock (this process too: another port of it)
    SerialPortHolderInfo farEnd;           // the master side of a pseudo-terminal, where it was seen
    // Processes whose handles could not be looked at (another user's, for a program not run as
    // root): a holder among them is not seen.
    int unseen = 0;
    // An open of the device by this program is refused by the terminal's exclusive mode (looked
    // at only when asked, and only when no holder was found: it opens the device).
    bool exclusiveRefuses = false;

    bool holderKnown() const { return lockHolder.pid > 0 || !openers.isEmpty(); }
    // Who holds it, where known: the lock's holder first.
    SerialPortHolderInfo holder() const { return lockHolder.pid > 0 ? lockHolder : openers.value(0); }
};
SerialPortFacts SerialPortExamine(const QString &device, bool tryOpen);
// Who holds a device, where the system tells: the holder of its lock (this process too), else
// another process that holds it open.
SerialPortHolderInfo SerialPortHolder(const QString &device);
// The same, leaving out this process: another program that holds the device.
SerialPortHolderInfo SerialPortOtherHolder(const QString &device);
