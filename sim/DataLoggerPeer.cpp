/*
 * Plays the logger's file-mode side of the line. receive splits incoming bytes into CR-ended
 * commands, or, while an "f" upload is open, into 13-byte records. command answers each command
 * through reply, which may cut the answer into delayed chunks as the knobs say. Every public
 * method takes m_lock; note, find, command and reply rely on the caller already holding it.
 */
#include "DataLoggerPeer.h"

#include <cctype>
#include <cmath>
#include <cstdio>

DataLoggerPeer::DataLoggerPeer() = default;

std::string DataLoggerPeer::record(int par, uint16_t maxVal, int dp, const std::string &name)
{
    static const uint8_t dims[] = {3, 6, 8, 4};
    std::string r;
    // Yields 13 bytes: the parameter's low byte, the maximum high then low, the decimals, the dims
    // byte (0 for dp outside 0 to 3), then the name cut or space-padded to 8. For example,
    // record(10, 480, 0, "Voltage") gives 0x0A, 0x01, 0xE0, 0x00, 3 and "Voltage ".
    r += static_cast<char>(par & 0xFF);
    r += static_cast<char>(maxVal >> 8);
    r += static_cast<char>(maxVal & 0xFF);
    r += static_cast<char>(dp);
    r += static_cast<char>(dp >= 0 && dp <= 3 ? dims[dp] : 0);
    std::string n = name.substr(0, 8);
    n.resize(8, ' ');
    return r + n;
}

std::string DataLoggerPeer::makeLog(int periodS, size_t size)
{
    // The first line is the period, then the header. Rows are added while the text is shorter than
    // size, so the result ends on a whole row and may pass size by up to one row.
    std::string out = std::to_string(periodS) + "\r\nTime;Voltage V;Current A;Power kW;Temperature C\r\n";
    char line[96];
    for (int i = 0; out.size() < size; ++i) {
        const double v = 230.0 + 3.0 * std::sin(i / 20.0);
        const double a = 40.0 + 8.0 * std::sin(i / 35.0);
        std::snprintf(line, sizeof line, "%d;%.1f;%.2f;%.2f;%.1f\r\n", i, v, a, v * a / 1000.0,
                      25.0 + 10.0 * std::sin(i / 90.0));
        out += line;
    }
    return out;
}

void DataLoggerPeer::loadDemo()
{
    setFile("LOG00001.csv", makeLog(2, 6000));
    setFile("LOG00002.csv", makeLog(60, 40000));
    // The records end with the same "#" an "f" upload stores, so the demo configuration has the
    // layout an upload leaves.
    setFile(ConfigName, record(10, 480, 0, "Voltage") + record(11, 1000, 1, "Current") + record(12, 1000, 1, "Output")
                            + "#");
}

void DataLoggerPeer::setFile(const std::string &name, const std::string &content)
{
    std::lock_guard g(m_lock);
    m_files[name] = content;
}

bool DataLoggerPeer::hasFile(const std::string &name) const
{
    std::lock_guard g(m_lock);
    return m_files.count(name) != 0;
}

std::string DataLoggerPeer::file(const std::string &name) const
{
    std::lock_guard g(m_lock);
    auto it = m_files.find(name);
    return it == m_files.end() ? std::string() : it->second;
}

bool DataLoggerPeer::takeModbusRequest()
{
    std::lock_guard g(m_lock);
    const bool m = m_modbus;
    m_modbus = false;
    return m;
}

void DataLoggerPeer::resetInput()
{
    std::lock_guard g(m_lock);
    m_line.clear();
    m_collecting = false;
    m_collected.clear();
}

std::vector<DataLoggerPeer::Command> DataLoggerPeer::commands() const
{
    std::lock_guard g(m_lock);
    return m_commands;
}

void DataLoggerPeer::clearCommands()
{
    std::lock_guard g(m_lock);
    m_commands.clear();
    m_writes.clear();
}

std::vector<DataLoggerPeer::RecordWrite> DataLoggerPeer::recordWrites() const
{
    std::lock_guard g(m_lock);
    return m_writes;
}

void DataLoggerPeer::note(const std::string &text)
{
    // Called only from receive and command, which already hold m_lock.
    m_commands.push_back({std::chrono::steady_clock::now(), text});
}

