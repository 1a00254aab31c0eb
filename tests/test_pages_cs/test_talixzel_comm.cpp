// The communication pop-up of the C-family TEST page: the Modbus TCP address links, the address a
// click opens, the host-name button, the lists on their first opening, and the service page that
// "Fast Tune" opens.
#include "TestPageRig.h"

#include "TFormTalixZelTune.h"
#include "VKOpenUrl.h"
#include "VKTalixCLinks.h"
#include "VKNameBinderWidgets.h"
#include "VKToolOpeners.h"
#include "VKWheelPolicy.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include "WaitUntil.h"

namespace {

// Records what would have opened.
struct UrlRecorder {
    UrlRecorder()
    {
        VKSetUrlOpener([this](const QUrl &u) {
            opened << u.toString();
            return true;
        });
    }
    ~UrlRecorder() { VKSetUrlOpener(nullptr); }
    QStringList opened;
};

} // namespace

TEST(TalixZelComm, OctetsDecideWhetherTheLinkOpens)
{
    struct Case {
        const char *a, *b, *c, *d;
        const char *url;   // "" for none
    } cases[] = {
        {"192", "168", "0", "100", "http://192.168.0.100"},
        {"0", "0", "0", "0", "http://0.0.0.0"},
        {"255", "255", "255", "255", "http://255.255.255.255"},
        {"256", "1", "1", "1", ""},
        {"1", "2", "3", "65535", ""},
        {"1", "a", "3", "4", ""},
        {"1", "2", "", "4", ""},
        {"1", "2", "3", "-4", ""},
        {"1", "2", "3", "4/x", ""},
        {"1.5", "2", "3", "4", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VKHttpUrlForOctets(c.a, c.b, c.c, c.d).toString().toStdString(), c.url)
            << c.a << "." << c.b << "." << c.c << "." << c.d;
}

TEST(TalixZelComm, AddressLinesComeFromTheUnitAndAClickOpensTheIp)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    UrlRecorder urls;
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    const uint16_t addr[] = {1, 2, 3, 4, 255, 255, 0, 0, 1, 2, 3, 254};
    for (int i = 0; i < 12; ++i)
        rig.sim.model.setReg(71 + i, addr[i]);
    ASSERT_TRUE(rig.waitFor([&] { return rig.recipe()->Par(82)->BinVal() == 254; }));
    rig.page->OPCommTabClick(1);
    struct Line {
        QLabel *label;
        const char *caption, *shown;
    } lines[] = {{rig.page->txtModbusTCP_IP, "IP", "1.2.3.4"},
                 {rig.page->txtModbusTCP_SM, "S/N Mask", "255.255.0.0"},
                 {rig.page->txtModbusTCP_GTW, "Gateway", "1.2.3.254"}};
    for (const Line &l : lines) {
        const QString html = l.label->text();
        EXPECT_TRUE(html.startsWith(l.caption)) << html.toStdString();
        EXPECT_TRUE(html.contains("href=\"1.2.3.4\"", Qt::CaseInsensitive)) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("> %1</A>").arg(l.shown), Qt::CaseInsensitive)) << html.toStdString();
        // A click on the link opens the module's address.
        emit l.label->linkActivated(QStringLiteral("1.2.3.4"));
    }
    emit rig.page->HTMLabel3->linkActivated(QStringLiteral("module"));
    EXPECT_EQ(urls.opened, QStringList(4, QStringLiteral("http://1.2.3.4")));

    // Another tab builds nothing; an address the unit holds out of range opens nothing.
    rig.sim.model.setReg(74, 256);
    ASSERT_TRUE(rig.waitFor([&] { return rig.recipe()->Par(74)->BinVal() == 256; }));
    rig.page->OPCommTabClick(0);
    EXPECT_TRUE(rig.page->txtModbusTCP_IP->text().contains("1.2.3.4\""));
    rig.page->txtModbusTCPClick();
    EXPECT_EQ(urls.opened.size(), 4);
}

TEST(TalixZelComm, HostNameButtonSendsTheCutText)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    QLineEdit *host = rig.page->txtHostName;
    host->setFocus();
    host->selectAll();
    QTest::keyClicks(host, "abcdefghijklmnopq");
    EXPECT_EQ(host->text(), "abcdefghijklmno");
    rig.page->txtHostNameBtn->click();
    // "ab" "cd" ... "mn" "o\0": high byte first, padded with 0.
    const uint16_t expected[8] = {0x6162, 0x6364, 0x6566, 0x6768, 0x696A, 0x6B6C, 0x6D6E, 0x6F00};
    EXPECT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(90) == 0x6F00; }));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(rig.sim.model.reg(83 + k), expected[k]) << k;

    // Off line the pop-up's contents are greyed with the page's: the button sends nothing.
    rig.clickOnLine();
    rig.messages.clear();
    const size_t before = rig.sim.requests();
    EXPECT_FALSE(rig.page->txtHostNameBtn->isEnabledTo(rig.page->SPSerialCom));
    rig.page->txtHostNameBtn->click();
    EXPECT_EQ(rig.sim.requests(), before);
}

