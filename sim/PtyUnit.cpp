/*
 * Plays a unit on a pseudo-terminal. start opens the pair and a wake pipe and runs run on its own
 * thread. run reads the master side and cuts the byte stream into RTU frames, by their fixed
 * length or at a line silence. serve passes each frame to the UnitModel and writes the reply,
 * paced to the line's baud when lineTiming is set. A request setting bit 1 of register 141 hands
 * the line to the DataLoggerPeer, whose traffic serveFileMode carries until the peer asks for
 * Modbus or the line stays silent. stop wakes and joins the thread before closing the descriptors.
 */
#include "PtyUnit.h"

#include "DataLoggerPeer.h"
#include "RtuCodec.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Only the classic termios codes map; any other gives 0, which callers treat as unknown.
int speedToBaud(speed_t s)
{
    switch (s) {
    case B110: return 110;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B500000: return 500000;
    case B576000: return 576000;
    case B921600: return 921600;
    case B1000000: return 1000000;
    default: return 0;
    }
}

// 3.5 characters of 11 bits; fixed 1.75 ms above 19200 baud.
double gapSeconds(int baud)
{
    // 38.5 is 3.5 characters of 11 bits: about 4.01 ms at 9600 baud. Zero or unknown baud falls to
    // the fixed 1.75 ms.
    if (baud <= 0 || baud > 19200)
        return 0.00175;
    return 38.5 / baud;
}

std::chrono::steady_clock::duration gapDuration(int baud)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(gapSeconds(baud)));
}

} // namespace

int PtyCustomBaud(int fd);   // PtyBaud.cpp

PtyUnit::PtyUnit(UnitModel &model) : m_model(model) {}

PtyUnit::~PtyUnit()
{
    stop();
}

bool PtyUnit::start(std::string *error)
{
    // Calling start on a running unit changes nothing and returns true.
    if (running())
        return true;
    char name[256] = {};
    termios tio{};
    // Raw mode at 19200 baud. lineBaud reads back whatever the client sets later.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    if (openpty(&m_master, &m_slave, name, &tio, nullptr) != 0) {
        if (error)
            *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // The master is non-blocking: run reads only after poll reports data, and writeBytes handles
    // EAGAIN instead of blocking.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // The pipe lets stop interrupt run's poll and any waitUntil. On failure the pair is closed
    // again, so a later start begins from nothing.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = std::string("pipe: ") + std::strerror(errno);
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
        return false;
    }
    m_path = name;
    m_stop = false;
    // Started last, once every descriptor is valid.
    m_thread = std::thread([this] { run(); });
    return true;
}