void DataLoggerPeer::receive(const uint8_t *p, size_t n, std::vector<Chunk> &out)
{
    std::lock_guard g(m_lock);
    for (size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(p[i]);
        // Bytes after the closing "#" in the same buffer are parsed as commands again.
        if (m_collecting) {
            // Records are 13 bytes each and may hold any byte: only a "#" where a record would
            // start ends the file.
            if (c == '#' && m_collected.size() % 13 == 0) {
                m_files[m_collectName] = m_collected + "#";
                m_collecting = false;
                note("<end of records>");
                continue;
            }
            m_collected += c;
            // Each completed record is logged once with its 1-based number: the 26th byte closes
            // "<record 2>".
            if (m_collected.size() % 13 == 0) {
                m_writes.push_back({std::chrono::steady_clock::now(), m_collected.substr(m_collected.size() - 13)});
                note("<record " + std::to_string(m_collected.size() / 13) + ">");
            }
            continue;
        }
        // LF is dropped, so CR LF works. A lone CR runs command on an empty line, which is logged
        // and ignored.
        if (c == '\r') {
            command(m_line, out);
            m_line.clear();
        } else if (c != '\n') {
            m_line += c;
        }
    }
}

std::map<std::string, std::string>::iterator DataLoggerPeer::find(const std::string &name)
{
    // Linear scan on lower-cased names. If two stored names differ only in case, the first in the
    // map's byte order wins.
    auto lower = [](std::string s) {
        for (char &ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    const std::string want = lower(name);
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        if (lower(it->first) == want)
            return it;
    return m_files.end();
}

void DataLoggerPeer::command(const std::string &c, std::vector<Chunk> &out)
{
    note(c);
    if (c.empty())
        return;
    const std::string arg = c.substr(1);
    switch (c[0]) {
    case 'g': {
        // An empty store answers "FL#".
        std::string list = "FL";
        bool first = true;
        for (const auto &f : m_files) {
            // The logger's store is a FAT volume: it lists its 8.3 names in upper case.
            std::string upper = f.first;
            for (char &ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            list += (first ? "" : "-") + upper;
            first = false;
        }
        reply(list + "#", out);
        break;
    }
    case 'r': {
        auto it = find(arg);
        std::string content = it == m_files.end() ? std::string() : it->second;
        char size[16];
        // Nine zero-padded digits: a 6000-byte file gives "000006000". An unknown name gives empty
        // content and "000000000".
        std::snprintf(size, sizeof size, "%09u", static_cast<unsigned>(content.size()));
        std::string sizeText = size;
        // exchange resets the fault as it reads it, so the fault hits this reply only.
        switch (sizeFault.exchange(SizeFault::None)) {
        case SizeFault::Zero: sizeText = "000000000"; content.clear(); break;
        case SizeFault::NotNumber: sizeText = "12x4?5678"; break;
        case SizeFault::None: break;
        }
        std::string r = "RF0" + sizeText + "&" + content + "#";
        // Drops the "#" plus cut content bytes from the end. "RF0000000003&abc#" with cut 2
        // becomes "RF0000000003&a". A cut longer than the reply leaves it empty.
        if (const int cut = cutShort.exchange(0); cut > 0)
            r.resize(r.size() > size_t(cut) + 1 ? r.size() - size_t(cut) - 1 : 0);
        reply(r, out);
        break;
    }
    case 'd':
        if (auto it = find(arg); it != m_files.end())
            m_files.erase(it);
        // Answered the same whether or not the name existed.
        reply("OK#", out);
        break;
    case 'f':
        // No reply: the following bytes go to the record collector in receive until the closing
        // "#".
        m_collecting = true;
        m_collectName = arg;
        m_collected.clear();
        break;
    case 'w':
        reply("WOK", out);
        break;
    case 'm':
        // Not answered; the transport polls takeModbusRequest to give the line back.
        m_modbus = true;
        break;
    default:
        break;
    }
}

void DataLoggerPeer::reply(std::string bytes, std::vector<Chunk> &out)
{
    if (noReply)
        return;
    const int parts = splitChunks;
    // Replies under two bytes are never split.
    if (parts <= 1 || bytes.size() < 2) {
        out.push_back({std::move(bytes), 0});
        return;
    }
    // The chunk size rounds up, so there may be fewer chunks than parts: 17 bytes in 3 parts give
    // 6, 6 and 5; 2 bytes in 5 parts give two chunks of 1.
    const size_t step = (bytes.size() + parts - 1) / parts;
    for (size_t at = 0; at < bytes.size(); at += step)
        out.push_back({bytes.substr(at, step), at == 0 ? 0 : chunkDelayMs.load()});
}
