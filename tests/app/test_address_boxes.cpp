// Every box of a unit's slave address refuses what is not an address 1..247, on every family's
// TEST page and in the dialogs that choose a unit, whatever reads it: the button that uses it (ON
// LINE, Send), Enter, or the user moving on to another control. The boxes are found by walking the
// windows' widgets, by what their names or their labels say, so a box added later is held to the
// same rule. The user types as a user does (a click into the box, the keys); a refused text says
// so in one box, sends nothing and leaves the address in use as it was.
#include "LiveRig.h"

#include "FormCallFunction.h"
#include "FormOption.h"
#include "ITestPage.h"
#include "TVKTestPageForm.h"
#include "VKLinkView.h"
#include "test_family_pages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What a user would read as the box of an address: its name, or the label that names it.
bool saysAddress(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("indirizzo|address|adresse|\\baddr|slaveadd|^\\s*id\\s*:?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(s).hasMatch();
}

// The label beside w in its layout (the one before it), or the label whose buddy it is.
QString labelOf(QWidget *w)
{
    QWidget *top = w->window();
    for (QLabel *l : top->findChildren<QLabel *>())
        if (l->buddy() == w)
            return l->text();
    QWidget *parent = w->parentWidget();
    if (!parent || !parent->layout())
        return {};
    std::function<QString(QLayout *)> before = [&](QLayout *lay) -> QString {
        for (int i = 0; i < lay->count(); ++i) {
            QLayoutItem *it = lay->itemAt(i);
            if (it->widget() == w) {
                for (int k = i - 1; k >= 0; --k)
                    if (auto *l = qobject_cast<QLabel *>(lay->itemAt(k)->widget()))
                        return l->text();
                return {};
            }
            if (it->layout()) {
                const QString t = before(it->layout());
                if (!t.isNull())
                    return t;
            }
        }
        return QString();
    };
    return before(parent->layout());
}

// Profibus stations have addresses of their own, not Modbus slave addresses.
bool profibus(const QWidget *w) { return w->objectName().contains(QLatin1String("Profibus"), Qt::CaseInsensitive); }

// The boxes of a unit's address that a user can type into now, in window w.
std::vector<QAbstractSpinBox *> addressBoxes(QWidget *w)
{
    std::vector<QAbstractSpinBox *> out;
    for (QAbstractSpinBox *b : w->findChildren<QAbstractSpinBox *>())
        if (b->isVisible() && b->isEnabled() && !b->isReadOnly() && !profibus(b)
            && (saysAddress(b->objectName()) || saysAddress(labelOf(b))))
            out.push_back(b);
    return out;
}

QString refusal(const QString &typed)
{
    return QStringLiteral("Not an address:&nbsp;<B>%1</B><br>The address must be from 1 to 247").arg(typed);
}

enum class Read { Button, Enter, MoveOn };

const char *readName(Read r)
{
    switch (r) {
    case Read::Button: return "button";
    case Read::Enter: return "Enter";
    case Read::MoveOn: return "moving on";
    }
    return "";
}

// Types text into box as a user does: a click into it, all selected, the keys.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    auto *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    ASSERT_EQ(edit->text(), text) << "the box does not show what was typed";
}

// The user moves on from box to another control of its window with the Tab key, never to the
// button that reads the box itself.
void moveOn(QAbstractSpinBox *box, QWidget *reader)
{
    QTest::keyClick(box, Qt::Key_Tab);
    if (QApplication::focusWidget() == reader) {
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_Backtab);
    }
    ASSERT_FALSE(box->hasFocus());
}

const char *const kNotAddresses[] = {"0", "", "abc", "248"};

class AddressBoxes : public ::testing::TestWithParam<FamilyPage>
{
};

} // namespace

