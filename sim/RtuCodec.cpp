/*
 * Computes and checks the CRC-16 that ends every RTU frame, and tells from a request's first bytes
 * how long it is, so the line reader can cut frames out of a byte stream.
 */
#include "RtuCodec.h"

namespace rtu {

uint16_t crc16(const uint8_t *data, size_t len)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool lsb = crc & 1;
            crc >>= 1;
            if (lsb)
                crc ^= 0xA001;
        }
    }
    return crc;
}

void appendCrc(std::vector<uint8_t> &frame)
{
    const uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

bool crcOk(const uint8_t *frame, size_t len)
{
    if (len < 4)
        return false;
    // The CRC covers all bytes but the last two, which hold it low byte first. A frame under 4
    // bytes (address, function, CRC) never passes.
    const uint16_t crc = crc16(frame, len - 2);
    return frame[len - 2] == (crc & 0xFF) && frame[len - 1] == (crc >> 8);
}

int requestLength(const uint8_t *buf, size_t len)
{
    if (len < 2)
        return 0;
    switch (buf[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8;
    case 15: case 16:
        if (len < 7)
            return 0;
        // Seven header bytes, then the byte count at buf[6] worth of data, then 2 CRC bytes; e.g.
        // writing 2 registers gives a count of 4 and a frame of 13.
        return 9 + buf[6];
    default:
        return -1;   // diagnostics (8) and unknown codes carry any number of bytes
    }
}

} // namespace rtu
