// The on-line button looks the same on every TEST page: grey off line, green on line, its caption
// bold in both and its size the same, whether the page shows the state itself or leaves the
// button to the user. The user presses it as on any page; what is checked is what is drawn.
#include "LiveRig.h"

#include "ITestPage.h"
#include "TFormSV3PHTest1.h"
#include "TFormTALEX1x3Test1.h"
#include "TFormTALIXHPTest1.h"
#include "TFormTALIXTest1.h"
#include "TFormTALIXZelTest1.h"
#include "TFormTalixPC3PHTest1.h"
#include "TFormTalixPCTest1.h"
#include "TFormTalixPN2Test1.h"
#include "TFormTalixPNTest1.h"
#include "TFormTalixSTest1.h"
#include "TFormVK47Test1.h"
#include "TFormVK64Test1.h"
#include "VKLinkView.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

struct ButtonCase {
    const char *model;
    std::function<QWidget *()> make;
    bool autoBaud;   // the VK pages search at 9600 only with the automatic baud rate on
};

void PrintTo(const ButtonCase &c, std::ostream *os) { *os << c.model; }

template <class P> std::function<QWidget *()> maker()
{
    return [] { return new P(); };
}

// What the button shows: the colour it is filled with (beside the caption, inside its border),
// whether its caption is drawn light or dark, its weight and its size.
struct Look {
    QColor fill;
    int lightPixels = 0, darkPixels = 0;
    bool bold = false;
    QSize size;
};

Look lookOf(QPushButton *b)
{
    QApplication::processEvents();
    Look l;
    const QImage img = b->grab().toImage();
    l.fill = img.pixelColor(3, img.height() / 2);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.lightness() > 230)
                ++l.lightPixels;
            else if (c.lightness() < 30)
                ++l.darkPixels;
        }
    l.bold = b->font().bold();
    l.size = b->size();
    return l;
}

class OnLineButton : public ::testing::TestWithParam<ButtonCase>
{
};

} // namespace

TEST_P(OnLineButton, LooksTheSameOnEveryPageOffLineAndOnLine)
{
    const ButtonCase &c = GetParam();
    LiveRig rig(c.model);
    ASSERT_TRUE(rig.ptyOk && rig.unitOk) << rig.sim.error();
    if (c.autoBaud)
        OPT_WriteInteger(QStringLiteral("Dev1"), QStringLiteral("AutoBaud"), 1);
    std::unique_ptr<QWidget> form(c.make());
    form->resize(1055, 700);
    form->show();
    ITestPage *page = dynamic_cast<ITestPage *>(form.get());
    ASSERT_NE(page, nullptr);
    auto *button = form->findChild<QPushButton *>(QStringLiteral("GBOnLine"));
    ASSERT_NE(button, nullptr);
    const QColor grey(0x80, 0x80, 0x80), green(0x00, 0x80, 0x00);

    const Look off = lookOf(button);
    EXPECT_EQ(off.fill, grey);
    EXPECT_GT(off.darkPixels, 20);   // the caption, in black (and the border)
    EXPECT_EQ(off.lightPixels, 0);
    EXPECT_TRUE(off.bold);

    button->click();
    ASSERT_TRUE(page->IsOnLine()) << rig.messageTexts().join('|').toStdString();
    auto *link = form->findChild<VKLinkView *>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return !link->Stale(); }));
    const Look on = lookOf(button);
    EXPECT_EQ(on.fill, green);
    EXPECT_GT(on.lightPixels, 20);   // the caption, in white
    EXPECT_TRUE(on.bold);
    EXPECT_EQ(on.size, off.size);

    button->click();
    EXPECT_FALSE(page->IsOnLine());
    const Look again = lookOf(button);
    EXPECT_EQ(again.fill, grey);
    EXPECT_EQ(again.lightPixels, 0);
    EXPECT_EQ(again.size, off.size);
    form.reset();
    LiveRigFreeThreads();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OnLineButton,
    ::testing::Values(ButtonCase{"VK47", maker<TFormVK47Test1>(), true},
                      ButtonCase{"VK64", maker<TFormVK64Test1>(), true},
                      ButtonCase{"SOLVARA3PH", maker<TFormSV3PHTest1>(), false},
                      ButtonCase{"TALIXM", maker<TFormTALIXTest1>(), false},
                      ButtonCase{"TALIXHP", maker<TFormTALIXHPTest1>(), false},
                      ButtonCase{"TALIXPC", maker<TFormTalixPCTest1>(), false},
                      ButtonCase{"TALIXPCRST", maker<TFormTalixPC3PHTest1>(), false},
                      ButtonCase{"TALIXPN", maker<TFormTalixPNTest1>(), false},
                      ButtonCase{"TALIXPN2", maker<TFormTalixPN2Test1>(), false},
                      ButtonCase{"TALIXC", [] { return TVKTalixZelTestPage(QStringLiteral("TALIXC")); }, false},
                      ButtonCase{"TALIXS", maker<TFormTalixSTest1>(), false},
                      ButtonCase{"TALEX1x3", maker<TFormTALEX1x3Test1>(), false}),
    [](const ::testing::TestParamInfo<ButtonCase> &i) { return std::string(i.param.model); });