// The unit holds a host name one byte a character, printable ASCII: a name with characters it
// cannot hold is refused whole, by Enter and by the button alike, with one message naming them,
// and nothing is written. Once an edit ends, refused or written, the box shows what the unit holds,
// in the pop-up still open: Enter in the box is the box's, not the pop-up's Close.
TEST(TalixZelComm, AHostNameTheUnitCannotHoldIsRefusedAndTheBoxShowsTheUnits)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // "unit1" in registers 83..90.
    const uint16_t unit1[8] = {0x756E, 0x6974, 0x3100, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k)
        rig.sim.model.setReg(83 + k, unit1[k]);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    QLineEdit *host = rig.page->txtHostName;
    QTest::mouseClick(rig.page->TBSerialCom, Qt::LeftButton);
    rig.page->OPCommTabClick(2);
    rig.page->OPComm->setCurrentIndex(2);
    ASSERT_TRUE(rig.waitFor([&] { return host->isVisible() && host->text() == "unit1"; })) << host->text().toStdString();
    const auto hostWrites = [&](size_t mark) {
        int n = 0;
        const std::vector<SimRequest> t = rig.trace();
        for (size_t i = mark; i < t.size(); ++i)
            if ((t[i].function == 6 || t[i].function == 16) && t[i].address + int(t[i].values.size()) > 83 && t[i].address <= 90)
                ++n;
        return n;
    };

    struct Way {
        const char *name;
        std::function<void()> commit;
    };
    const Way ways[] = {{"Enter", [&] { QTest::keyClick(host, Qt::Key_Return); }},
                        {"the button", [&] { QTest::mouseClick(rig.page->txtHostNameBtn, Qt::LeftButton); }}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QTest::mouseClick(host, Qt::LeftButton);
        host->selectAll();
        // Typed key by key, as a keyboard with these keys gives them.
        for (const QChar ch : QStringLiteral("ab\u20ACc\u00FC"))
            QTest::sendKeyEvent(QTest::Click, host, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        ASSERT_EQ(host->text(), QStringLiteral("ab\u20ACc\u00FC"));
        rig.messages.clear();
        const size_t mark = rig.traceMark();
        way.commit();
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_EQ(hostWrites(mark), 0);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(rig.sim.model.reg(83 + k), unit1[k]) << k;
        ASSERT_EQ(rig.messages.size(), 1u);
        const QString said = rig.messages[0].text;
        EXPECT_TRUE(said.contains(QStringLiteral("\u20AC")) && said.contains(QStringLiteral("\u00FC"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("ab"))) << "names only what the unit cannot hold";
        EXPECT_EQ(host->text(), "unit1");
        EXPECT_TRUE(host->isVisible()) << "the pop-up stays open for the name to be typed again";
    }

    // A name it can hold goes, and the box shows it once the unit holds it.
    QTest::mouseClick(host, Qt::LeftButton);
    host->selectAll();
    QTest::keyClicks(host, "ab-c 9");
    rig.messages.clear();
    QTest::keyClick(host, Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return rig.sim.model.reg(85) == 0x2039; }));
    EXPECT_EQ(rig.sim.model.reg(83), 0x6162);
    EXPECT_EQ(rig.sim.model.reg(84), 0x2D63);
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(host->isVisible()) << "Enter sends the name; it does not close the pop-up";
    EXPECT_TRUE(rig.waitFor([&] { return host->text() == "ab-c 9" && !VKWheelPolicy::Editing(host); }));
    // The unit changes its name behind the page: the box, its edit ended, follows.
    rig.sim.model.setReg(83, 0x7A62);
    EXPECT_TRUE(rig.waitFor([&] { return host->text() == "zb-c 9"; })) << host->text().toStdString();
}

