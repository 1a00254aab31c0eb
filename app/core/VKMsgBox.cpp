#include "VKMsgBox.h"
#include <QDebug>

const QColor VKclInfo(0x00, 0x00, 0x80);
const QColor VKclAlarm(0xFF, 0x00, 0x00);
TVKMsg *VKMsg = nullptr;

namespace {
// A function-local static exists from its first use, whatever order the static objects of other
// files start in.
TVKMsg::Responder &theResponder()
{
    static TVKMsg::Responder r;
    return r;
}
}

void TVKMsg::setResponder(Responder r) { theResponder() = std::move(r); }
const TVKMsg::Responder &TVKMsg::responder() { return theResponder(); }

int TVKMsg::VKShow(const QString &text, const QColor &colour, int kind)
{
    return VKShow(text, colour, true, kind);
}

int TVKMsg::VKShow(const QString &text, const QColor &colour, bool modal, int kind)
{
    // Without a responder an OK box answers OK and a Yes/No box answers No, so an unanswered
    // question counts as declined.
    int res = kind == VKbtOk ? VKResOk : VKResNo;
    if (const auto &r = responder())
        res = r({text, colour, kind, modal});
    else
        qWarning().noquote() << "message:" << text;
    VKResult = res;
    // A non-modal call returns 0 even when a responder answered; the answer is still kept for
    // VKGetRes.
    return modal ? res : 0;
}

int VKShowMsg(const QString &text, const QColor &colour, int kind)
{
    if (VKMsg)
        return VKMsg->VKShow(text, colour, kind);
    // Used while VKMsg is null, so a message still reaches the responder or the log.
    static TVKMsg fallback;
    return fallback.VKShow(text, colour, kind);
}
