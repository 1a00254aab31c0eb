#pragma once
// The one guard of the set point on the pages of the TALIX C family (TALIX C, TaleX, TaleX 1x3,
// TALIX S): while the unit takes its set points from the fieldbus and writing from the serial line
// is not enabled (register 5 bit 1 set, register 2 bit 0 clear), no writer of a set point writes,
// whichever control or page it is; each says so with the page's one message ("WriteFromBus" of
// the model's section).
#include <QString>
#include <cstdint>

// The fieldbus owns the set points: register 5 (fieldbus modules) and 2 (serial write enable).
bool VKTalixCFieldbusOwnsSetPoint(uint16_t r5, uint16_t r2);
// Whether register reg holds a set point on the pages of model: 15 on every model of the family,
// and the TaleX 1x3's channels 2 and 3 (68, 69). False for any other family.
bool VKTalixCIsSetPointRegister(const QString &model, int reg);
// The guard as the pages ask it: true, after the message, when the fieldbus owns the set points.
bool VKTalixCRefuseSetPointWrite(uint16_t r5, uint16_t r2, const QString &tabName);