void PtyUnit::stop()
{
    // The byte written to the wake pipe ends the thread's poll at once. The join comes before the
    // descriptors close, so the thread never touches a closed one.
    if (m_thread.joinable()) {
        m_stop = true;
        const char c = 1;
        [[maybe_unused]] auto w = ::write(m_wake[1], &c, 1);
        m_thread.join();
    }
    // Every descriptor ends at -1, so stop can run again, as the destructor does after an explicit
    // stop.
    for (int *fd : {&m_master, &m_slave, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!m_link.empty()) {
        ::unlink(m_link.c_str());
        m_link.clear();
    }
}

int PtyUnit::lineBaud() const
{
    termios t{};
    if (m_master < 0 || tcgetattr(m_master, &t) != 0)
        return 0;
    // A BOTHER baud, such as the logger's 256000, is checked first, since cfgetospeed has no code
    // for it.
    if (const int custom = PtyCustomBaud(m_master); custom > 0)
        return custom;
    return speedToBaud(cfgetospeed(&t));
}

bool PtyUnit::makeLink(const std::string &linkPath)
{
    ::unlink(linkPath.c_str());
    // The old path is removed first, else symlink fails when the path exists. m_link is kept for
    // stop to remove.
    if (::symlink(m_path.c_str(), linkPath.c_str()) != 0)
        return false;
    m_link = linkPath;
    return true;
}

bool PtyUnit::waitUntil(Clock::time_point t)
{
    for (;;) {
        if (m_stop)
            return false;
        const auto left = t - Clock::now();
        // Returns true once t is reached, false as soon as stop is asked.
        if (left <= Clock::duration::zero())
            return true;
        if (left < std::chrono::milliseconds(2)) {
            // Short waits of the line emulation: sleep to the microsecond, not the poll tick.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            nanosleep(&ts, nullptr);
            continue;
        }
        pollfd p{m_wake[0], POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        ::poll(&p, 1, static_cast<int>(ms > 1 ? ms - 1 : 1));
    }
}

void PtyUnit::writeBytes(const uint8_t *p, size_t n)
{
    while (n > 0 && !m_stop) {
        const ssize_t w = ::write(m_master, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno == EAGAIN) {
            // Nobody drains the line: wait a little, then drop the rest as a real line would.
            pollfd pf{m_master, POLLOUT, 0};
            // 50 ms without room drops the unsent bytes; other write errors drop them at once.
            if (::poll(&pf, 1, 50) <= 0)
                return;
            continue;
        }
        return;
    }
}

void PtyUnit::serve(const uint8_t *frame, size_t len, Clock::time_point firstByte)
{
    // Read back on each frame, so a client's baud change takes effect on the next request.
    const int baud = lineBaud();
    UnitModel::Reply reply = m_model.handleFrame(frame, len, baud);
    if (!reply.answer)
        return;
    const auto delay = std::chrono::milliseconds(reply.delayMs);
    if (m_model.lineTiming && baud > 0) {
        // Line emulation: the request takes its characters' time on the line after the line was
        // quiet for 3.5 characters; the reply follows after another 3.5 characters and each of its
        // bytes arrives once it has been sent at 11 bits per character.
        using namespace std::chrono;
        const auto ch = duration_cast<Clock::duration>(duration<double>(11.0 / baud));
        const auto gap = duration_cast<Clock::duration>(duration<double>(gapSeconds(baud)));
        // The request starts no earlier than one gap after the previous reply ended. At 9600 baud
        // with an 8-byte request, ch ≈ 1.146 ms and gap ≈ 4.01 ms, so the reply starts about 13.2
        // ms plus delayMs after start.
        const auto start = std::max(firstByte, m_lineFree + gap);
        const auto replyStart = start + ch * static_cast<long>(len) + gap + delay;
        size_t sent = 0;
        while (sent < reply.bytes.size()) {
            const size_t dueNow = std::min(reply.bytes.size(),
                                           static_cast<size_t>(std::max<long>(0, (Clock::now() - replyStart) / ch)));
            if (dueNow > sent) {
                writeBytes(reply.bytes.data() + sent, dueNow - sent);
                sent = dueNow;
                continue;
            }
            if (!waitUntil(replyStart + ch * static_cast<long>(sent + 1)))
                return;
        }
        // Remembered so the next request is placed after this reply.
        m_lineFree = replyStart + ch * static_cast<long>(reply.bytes.size());
    } else {
        if (reply.delayMs > 0 && !waitUntil(Clock::now() + delay))
            return;
        size_t sent = 0;
        // Half the reply goes out, then the pause, then the rest: a 7-byte reply splits 3 and 4.
        if (const int pause = m_model.midReplyPauseMs; pause > 0 && reply.bytes.size() > 1) {
            sent = reply.bytes.size() / 2;
            writeBytes(reply.bytes.data(), sent);
            if (!waitUntil(Clock::now() + std::chrono::milliseconds(pause)))
                return;
        }
        writeBytes(reply.bytes.data() + sent, reply.bytes.size() - sent);
    }
    // Reached only when no wait was cut short by stop.
    m_model.trace().markReplySent(reply.seq);
    // Checked after the reply, so the unit's Modbus answer goes out before the line switches.
    // resetInput drops a half command of an earlier session, and m_lastCommand starts the silence
    // timer.
    if (m_logger && setsFileMode(frame, len)) {
        m_logger.load()->resetInput();
        m_lastCommand = Clock::now();
        m_fileMode = true;
        ++m_fileModeEntries;
    }
}

bool PtyUnit::setsFileMode(const uint8_t *f, size_t len)
{
    constexpr int reg = 141;
    // A function 6 frame is slave, 6, register high and low, value high and low, then CRC; bit 1
    // is tested in the value's low byte f[5].
    if (len >= 8 && f[1] == 6)
        return (f[2] << 8 | f[3]) == reg && (f[5] & 0x02);
    if (len >= 9 && f[1] == 16) {
        const int first = f[2] << 8 | f[3];
        const int count = f[4] << 8 | f[5];
        // For function 16, register 141's value sits at 7 + 2·(141 − first). With first 140 and
        // count 3, its low byte is f[10] and len must reach 11.
        if (first <= reg && reg < first + count && len >= size_t(7 + 2 * (reg - first) + 2))
            return f[7 + 2 * (reg - first) + 1] & 0x02;
    }
    return false;
}

void PtyUnit::leaveFileMode()
{
    m_fileMode = false;
    // Bit 1 is cleared in the model's register 141 too, so a later read shows the unit back in
    // Modbus mode.
    m_model.setReg(141, static_cast<uint16_t>(m_model.reg(141) & ~0x02u));
}

void PtyUnit::serveFileMode(const uint8_t *p, size_t n)
{
    DataLoggerPeer *peer = m_logger;
    // The logger listens at its own baud only: anything else is noise to it.
    if (!peer || lineBaud() != DataLoggerPeer::Baud)
        return;
    // Only bytes at the logger's baud restart the silence timer.
    m_lastCommand = Clock::now();
    std::vector<DataLoggerPeer::Chunk> out;
    peer->receive(p, n, out);
    using namespace std::chrono;
    // 8N1: ten bits a character.
    const auto ch = duration_cast<Clock::duration>(duration<double>(10.0 / DataLoggerPeer::Baud));
    for (const auto &c : out) {
        if (c.delayMs > 0 && !waitUntil(Clock::now() + milliseconds(c.delayMs)))
            return;
        const auto *b = reinterpret_cast<const uint8_t *>(c.bytes.data());
        if (!m_model.lineTiming) {
            writeBytes(b, c.bytes.size());
            continue;
        }
        const auto start = Clock::now();
        size_t sent = 0;
        while (sent < c.bytes.size()) {
            // The first byte is due at once, each further one a character time later.
            const size_t due = std::min(c.bytes.size(), static_cast<size_t>((Clock::now() - start) / ch) + 1);
            if (due > sent) {
                writeBytes(b + sent, due - sent);
                sent = due;
                continue;
            }
            if (!waitUntil(start + ch * static_cast<long>(sent)))
                return;
        }
    }
    // Checked only after this batch's replies are written, so the last answer before "m" still
    // goes out in file mode.
    if (peer->takeModbusRequest())
        leaveFileMode();
}

void PtyUnit::run()
{
    // 1 ns timer slack makes the short nanosleep and poll waits of the line emulation end close to
    // their deadlines.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::vector<uint8_t> buf;
    buf.reserve(MaxFrame + 512);
    Clock::time_point firstByte{};
    Clock::time_point lastByte{};
    while (!m_stop) {
        int timeoutMs = -1;
        if (!buf.empty()) {
            // A frame whose length the function code does not fix ends at a line silence.
            timeoutMs = std::max(2, static_cast<int>(std::ceil(gapSeconds(lineBaud()) * 1000.0)));
        }
        if (m_fileMode) {
            // Without commands the logger gives the line back to Modbus by itself.
            const DataLoggerPeer *peer = m_logger;
            const auto deadline = m_lastCommand + std::chrono::milliseconds(peer ? peer->silenceReturnMs.load() : 0);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                leaveFileMode();
                continue;
            }
            // Never sleeps past the silence deadline and wakes at least once a second.
            timeoutMs = static_cast<int>(std::min<long long>(left + 1, 1000));
        }
        if (const int babble = m_model.babbleMs; babble > 0) {
            const auto now = Clock::now();
            // Schedules the first noise byte, and reschedules when babbleMs was cut below the wait
            // still left.
            if (m_nextBabble == Clock::time_point{} || m_nextBabble > now + std::chrono::milliseconds(babble))
                m_nextBabble = now + std::chrono::milliseconds(babble);
            if (now >= m_nextBabble) {
                const uint8_t noise = 0xFF;
                writeBytes(&noise, 1);
                ++m_babbled;
                m_nextBabble = now + std::chrono::milliseconds(babble);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextBabble - now).count() + 1;
            // The poll wakes for whichever comes first, the frame gap, the file-mode deadline or
            // the next noise byte.
            timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
        } else {
            m_nextBabble = {};
        }
        pollfd p[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int rc = ::poll(p, 2, timeoutMs);
        if (m_stop)
            break;
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (rc == 0) {
            // A silence ends a frame (a wait for the next babble byte is none unless it was long).
            if (!buf.empty() && Clock::now() - lastByte >= gapDuration(lineBaud())) {
                serve(buf.data(), buf.size(), firstByte);
                buf.clear();
            }
            continue;
        }
        if (m_fileMode) {
            // A half-read Modbus frame is dropped once the line belongs to the logger.
            buf.clear();
            if (p[0].revents & POLLIN) {
                uint8_t chunk[512];
                const ssize_t n = ::read(m_master, chunk, sizeof chunk);
                if (n > 0)
                    serveFileMode(chunk, static_cast<size_t>(n));
            } else if (p[0].revents & (POLLHUP | POLLERR)) {
                // A short sleep keeps a hung-up master from spinning the loop.
                waitUntil(Clock::now() + std::chrono::milliseconds(5));
            }
            continue;
        }
        if (p[0].revents & POLLIN) {
            uint8_t chunk[512];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n > 0) {
                // firstByte marks the frame's first arrival, which serve uses to place the request
                // on the emulated line.
                if (buf.empty())
                    firstByte = Clock::now();
                lastByte = Clock::now();
                buf.insert(buf.end(), chunk, chunk + n);
                // A stream without a silence is no frame beyond the largest one: keep the newest
                // bytes (a frame may start among them) and count what is dropped.
                if (buf.size() > MaxFrame) {
                    m_dropped += static_cast<long>(buf.size() - MaxFrame);
                    buf.erase(buf.begin(), buf.end() - MaxFrame);
                }
            }
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while we hold the slave open; avoid a busy loop if it does.
            waitUntil(Clock::now() + std::chrono::milliseconds(5));
        }
        // Serve every complete frame of known length now.
        while (!buf.empty()) {
            // requestLength gives 0 or less when the function code does not fix the length; such
            // frames wait for the silence branch.
            const int need = rtu::requestLength(buf.data(), buf.size());
            if (need <= 0 || buf.size() < static_cast<size_t>(need))
                break;
            if (!rtu::crcOk(buf.data(), need)) {
                // Not a frame: resynchronise at the next silence with whatever came in.
                break;
            }
            std::vector<uint8_t> frame(buf.begin(), buf.begin() + need);
            buf.erase(buf.begin(), buf.begin() + need);
            const auto first = firstByte;
            // Bytes after this frame in the same read have no arrival time of their own, so the
            // next frame counts from now.
            firstByte = Clock::now();
            serve(frame.data(), frame.size(), first);
        }
    }
}
