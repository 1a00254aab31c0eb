#pragma once
// The simulator's own RTU framing and CRC, written apart from the master layer so that each checks
// the other.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtu {

// CRC-16/MODBUS (polynomial 0xA001 reflected, start 0xFFFF); sent low byte first.
uint16_t crc16(const uint8_t *data, size_t len);
void appendCrc(std::vector<uint8_t> &frame);
bool crcOk(const uint8_t *frame, size_t len);

// Length of the request frame at the start of buf: > 0 when the function code fixes it,
// 0 when more bytes are needed to tell, -1 when only a line silence can end it.
int requestLength(const uint8_t *buf, size_t len);

inline uint16_t be16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline void putBe16(std::vector<uint8_t> &v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x & 0xFF));
}

} // namespace rtu
