#pragma once
// The data logger of a TALIX C-family unit as it answers on its serial line in file mode (entered
// over Modbus by setting bit 1 of register 141): a small ASCII command protocol, commands ended by
// CR, with the log files and the logger's configuration file held in memory.
//
//   g            -> "FL" names (upper case, as the unit's FAT volume lists them) joined by "-" "#"
//   r<name>      -> "RF" "0" size in 9 digits "&" the file's bytes "#"  (unknown name: size 0)
//   d<name>      -> the file is deleted, "OK#"
//   f<name>      -> 13-byte records follow, the last followed by "#"; stored with that "#"
//   w            -> "WOK"
//   m            -> back to Modbus
//
// Bytes in, replies out: the transport (PtyUnit) feeds it what it reads in file mode and puts the
// reply chunks on the line. Thread-safe.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class DataLoggerPeer
{
public:
    static constexpr int Baud = 256000;
    static constexpr const char *ConfigName = "INIT000.ini";

    DataLoggerPeer();

    struct Chunk {
        std::string bytes;
        int delayMs = 0;   // pause before this chunk
    };
    // Feeds received bytes; appends the replies due.
    void receive(const uint8_t *p, size_t n, std::vector<Chunk> &out);
    // A command "m" was received since the last call (cleared by the call).
    bool takeModbusRequest();
    // Forgets a half-received command (a new file-mode session starts clean).
    void resetInput();

    // ---- files ----
    void setFile(const std::string &name, const std::string &content);
    bool hasFile(const std::string &name) const;
    std::string file(const std::string &name) const;
    // Two demo logs and a configuration of three records.
    void loadDemo();
    // A log file of about size bytes in the layout of the demo logs.
    static std::string makeLog(int periodS, size_t size);
    // One configuration record: parameter, maximum, decimals, 8-character name.
    static std::string record(int par, uint16_t maxVal, int dp, const std::string &name);

    // ---- knobs ----
    std::atomic<int> splitChunks{0};      // replies cut into this many chunks (0/1: whole)
    std::atomic<int> chunkDelayMs{0};     // pause before each chunk after the first
    std::atomic<bool> noReply{false};     // commands are taken but never answered
    enum class SizeFault { None, Zero, NotNumber };
    std::atomic<SizeFault> sizeFault{SizeFault::None};   // for the next file reply only
    std::atomic<int> cutShort{0};         // next file reply loses this many content bytes and its "#"
    std::atomic<int> silenceReturnMs{20000};   // without a command for this long: back to Modbus

    // ---- what it heard ----
    struct Command {
        std::chrono::steady_clock::time_point time;
        std::string text;   // the command without CR; for records "<record n>"
    };
    std::vector<Command> commands() const;
    void clearCommands();
    // Bytes of the configuration write collected so far (the records) and their arrival times.
    struct RecordWrite {
        std::chrono::steady_clock::time_point time;
        std::string bytes;
    };
    std::vector<RecordWrite> recordWrites() const;

private:
    void command(const std::string &c, std::vector<Chunk> &out);
    void reply(std::string bytes, std::vector<Chunk> &out);
    void note(const std::string &text);
    // Names are found without regard to case, as on the unit's FAT volume.
    std::map<std::string, std::string>::iterator find(const std::string &name);

    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::string m_line;
    bool m_collecting = false;     // records of an "f" follow
    std::string m_collectName;
    std::string m_collected;
    bool m_modbus = false;
    std::vector<Command> m_commands;
    std::vector<RecordWrite> m_writes;
};