TEST(TalixZelComm, FastTuneRaisesOneServicePageThatCloseReleases)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    VKSetToolOpener(TVKTool::Tune, &VKOpenTalixZelTune);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    VKFormSecurity().BuiltInLevels().SetSecurityActualLevel(1);
    rig.page->TBFastTuneClick();
    TFormTalixZelTune *first = FormTalixZelTune;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->lblTitle->text(), "TALIX C Tune");
    // Level 1 opens on the first input's page.
    EXPECT_EQ(first->OPOptions->currentIndex(), TunePageInput1);
    rig.page->TBFastTuneClick();
    EXPECT_EQ(FormTalixZelTune, first);
    int pages = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        pages += qobject_cast<TFormTalixZelTune *>(w) != nullptr;
    EXPECT_EQ(pages, 1);
    QPointer<TFormTalixZelTune> guard(first);
    first->btnOK->click();
    EXPECT_EQ(FormTalixZelTune, nullptr);
    EXPECT_TRUE(rig.waitFor([&] { return guard.isNull(); }, 1000)) << "released when closed";
    // The next opening builds it afresh.
    rig.page->TBFastTuneClick();
    EXPECT_TRUE(FormTalixZelTune);
    delete FormTalixZelTune;
    VKSetToolOpener(TVKTool::Tune, nullptr);
}

// The pop-up opened for the first time on line: each list there holds the unit's item as its
// current item, so a click opens it on what it shows and Enter writes nothing. COM1 at 19200
// (register 30 = 1) is the case a user met.
TEST(TalixZelComm, ListsOfThePopUpOpenOnTheUnitsItemAndEnterWritesNothing)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.sim.model.setReg(30, 1);
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    rig.page->TBSerialCom->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->SPSerialCom->isVisible(); }));
    auto *cb30 = rig.page->SPSerialCom->findChild<VKBoundCombo *>(QStringLiteral("CBPar30"));
    ASSERT_NE(cb30, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return cb30->isVisible() && cb30->shownText() == QStringLiteral("19200"); }))
        << cb30->shownText().toStdString();
    EXPECT_EQ(cb30->currentText(), QStringLiteral("19200"));

    QWidget *popup = cb30->window();
    popup->activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([popup] { return QApplication::activeWindow() == popup; }));
    const size_t before = rig.writesTo(30).size();
    QTest::mouseClick(cb30, Qt::LeftButton);
    ASSERT_TRUE(rig.waitFor([&] { return cb30->view()->isVisible(); }));
    EXPECT_EQ(cb30->view()->currentIndex().data().toString(), QStringLiteral("19200"));
    QTest::keyClick(cb30->view(), Qt::Key_Return);
    ASSERT_TRUE(rig.waitFor([&] { return !cb30->view()->isVisible(); }));
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_EQ(rig.writesTo(30).size(), before);
    EXPECT_EQ(rig.sim.model.reg(30), 1);
    EXPECT_EQ(cb30->shownText(), QStringLiteral("19200"));
}

// The unit's own COM1 slave address (register 31) takes what every address box takes, whatever
// its parameter allows: 0 and 248..255 are refused with the address message and nothing is
// written; an address goes to the unit.
TEST(TalixZelComm, TheUnitsCom1AddressTakesOnlyOneTo247)
{
    TestPageRig rig;
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    rig.clickOnLine();
    ASSERT_EQ(rig.page->OnLine, 1);
    ASSERT_TRUE(rig.waitPolled(rig.traceMark(), 4));
    rig.page->TBSerialCom->click();
    ASSERT_TRUE(rig.waitFor([&] { return rig.page->SPSerialCom->isVisible(); }));
    auto *se31 = rig.page->SPSerialCom->findChild<QAbstractSpinBox *>(QStringLiteral("SE31"));
    ASSERT_NE(se31, nullptr);
    auto *edit = se31->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QWidget *popup = se31->window();
    popup->activateWindow();
    ASSERT_TRUE(ampora_test::waitUntil([popup] { return QApplication::activeWindow() == popup; }));
    const uint16_t inUnit = rig.sim.model.reg(31);
    const auto typeAndEnter = [&](const char *text) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(se31->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    for (const char *typed : {"248", "255", "0"}) {
        SCOPED_TRACE(typed);
        rig.messages.clear();
        typeAndEnter(typed);
        // Anything the Enter posted has reached the line once the thread polled twice more.
        ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
        EXPECT_TRUE(rig.writesTo(31).empty());
        EXPECT_EQ(rig.sim.model.reg(31), inUnit);
        ASSERT_EQ(rig.messages.size(), 1u) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.messages[0].text, QStringLiteral("Not an address:&nbsp;<B>%1</B><br>The address must be from 1 to 247")
                                            .arg(QLatin1String(typed)));
    }
    rig.messages.clear();
    typeAndEnter("247");
    ASSERT_TRUE(rig.waitFor([&] { return rig.writesTo(31) == std::vector<uint16_t>{247}; }));
    EXPECT_TRUE(rig.messages.empty()) << rig.messageTexts().join('|').toStdString();
}