TEST_P(AddressBoxes, EveryAddressBoxOfThePageRefusesWhatIsNotAnAddress)
{
    const FamilyPage &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<QWidget> form(c.make());
    form->resize(1280, 800);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *page = dynamic_cast<TVKTestPageForm *>(form.get());
    ASSERT_NE(page, nullptr);
    TVKStrumMBus *strum = rig.strum();
    ASSERT_EQ(strum->ID, 1);

    const std::vector<QAbstractSpinBox *> boxes = addressBoxes(form.get());
    ASSERT_FALSE(boxes.empty()) << "the page has no box of the unit's address";
    for (QAbstractSpinBox *box : boxes) {
        for (const char *typed : kNotAddresses)
            for (Read way : {Read::Button, Read::Enter, Read::MoveOn}) {
                SCOPED_TRACE(box->objectName().toStdString() + ", \"" + typed + "\", " + readName(way));
                rig.messages.clear();
                const size_t mark = rig.traceMark();
                typeInto(box, QString::fromLatin1(typed));
                switch (way) {
                case Read::Button:
                    // The search, had it started, would have run inside the click.
                    QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
                    EXPECT_FALSE(page->OnLine);
                    EXPECT_EQ(rig.traceMark(), mark) << "a request went out";
                    EXPECT_FALSE(page->GBOnLine->isChecked());
                    break;
                case Read::Enter:
                    QTest::keyClick(box, Qt::Key_Return);
                    break;
                case Read::MoveOn:
                    moveOn(box, page->GBOnLine);
                    break;
                }
                ASSERT_EQ(rig.messageTexts(), QStringList{refusal(QString::fromLatin1(typed))});
                EXPECT_EQ(strum->ID, 1);
                // The edit has ended: the box shows the address in use.
                EXPECT_EQ(box->text(), QStringLiteral("1"));
            }
    }

    // What the box shows once it is an address is the unit the page talks to.
    rig.sim.model.address = 2;
    rig.messages.clear();
    QAbstractSpinBox *unitBox = boxes.front();
    typeInto(unitBox, QStringLiteral("2"));
    const size_t mark = rig.traceMark();
    QTest::mouseClick(page->GBOnLine, Qt::LeftButton);
    ASSERT_TRUE(page->OnLine) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    const std::vector<SimRequest> t = rig.trace();
    for (size_t i = mark; i < t.size(); ++i)
        EXPECT_EQ(t[i].slave, 2) << "request " << i;

    // On line, a text that is no address changes nothing: polled at 2 before and after.
    rig.messages.clear();
    typeInto(unitBox, QStringLiteral("0"));
    QTest::keyClick(unitBox, Qt::Key_Return);
    EXPECT_EQ(rig.messageTexts(), QStringList{refusal(QStringLiteral("0"))});
    EXPECT_TRUE(page->OnLine);
    const size_t after = rig.traceMark();
    ASSERT_TRUE(rig.waitPolled(after));
    const std::vector<SimRequest> later = rig.trace();
    for (size_t i = after; i < later.size(); ++i)
        EXPECT_EQ(later[i].slave, 2) << "request " << i;
    page->GoOffLine();
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(Pages, AddressBoxes, ::testing::ValuesIn(kFamilyPages),
                         [](const ::testing::TestParamInfo<FamilyPage> &i) { return std::string(i.param.model); });

// The dialogs that choose the unit they talk to outside the TEST pages: the options' addresses of
// the VK pages and the raw function sender. Each box found in them refuses what is not an address
// on every way it is read, and keeps the address in force.
TEST(AddressBoxDialogs, EveryAddressBoxOfTheDialogsRefusesWhatIsNotAnAddress)
{
    LiveRig rig("TALIXC");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    struct Dialog {
        std::unique_ptr<QWidget> window;
        QPushButton *reader;                    // the button that reads the box itself, if any
        std::function<int(QAbstractSpinBox *)> inForce;   // the address in force behind the box
        std::function<void()> ready = [] {};               // what the user does first, once it shows
    };
    std::vector<Dialog> dialogs;
    // The raw sender's request would go out on the open port.
    rig.port.Connect();
    ASSERT_TRUE(rig.port.Connected);
    OPT_WriteInteger(QStringLiteral("INSTRUM"), QStringLiteral("47_Enab"), 1);
    OPT_WriteInteger(QStringLiteral("INSTRUM"), QStringLiteral("64_Enab"), 1);
    {
        auto *options = new TFormOption;
        VKOptionsHost host;
        host.StopPolling = [](VKOptionsHost::PortStop) {};
        host.ExpertMode = [] { return true; };   // the page of the VK pages' addresses is shown
        host.ActiveLanguage = [] { return 2; };
        host.ActiveModel = [] { return QStringLiteral("TALIXC"); };
        host.ShowTabs = [] {};
        host.SetStatusBarVisible = [](bool) {};
        options->SetHost(host);
        options->VKShowPage(options->OPDefAddress);
        dialogs.push_back({std::unique_ptr<QWidget>(options), nullptr, [options](QAbstractSpinBox *b) {
                               return b == static_cast<QAbstractSpinBox *>(options->txtVK47Address)
                                          ? options->Model.Current().VK47Add
                                                                   : options->Model.Current().VK64Add;
                           }});
    }
    {
        auto *sender = new TFormCallFunction;
        dialogs.push_back({std::unique_ptr<QWidget>(sender), sender->btnSend,
                           [sender](QAbstractSpinBox *) { return sender->Logic.Id; }, [sender] {
                               QTest::mouseClick(sender->BtnConnectd, Qt::LeftButton);
                               ASSERT_TRUE(sender->btnSend->isEnabled());
                           }});
    }
    for (Dialog &d : dialogs) {
        SCOPED_TRACE(d.window->objectName().toStdString());
        d.window->show();
        d.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.window.get()));
        d.ready();
        const std::vector<QAbstractSpinBox *> boxes = addressBoxes(d.window.get());
        ASSERT_FALSE(boxes.empty());
        for (QAbstractSpinBox *box : boxes) {
            const int before = d.inForce(box);
            const QString shown = box->text();
            for (const char *typed : kNotAddresses)
                for (Read way : {Read::Button, Read::Enter, Read::MoveOn}) {
                    if (way == Read::Button && !d.reader)
                        continue;
                    SCOPED_TRACE(box->objectName().toStdString() + ", \"" + typed + "\", " + readName(way));
                    rig.messages.clear();
                    const size_t mark = rig.traceMark();
                    typeInto(box, QString::fromLatin1(typed));
                    if (way == Read::Button)
                        QTest::mouseClick(d.reader, Qt::LeftButton);
                    else if (way == Read::Enter)
                        QTest::keyClick(box, Qt::Key_Return);
                    else
                        moveOn(box, d.reader);
                    ASSERT_EQ(rig.messageTexts(), QStringList{refusal(QString::fromLatin1(typed))});
                    EXPECT_EQ(rig.traceMark(), mark) << "a request went out";
                    EXPECT_EQ(d.inForce(box), before);
                    EXPECT_EQ(box->text(), shown);
                }
        }
    }
}
