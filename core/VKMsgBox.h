#pragma once
// Message box of the program: an HTML text with Yes/No or OK. Tests (and any caller that must not
// block) install a responder that answers instead of the user.
#include <QColor>
#include <QList>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QFrame;
class QScreen;
class QScrollArea;

constexpr int VKbtYesNo = 0;
constexpr int VKbtOk = 1;
constexpr int VKResYes = 1;
constexpr int VKResNo = 0;
constexpr int VKResOk = 2;
constexpr int VKbtYesNoCancel = 2;   // a question that can also be called off
constexpr int VKResCancel = 3;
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

// Borderless box on top of everything: the colour paints a frame around a panel with the text and
// the buttons. The box grows to its text (each line whole, as long as the screen is wide enough)
// up to the screen's available area; a text larger than that scrolls, so every line of it can be
// read. The result is reset before every showing, so a box closed without a button (Esc,
// closed by the window system) answers No for Yes/No and OK for OK, never an older answer.
// Only the user answers a box: a message raised while one waits for its answer never takes its
// place (a modal one is asked in a box of its own, a non-modal one is shown once the open box is
// answered); a notice that is up gives way to a later notice only.
class TVKMsg : public QDialog
{
    Q_OBJECT
public:
    explicit TVKMsg(QWidget *parent = nullptr);
    ~TVKMsg() override;
    // Modal: returns once the box is closed, with the button pressed (VKResYes/VKResNo/VKResOk),
    // which VKGetRes() gives too.
    virtual int VKShow(const QString &text, const QColor &colour, int kind);
    // modal=false shows the box on top without waiting and returns 0; VKGetRes() gives the button
    // once one is pressed.
    virtual int VKShow(const QString &text, const QColor &colour, bool modal, int kind);
    int VKGetRes() const { return VKResult; }
    // Takes a notice (a box shown without waiting) off the screen; a box waiting for its answer
    // stays.
    void VKCloseNotice();

    // Replaces the user: called for every message; returns the button (VKResYes/VKResNo/VKResOk).
    using Responder = std::function<int(const VKMsgShown &)>;
    static void setResponder(Responder r);
    static const Responder &responder();

    QLabel *txt = nullptr;
    QPushButton *BtnYes = nullptr;
    QPushButton *BtnNo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    QFrame *panel = nullptr;
    QScrollArea *scroll = nullptr;   // holds txt
    QString shownText() const { return m_text; }   // the markup last shown
    QColor shownColour() const { return m_colour; }

protected:
    void showEvent(QShowEvent *e) override;
    int VKResult = VKResNo;

private:
    void prepare(const QString &text, const QColor &colour, int kind);
    void fitToText(const QScreen *screen);
    int askInOwnBox(const QString &text, const QColor &colour, int kind);
    QString m_text;
    QColor m_colour;
    bool m_asking = false;             // shown modally, its answer not given yet
    QList<VKMsgShown> m_waiting;       // notices raised meanwhile, shown once it is answered
    QList<VKMsgShown> m_afterAnswer;   // of those, the ones still to show, one after the other
    void showNextNotice();
};

// Shows a message through VKMsg, or through the responder when no box exists (tests, tools).
// Returns the button pressed (for a box shown modally). While messages are held (start-up), an
// OK message is queued instead and answers OK; a question is still asked at once. A Yes/No/Cancel
// box closed without a button answers Cancel.
int VKShowMsg(const QString &text, const QColor &colour, int kind);
// The same for a text that holds no markup (a table's plain text, a file's name, a unit's reply, a
// system's reason): it is shown as written, each '<' and '&' a character, each line break kept.
int VKShowPlainMsg(const QString &plain, const QColor &colour, int kind);

// Start-up: what goes wrong before the main window is up (a missing table, a second copy) is
// held and shown, in order, once the window is up, so none is lost or only printed.
void VKHoldMessages(bool hold);
QList<VKMsgShown> VKHeldMessages();
// Shows the held messages one after the other and forgets them.
void VKShowHeldMessages();
void VKDropHeldMessages();
