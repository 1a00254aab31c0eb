#pragma once
// Behaviour of the raw function sender: any function code with up to 20 hand-typed data bytes to a
// slave, the raw answer shown as hexadecimal bytes. Works on the port object's master, bypassing
// the instrument table. Errors of the line or the unit are shown in the red message box; none
// leaves this class.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TVKSerPortMBus;

class VKCallFunction
{
public:
    static constexpr int MaxTxBytes = 20;
    static constexpr int MaxRxBytes = 247;
    static const QString ByteRangeMessage;   // "Val >= 0 and <= 255"

    explicit VKCallFunction(TVKSerPortMBus *port = nullptr);
    void SetPort(TVKSerPortMBus *port) { m_port = port; }
    TVKSerPortMBus *Port() const;   // the given port, else PortaSeriale

    int Id = 1;          // 1..247
    int Func = 1;        // 1..247
    int NumTx = 1;       // 1..20 data bytes sent
    int NumRx = 1;       // 1..247 response bytes expected
    std::array<QString, MaxTxBytes> D;   // texts of the data edits: decimal, or hex after "$"

    // Value of a data text: decimal digits, or "$" and hexadecimal digits. nullopt when the text is
    // not such a number (empty, stray characters, "$" alone).
    static std::optional<int> ParseByte(const QString &text);
    // Leaving data edit i: a value in 0..255 is kept; anything else (out of range or not a number)
    // sets the text to "0" and shows ByteRangeMessage. Returns true when the text was kept.
    bool CheckByte(int i);

    // The request: BuffTX from the first NumTx data texts (0 for a text that is no number) and its
    // text, slave and function then the bytes ("01 03  00 79 00 01").
    QString Rebuild();
    const std::vector<uint8_t> &BuffTX() const { return m_tx; }
    QString TxtToSend() const { return m_txt; }

    // FUNC 3 / 6 / 8: function, 4 data bytes, 3 or 4 response bytes; then Rebuild.
    void Macro(int function);

    // "Connectd": the unit search with the wait box; "Found" or "Not Found" in the message box.
    bool Connectd();

    // Data bytes of the reply to the request as it stands: the standard codes' own length (read,
    // write, diagnostics echo), else the response-byte count.
    int ReplyDataBytes() const;
    // SEND: the line for the memo (the data bytes after the function code, each " %02X"; empty
    // when the reply has none), or nullopt when the send failed (the error was shown).
    std::optional<QString> Send();
    int NumRxData() const { return m_numRxData; }

private:
    TVKSerPortMBus *m_port;
    std::vector<uint8_t> m_tx;
    std::vector<uint8_t> m_rx;   // BuffRX: sized to the response-byte count before each send
    QString m_txt;
    int m_numRxData = 0;
};
