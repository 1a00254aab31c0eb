/*
 * Maps a Modbus failure to a text of the language tables in section MBUS. keyOf turns an error
 * number into a table key, and both overloads fall back to the library's English text when no key
 * exists.
 */
#include "VKMbusErrorText.h"

#include "MbusMaster.h"
#include "VKFuncLang.h"

#include <modbus/modbus.h>

#include <cerrno>

namespace {

// Null for any number without an entry; the caller then returns the library text.
const char *keyOf(int code)
{
    switch (code) {
    case ETIMEDOUT: return "ErrTimeout";
    case EMBXILFUN: return "ErrIllegalFunction";
    case EMBXILADD: return "ErrIllegalAddress";
    case EMBXILVAL: return "ErrIllegalValue";
    case EMBXSFAIL: return "ErrSlaveFailure";
    case EMBXACK: return "ErrAcknowledge";
    case EMBXSBUSY: return "ErrSlaveBusy";
    case EMBXNACK: return "ErrNegativeAck";
    case EMBXMEMPAR: return "ErrMemoryParity";
    case EMBXGPATH: return "ErrGatewayPath";
    case EMBXGTAR: return "ErrGatewayTarget";
    case EMBBADCRC: return "ErrBadCrc";
    case EMBBADDATA: return "ErrBadData";
    case EMBBADEXC: return "ErrBadException";
    case EMBMDATA: return "ErrTooManyData";
    case EMBBADSLAVE: return "ErrBadSlave";
    case EBADF: return "ErrPortNotOpen";
    case EINVAL: return "ErrInvalidRequest";
    case MbusErrLineNotQuiet: return "ErrLineNotQuiet";
    case MbusErrLateReply: return "ErrLateReply";
    case MbusErrPortInUse: return "ErrPortInUse";
    default: return nullptr;
    }
}

} // namespace

QString VKMbusErrorText(int code, const QString &libraryText)
{
    const char *key = keyOf(code);
    return key ? LNG_Text(QStringLiteral("MBUS"), QString::fromLatin1(key), libraryText) : libraryText;
}

QString VKMbusErrorText(const MbusError &error)
{
    // An exception reply with code 0 has no library number. Its table text gets the exception code
    // through arg, and an empty table text falls back to error.text().
    if (error.code() == 0 && error.kind() == MbusError::ExceptionReply) {
        const QString t = LNG_Text(QStringLiteral("MBUS"), QStringLiteral("ErrExceptionCode"), QString());
        return t.isEmpty() ? error.text() : t.arg(error.exceptionCode());
    }
    return VKMbusErrorText(error.code(), error.text());
}
