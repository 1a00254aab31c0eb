#pragma once
// A Modbus failure in the words of the program's language tables (section "MBUS"), chosen by the
// library's error number: the library words its failures in English only.
#include <QString>

class MbusError;

// The text for an error number (errno values such as ETIMEDOUT, the library's EMBX.../EMB...
// numbers, the master's own MbusErr... numbers); libraryText when the number has no text of ours
// or the tables lack it.
QString VKMbusErrorText(int code, const QString &libraryText);
// The same for a failure as the master reports it; an exception code the library has no number
// for is named with its code.
QString VKMbusErrorText(const MbusError &error);
