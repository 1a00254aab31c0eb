// What the VK47 (VK58M) and VK64 TEST pages do alike, one case per page against its simulated
// unit over the pty: a unit of the other model is refused and a silent one is not found, and the
// slave address typed in the box or set on the DIP switches reaches the instrument (0 and
// addresses over 247 refused).
#include "LiveRig.h"
#include "PlainOpener.h"
#include "QtPrinters.h"

#include "DipSwitch8.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "VKLinkView.h"

#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ByteCase {
    const char *page;
    const char *otherModel;   // a unit of the other VK model
    std::function<std::unique_ptr<TVKByteTestForm>()> make;
    std::function<bool()> threadExists;   // the page's polling thread
    int slot;                              // the page's instrument slot
    int overRange;                         // an address typed over 247
    const char *found;                     // the refusal's words on the unit of the other model
};

std::ostream &operator<<(std::ostream &o, const ByteCase &c) { return o << c.page; }

const ByteCase kPages[] = {
    {"VK47", "VK64", [] { return std::unique_ptr<TVKByteTestForm>(std::make_unique<TFormVK47Test1>()); },
     [] { return PollingVK47 != nullptr; }, TFormVK47Test1::StrumSlot, 248, "Unit found: <B>VK64</B> (Par121 = B764 Hex)"},
    {"VK64", "VK47", [] { return std::unique_ptr<TVKByteTestForm>(std::make_unique<TFormVK64Test1>()); },
     [] { return PollingVK64 != nullptr; }, TFormVK64Test1::StrumSlot, 250, "Unit found: <B>VK58M</B> (Par121 = 0001 Hex)"},
};

struct ByteRig : LiveRig {
    ByteRig(const std::string &pageKey, const std::string &unitKey) : LiveRig(pageKey, unitKey)
    {
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    }
};

class VKBytePages : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(VKBytePages, WrongModelIsRefusedAndASilentUnitIsNotFound)
{
    const ByteCase &c = GetParam();
    {
        ByteRig rig(c.page, c.otherModel);
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        std::unique_ptr<TVKByteTestForm> page = c.make();
        page->GoOnLine();
        EXPECT_FALSE(page->IsOnLine());
        EXPECT_FALSE(c.threadExists());
        ASSERT_EQ(rig.messages.size(), 1u);
        // The box names the unit that answered, as the navigator names it, and its model word;
        // not the word the page wanted in its place.
        EXPECT_TRUE(rig.messages.back().text.startsWith("Unit type not valid for")) << rig.messages.back().text.toStdString();
        EXPECT_TRUE(rig.messages.back().text.endsWith(c.found)) << rig.messages.back().text.toStdString();
    }
    {
        ByteRig rig(c.page, "");
        ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
        rig.sim.model.silent = true;
        std::unique_ptr<TVKByteTestForm> page = c.make();
        page->GoOnLine();
        EXPECT_FALSE(page->IsOnLine());
        EXPECT_FALSE(c.threadExists());
    }
}

TEST_P(VKBytePages, AddressFromBoxSwitchesAndRefusals)
{
    const ByteCase &c = GetParam();
    ByteRig rig(c.page, "");
    std::unique_ptr<TVKByteTestForm> page = c.make();
    TVKStrumMBus *s = rig.port.VKStrum(c.slot);
    ASSERT_NE(s, nullptr);

    page->SEIndirizzo->setValue(5);
    page->SEIndirizzoKeyPress(page->SEIndirizzo, 13);
    EXPECT_EQ(s->ID, 5);
    EXPECT_EQ(page->ImgDip->value(), 5);

    page->ImgDip->toggleByUser(2);   // bit 1 -> 7
    EXPECT_EQ(s->ID, 7);
    EXPECT_EQ(page->SEIndirizzo->value(), 7);

    // Typed beyond 247 and taken with Enter: refused, the box shows the address in use again.
    const size_t m = rig.messages.size();
    auto *edit = page->SEIndirizzo->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(c.overRange));
    QTest::keyClick(page->SEIndirizzo, Qt::Key_Return);
    EXPECT_EQ(s->ID, 7);
    EXPECT_EQ(page->SEIndirizzo->value(), 7);   // redrawn from the instrument
    ASSERT_EQ(rig.messages.size(), m + 1);
    EXPECT_EQ(rig.messages.back().text,
              QStringLiteral("Not an address:&nbsp;<B>%1</B><br>The address must be from 1 to 247").arg(c.overRange));

    for (int k : {1, 2, 3})
        page->ImgDip->toggleByUser(k);   // 7 -> 6 -> 4 -> 0, and 0 is refused
    EXPECT_EQ(s->ID, 4);
    EXPECT_EQ(rig.messages.size(), m + 2);
    EXPECT_EQ(page->ImgDip->value(), 4);   // switches redrawn
    EXPECT_EQ(page->SEIndirizzo->value(), 4);
}

// Another program holds the port when the page goes on line: the search finds no unit and says
// so, and the page waits on line for the port. Once the holder lets go the page polls the unit
// again, and its head says what it found: the search's word follows the link, not the search
// that could not run.
TEST_P(VKBytePages, APortHolderGoneThePageSaysItFoundTheUnit)
{
    const ByteCase &c = GetParam();
    ByteRig rig(c.page, "");
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    // The rate the VK units speak, remembered from an earlier search: the search that cannot run
    // sets none.
    rig.port.VKComSetting.Ser_Baudrate = 9600;
    auto holder = std::make_unique<PlainOpener>(rig.sim.device());
    ASSERT_TRUE(holder->holds()) << holder->error();
    std::unique_ptr<TVKByteTestForm> page = c.make();
    page->show();
    page->GoOnLine();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(page->lblSerch->text(), VKTestNotFoundText());
    auto *link = page->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return link->Session().Link() == TVKLinkState::PortLost; }, 5000));
    EXPECT_EQ(page->lblSerch->text(), VKTestNotFoundText());

    holder.reset();   // it lets go of the port
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }, 20000)) << rig.messageTexts().join('|').toStdString();
    ASSERT_TRUE(rig.waitPolled(rig.traceMark()));
    EXPECT_TRUE(page->IsOnLine());
    EXPECT_EQ(page->lblSerch->text(), VKTestFoundText());
    page->GoOffLine();
}

INSTANTIATE_TEST_SUITE_P(BothPages, VKBytePages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<ByteCase> &i) { return std::string(i.param.page); });

} // namespace
