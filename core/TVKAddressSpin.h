#pragma once
// The one rule of a unit's Modbus slave address set by the user, and the box that holds one, on
// every page and dialog: the TEST pages, the send and read dialogs, the options, the raw function
// sender. Whatever reads the box (a button that uses the address, Enter, a move to another control
// of its window), a text that is not an address 1..247 (0 is the broadcast, above 247 is reserved;
// empty, letters) is refused with the one message, and the address in use stays.
//
// Text that is no address stays in the box when the focus leaves it other than by a commit, so
// the click that takes the focus finds it there and refuses it: a spin box would otherwise put its
// last good value back first, and use the unit at an address the user never meant.
#include <QSpinBox>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace VKSlaveAddress {
inline constexpr int Min = 1;
inline constexpr int Max = 247;
// The address a text gives: a whole number 1..247, nothing else.
std::optional<int> Parse(const QString &text);
// The refusal of a text that is no address, naming it (alarm box, OK).
void Refuse(const QString &text);
} // namespace VKSlaveAddress

class TVKAddressSpin : public QSpinBox
{
    Q_OBJECT
public:
    explicit TVKAddressSpin(QWidget *parent = nullptr);

    // Reads the box as a button that uses the address does: the address its text gives, taken
    // (addressCommitted); or nothing, with the refusal said, and the address in use shown again
    // where the box knows it.
    std::optional<int> Take();
    // The address in use, which the box shows again once a refused edit ends (a live page's
    // fields show the unit's value then). Without it the refused text stays for the user to mend.
    void SetAddressInUse(std::function<int()> inUse);
    // A move to another control of its window reads the box (on a live page: as it commits
    // typed text in every field there); a move to one of readers leaves the text to it (the
    // on-line button, which reads the box itself).
    void CommitOnLeave(std::initializer_list<QWidget *> readers);
    // Shows an address from code: no signal, and nothing typed is pending any more.
    void setValueQuiet(int v);
    // Text typed since the box was last read or set.
    bool editPending() const { return m_pending; }

    void stepBy(int steps) override;
    // Any text may be typed: one that is no address is refused when the box is read, with the
    // message, never cut short or dropped keystroke by keystroke without a word ("248" does not
    // become 24).
    QValidator::State validate(QString &input, int &pos) const override;

signals:
    void addressCommitted(int address);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    std::function<int()> m_inUse;
    bool m_commitOnLeave = false;
    std::vector<QWidget *> m_readers;
    bool m_pending = false;
};
