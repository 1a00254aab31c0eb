#pragma once
// Message box of the program: an HTML text with Yes/No or OK. Tests (and any caller that must not
// block) install a responder that answers instead of the user.
#include <QColor>
#include <QString>
#include <functional>

constexpr int VKbtYesNo = 0;
constexpr int VKbtOk = 1;
constexpr int VKResYes = 1;
constexpr int VKResNo = 0;
constexpr int VKResOk = 2;
extern const QColor VKclInfo;   // navy
extern const QColor VKclAlarm;  // red

class TVKMsg;
extern TVKMsg *VKMsg;

// One shown message, as a responder or a test sees it.
struct VKMsgShown {
    QString text;
    QColor colour;
    int kind;
    bool modal;
};

class TVKMsg
{
public:
    virtual ~TVKMsg() = default;
    // Modal: returns once a button is pressed; the button is then VKGetRes().
    virtual int VKShow(const QString &text, const QColor &colour, int kind);
    // modal=false shows the box on top without waiting and returns 0.
    virtual int VKShow(const QString &text, const QColor &colour, bool modal, int kind);
    int VKGetRes() const { return VKResult; }

    // Replaces the user: called for every message; returns the button (VKResYes/VKResNo/VKResOk).
    using Responder = std::function<int(const VKMsgShown &)>;
    static void setResponder(Responder r);
    static const Responder &responder();

protected:
    int VKResult = VKResNo;
};

// Shows a message through VKMsg, or through the responder when no box exists (tests, tools).
int VKShowMsg(const QString &text, const QColor &colour, int kind);
